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
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                       &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
}  // namespace

void dropfullscreenmark(QWindow* window) {
  if (!window || !window->handle() || QGuiApplication::platformName() != "xcb") return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  const xcb_atom_t full = atom(c, "_NET_WM_STATE_FULLSCREEN");
  if (state == XCB_ATOM_NONE || full == XCB_ATOM_NONE) return;
  const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                        &std::free);
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  std::vector<xcb_atom_t> kept;
  for (std::uint32_t i = 0; i < reply->value_len; ++i)
    if (atoms[i] != full) kept.push_back(atoms[i]);
  if (kept.size() == reply->value_len) return;
  if (kept.empty()) {
    xcb_delete_property(c, id, state);
  } else {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(kept.size()),
                        kept.data());
  }
  if (xcb_flush(c) <= 0) qCWarning(lcWindowState) << "the window state could not be sent";
}

}  // namespace zarn
