// The machine on the screen: zoom, full screen, the letterbox and the frame's
// place.
#include "screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "reels.h"
#include "shared.h"
#include "speeds.h"
#include "windowstate.h"

// Debug messages (the time a switch to full screen takes) only when asked for.
Q_LOGGING_CATEGORY(lcScreen, "zarn.window", QtInfoMsg)

namespace zarn {

using namespace speeds;

Screen::Screen(QWidget& window, Shared& m, std::function<void()> followed)
    : w_(window), m_(m), followed_(std::move(followed)) {
  tmrswitch = m_.sv.clock.timer("tmrswitch", kSwitchLongestMs, [this] { endswitch(); });
  tmrplace = m_.sv.clock.timer("tmrplace", kPlaceCheckMs, [this] { placestep(); });
}

Screen::~Screen() {
  if (m_.mode.in(Mode::switching)) QGuiApplication::restoreOverrideCursor();
}

void Screen::setZoom(double zoom) {
  m_.c.zoom = zoom > 0.1 ? zoom : 1.0;
  relayout();
}

void Screen::relayout() {
  if (!fullscreen_) w_.setFixedSize(px(12000, m_.c.zoom), px(9000, m_.c.zoom));
  m_.c.relayout();
  w_.update();
}

QSize Screen::screensize() const { return QtDisplay().screenSize(); }

// 800 x 600 is a real full-screen window, with the machine scaled and
// letterboxed; 0 x 0 gives back the normal window with its frame (800 x 600,
// or smaller where the screen cannot hold it). A window manager is asked to
// change the state of the window on screen. Without one the window is taken
// off the screen for the change: the state is then written on the unmapped
// window and the geometry set here stands.
void Screen::setdisplaymode(int width, int height) {
  const bool full = width == 800 && height == 600;
  if (full == fullscreen_) return;
  lastswitch_ = m_.sv.clock.now();
  const bool remap = w_.isVisible() && !windowmanagerruns();
  if (remap) w_.hide();
  // Where the framed window stood, for its return from the machine's own
  // switch (a window manager's switch restores its place itself).
  if (full && w_.isVisible() && windowmanagerruns() && w_.windowHandle() && !(w_.windowState() & Qt::WindowFullScreen))
    returnto_ = w_.windowHandle()->framePosition();
  fullscreen_ = full;
  if (full) {
    const QRect screen = screenrect();
    beginswitch();
    w_.setMinimumSize(0, 0);
    w_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The geometry before the state: setting it afterwards would drop the
    // state. A window manager sets it itself.
    if (!w_.isVisible()) w_.setGeometry(screen);
    fitmachine(screen.size());
    w_.setWindowState(w_.windowState() | Qt::WindowFullScreen);
  } else {
    tmrplace->stop();
    w_.setWindowState(w_.windowState() & ~Qt::WindowFullScreen);
    if (!w_.isVisible()) dropfullscreenmark(w_.windowHandle());
    m_.c.origin = QPoint();
    zoomto(windowzoom());
    placemachine();
  }
  if (remap) w_.show();
}

QRect Screen::screenrect() const {
  if (QScreen* sc = w_.screen()) return sc->geometry();
  return QRect(QPoint(), QtDisplay().screenSize());
}

QRect Screen::availablerect() const {
  if (QScreen* sc = w_.screen()) return sc->availableGeometry();
  return screenrect();
}

QRect Screen::machinerect() const { return QRect(m_.c.origin, QSize(px(12000, m_.c.zoom), px(9000, m_.c.zoom))); }

// The zoom of the framed window: 1, or what lets the screen hold the whole
// window with its frame.
double Screen::windowzoom() const {
  const QRect avail = availablerect();
  QMargins frame;
  if (windowmanagerruns()) {
    const QWindow* w = w_.windowHandle();
    frame = w && w_.isVisible() ? w->frameMargins() : QMargins();
    // Until the window manager has framed the window, a frame of the usual size.
    if (frame.isNull()) frame = QMargins(4, 28, 4, 4);
  }
  const double z = std::min((avail.width() - frame.left() - frame.right()) / 800.0,
                            (avail.height() - frame.top() - frame.bottom()) / 600.0);
  return std::clamp(z, 0.25, 1.0);
}

// The pictures the machine shows at a zoom, at the size they are shown; those
// that show now only, or all the others.
std::vector<ArtRequest> Screen::pictures(double zoom, bool showing) const {
  std::vector<ArtRequest> out;
  const qreal ratio = w_.devicePixelRatioF();
  if (showing) {
    out.push_back({"background", QSize(px(12000, zoom), px(9000, zoom)), ratio});
    const int cell = px(kCellTwips, zoom);
    for (int s = 0; s < kSymbols; ++s) out.push_back({symbolart(static_cast<Symbol>(s)), QSize(cell, cell), ratio});
  }
  for (const auto& [w, r] : m_.c.placed) {
    const auto* b = dynamic_cast<const PictureBox*>(w);
    if (!b || b->picture().isEmpty() || r.width() < 0 || b->isVisibleTo(&w_) != showing) continue;
    out.push_back({b->picture(), QSize(px(r.width(), zoom), px(r.height(), zoom)), ratio});
  }
  return out;
}

// A new zoom with its pictures drawn first on every core, so that the first
// frame paints at once; the rest are drawn in the background meanwhile.
void Screen::zoomto(double zoom) {
  if (zoom != m_.c.zoom) {
    art_.prepare(pictures(zoom, true));
    // The pictures of the zoom left behind go.
    std::vector<ArtRequest> kept = pictures(zoom, true), hidden = pictures(zoom, false);
    kept.insert(kept.end(), hidden.begin(), hidden.end());
    keeponlyart(kept);
  }
  setZoom(zoom);
  // On the way to full screen the cores draw the first frame first.
  if (!m_.mode.in(Mode::switching)) art_.start(pictures(zoom, false));
}

// The machine at the largest zoom that fits the window, centred in it.
void Screen::fitmachine(QSize area) {
  const double z = std::min(area.width() / 800.0, area.height() / 600.0);
  if (z <= 0) return;
  m_.c.origin = QPoint((area.width() - px(12000, z)) / 2, (area.height() - px(9000, z)) / 2);
  zoomto(z);
}

// While the window changes to full screen the pointer shows that it is busy
// and clicks and keys are refused, until the machine is drawn at its new size.
void Screen::beginswitch() {
  if (m_.mode.in(Mode::switching)) return;
  m_.mode.enter(Mode::switching);
  switchstart_ = m_.sv.clock.now();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  qApp->installEventFilter(this);
  // Never kept longer than this, drawn or not.
  tmrswitch->start();
}

void Screen::endswitch() {
  if (!m_.mode.in(Mode::switching)) return;
  m_.mode.leave(Mode::switching);
  tmrswitch->stop();
  qApp->removeEventFilter(this);
  QGuiApplication::restoreOverrideCursor();
  qCDebug(lcScreen) << "full screen drawn after" << m_.sv.clock.now() - switchstart_ << "ms at" << w_.size();
  art_.start(pictures(m_.c.zoom, false));
}

void Screen::painted() {
  if (m_.mode.in(Mode::switching) && fullscreen_ && w_.size() == screenrect().size()) endswitch();
}

bool Screen::eventFilter(QObject* o, QEvent* e) {
  if (m_.mode.in(Mode::switching) && e->spontaneous()) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == &w_) return true;
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(o, e);
}

