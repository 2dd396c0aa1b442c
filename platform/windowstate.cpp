/*
 * Talks to the X server through the xcb connection Qt already holds. It interns atoms by name,
 * reads window properties and rewrites a window's _NET_WM_STATE list. Each public function first
 * asks connection(), which is null on any other platform, so off X11 they return early and do
 * nothing. Every request waits for its reply, and each reply is freed with std::free through a
 * unique_ptr.
 */
#include "windowstate.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

Q_LOGGING_CATEGORY(lcWindowState, "zarn.windowstate")

namespace zarn {

namespace {
// Interns with only_if_exists 0, so a missing name is created rather than refused. A failed
// request gives XCB_ATOM_NONE, which callers take as a reason to stop.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                       &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}


// Null unless Qt runs the xcb platform plugin and exposes its X11 native interface.
xcb_connection_t* connection() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The window named by a WINDOW property, or none.
xcb_window_t windowproperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
  // Asks for one 32-bit unit, so only the first window of the property is read.
  const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                        &std::free);
  // A property of another type, another format or no value would otherwise be read as a window id.
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_WINDOW || reply->value_len < 1) return XCB_WINDOW_NONE;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}
}  // namespace

bool windowmanagerruns() {
  xcb_connection_t* c = connection();
  if (!c) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
  if (!screen || check == XCB_ATOM_NONE) return false;
  // The manager's own window names itself: a stale property from one that
  // has gone does not.
  const xcb_window_t wm = windowproperty(c, screen->root, check);
  return wm != XCB_WINDOW_NONE && windowproperty(c, wm, check) == wm;
}

void dropfullscreenmark(QWindow* window) {
  if (!window || !window->handle()) return;
  xcb_connection_t* c = connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  const xcb_atom_t full = atom(c, "_NET_WM_STATE_FULLSCREEN");
  if (state == XCB_ATOM_NONE || full == XCB_ATOM_NONE) return;
  // The length is counted in 32-bit units, so this reads up to 1024 state atoms.
  const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                        &std::free);
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  std::vector<xcb_atom_t> kept;
  for (std::uint32_t i = 0; i < reply->value_len; ++i)
    if (atoms[i] != full) kept.push_back(atoms[i]);
  // When no full-screen atom was found, nothing is written and nothing is flushed.
  if (kept.size() == reply->value_len) return;
  // If full screen was the only state, the property is deleted rather than left as an empty list.
  // With [ABOVE, FULLSCREEN], kept is [ABOVE] and replaces the list.
  if (kept.empty()) {
    xcb_delete_property(c, id, state);
  } else {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(kept.size()),
                        kept.data());
  }
  // The requests are only buffered until this flush, which returns 0 or less when the connection
  // has failed.
  if (xcb_flush(c) <= 0) qCWarning(lcWindowState) << "the window state could not be sent";
}

}  // namespace zarn