void Screen::resized(QResizeEvent* e) {
  // A window manager may give the full-screen window a size of its own.
  if (fullscreen_ && e->size() != e->oldSize()) fitmachine(e->size());
}

void Screen::shown() {
  if (QWindow* w = w_.windowHandle(); w && !screenwatch_) {
    screenwatch_ = true;
    QObject::connect(w, &QWindow::screenChanged, this, [this](QScreen* sc) {
      watchscreen(sc);
      followscreen();
    });
    watchscreen(w->screen());
  }
  // Once framed, the window may turn out too big for the screen; without a
  // window manager it may be too big as it is.
  if (!fullscreen_) placemachine();
}

void Screen::watchscreen(QScreen* sc) {
  QObject::disconnect(screenchange_);
  if (sc) screenchange_ = QObject::connect(sc, &QScreen::geometryChanged, this, [this] { followscreen(); });
}

// The screen changed its size, or the window went to another screen.
void Screen::followscreen() {
  if (fullscreen_) {
    if (!windowmanagerruns()) {
      // A new geometry drops the state: it is set again.
      w_.setGeometry(screenrect());
      w_.setWindowState(w_.windowState() | Qt::WindowFullScreen);
    }
    fitmachine(w_.size());
  } else {
    zoomto(windowzoom());
    placemachine();
  }
}

void Screen::statechanged() {
  const bool full = w_.windowState() & Qt::WindowFullScreen;
  // The window manager's own full-screen switch: the machine follows it, and
  // so does the stored preference, once the event that tells it is handled.
  // (Answers to the machine's own request come within a moment of it and
  // agree with it.)
  if (full == fullscreen_ || (lastswitch_ && m_.sv.clock.now() - *lastswitch_ < kOwnSwitchMs)) return;
  QMetaObject::invokeMethod(this, [this] { followwm(); }, Qt::QueuedConnection);
}

void Screen::followwm() {
  const bool full = w_.windowState() & Qt::WindowFullScreen;
  if (full == fullscreen_) return;
  qCDebug(lcScreen) << "the window manager switched full screen" << (full ? "on" : "off");
  m_.player.sizescreen = full ? "800" : "600";
  setdisplaymode(full ? 800 : 0, full ? 600 : 0);
  // Following the window manager asks it for nothing, so no answer is to be
  // waited for: its next switch, however soon, is the player's again.
  lastswitch_.reset();
  if (followed_) followed_();
}

// The frame at the screen's corner, or back where it stood before the
// machine's own switch to full screen. With a window manager this waits for its
// answer: until the window has left full screen and has its frame again, the
// frame's size is not known, and a window placed meanwhile lands partly off
// the screen. The place is checked until it holds.
void Screen::placemachine() {
  // A full-screen window is at the corner already; moving it would end the
  // full-screen state.
  if (fullscreen_) return;
  if (!windowmanagerruns()) {
    // Nothing frames the window: the zoom that fits the screen as it is.
    const double z = windowzoom();
    if (z != m_.c.zoom) zoomto(z);
  }
  if (!w_.isVisible() || !windowmanagerruns()) {
    w_.move(screenrect().topLeft());
    return;
  }
  placestart_ = m_.sv.clock.now();
  if (!tmrplace->active()) tmrplace->start();
  placestep();
}

void Screen::placestep() {
  QWindow* w = w_.windowHandle();
  if (fullscreen_ || !w || m_.sv.clock.now() - placestart_ > kPlaceCheckForMs) {
    tmrplace->stop();
    returnto_.reset();
    return;
  }
  const bool settled = !(w->windowStates() & Qt::WindowFullScreen) && !w->frameMargins().isNull();
  if (!settled) return;
  // The frame is known now: the zoom that fits the screen with it.
  const double z = windowzoom();
  if (z != m_.c.zoom) zoomto(z);
  // Back where it stood before full screen, as far as the screen holds it
  // there; else at the screen's corner.
  QPoint place = screenrect().topLeft();
  if (returnto_) {
    const QRect avail = availablerect();
    const QSize frame = w->frameGeometry().size();
    place.setX(std::clamp(returnto_->x(), avail.left(), std::max(avail.left(), avail.right() + 1 - frame.width())));
    place.setY(std::clamp(returnto_->y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - frame.height())));
  }
  if (w->framePosition() != place) w->setFramePosition(place);
}

void Screen::fitdialog(QWidget* dialog, bool scale) {
  if (!dialog) return;
  if (scale && fullscreen_) zoomwidgets(dialog, m_.c.zoom);
  if (!(w_.windowState() & Qt::WindowMinimized)) {
    dialog->adjustSize();
    const QPoint centre = w_.mapToGlobal(machinerect().center());
    dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
  }
  givefocus(dialog);
}

void Screen::givefocus(QWidget* dialog) {
  // Without a window manager nothing else hands out the focus.
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace zarn
