// The machine window: the parts composed, their controls wired, the events
// of Qt routed, and the machine kept on the screen.
#include "zarn.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWindow>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "art/art.h"
#include "reels.h"
#include "speeds.h"
#include "windowstate.h"
#include "zarnoptions.h"

// Debug messages (the time a switch to full screen takes) only when asked for.
Q_LOGGING_CATEGORY(lcZarn, "zarn.window", QtInfoMsg)

namespace zarn {

using namespace speeds;

Zarn::Zarn(Services services, QWidget* parent)
    : QWidget(parent),
      m_(services, c_, *this),
      recording_(m_, spin_, access_),
      spin_(m_, {recording_, present_, freespins_, jackpot_, resume_, {&access_, &reminder_, &limits_}}),
      present_(m_, spin_),
      jackpot_(m_, {spin_, present_, recording_, limits_, access_}),
      freespins_(m_, {spin_, present_, recording_, limits_, access_}),
      gamble_(m_, present_, recording_, access_),
      menu_(m_, present_, recording_, spin_, *this, *this),
      resume_(m_, freespins_, jackpot_, recording_),
      limits_(m_, spin_),
      reminder_(m_, spin_),
      access_(m_),
      keys_(m_, menu_) {
  setWindowTitle("Slots_Zarn");
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  tmrswitch = m_.sv.clock.timer("tmrswitch", kSwitchLongestMs, [this] { endswitch(); });
  tmrplace = m_.sv.clock.timer("tmrplace", kPlaceCheckMs, [this] { placestep(); });
  c_.build(this);
  m_.bar.draw();
  // The pages of the menu are painted on the window itself (paintpages).
  m_.mode.onchange([this](Mode mode, bool) {
    if (mode == Mode::lineview || mode == Mode::paytable) update();
  });
  limits_.build();
  reminder_.build();
  wire();
  // Keyboard play and the screen reader's names, once the controls are there.
  keys_.setup();
  access_.name();
  setZoom(1.0);
  spin_.begin();
  reminder_.begin();
  m_.showstate();
}

Zarn::~Zarn() {
  // A shadow asks its owner for the zoom whenever its panel moves or hides,
  // which the deletion of the children does: every shadow (those of the
  // panels inside other controls too) goes first, while its owner is whole.
  std::vector<QPointer<QWidget>> shadows;
  for (QWidget* w : findChildren<QWidget*>())
    if (dynamic_cast<DropShadow*>(w)) shadows.emplace_back(w);
  for (const QPointer<QWidget>& d : shadows) delete d.data();
}

void Zarn::wire() {
  for (int i = 1; i <= 26; ++i) c_.lin[i]->onMove = [this, i](QMouseEvent*) { menu_.markerhover(i); };
  c_.coinsin->onDown = [this](QMouseEvent*) { spin_.insertcredit(); };
  c_.coinsin->onUp = [this](QMouseEvent*) { c_.coinsin->setPictureShown(true); };
  c_.btnbet->onDown = [this](QMouseEvent*) { spin_.nextbetlevel(); };
  c_.btnbet->onUp = [this](QMouseEvent*) { c_.btnbet->setPictureShown(true); };
  c_.payline->onDown = [this](QMouseEvent*) { spin_.nextlinecount(); };
  c_.payline->onUp = [this](QMouseEvent*) { c_.payline->setPictureShown(true); };
  c_.btnspin->onClick = [this] { spin_.pressspin(); };
  c_.btnspin->onUp = [this](QMouseEvent*) { c_.btnspin->setPictureShown(true); };
  c_.autoplayon->onDown = [this](QMouseEvent*) { spin_.autoplayswitch(); };
  c_.autoplayon->onUp = [this](QMouseEvent*) { c_.autoplayon->setPictureShown(true); };
  c_.doublebutton->onDown = [this](QMouseEvent*) { gamble_.gamblestart(); };
  c_.doublebutton->onUp = [this](QMouseEvent*) { c_.doublebutton->setPictureShown(true); };

  c_.btnoptions->onClick = [this] { menu_.openoptions(); };
  c_.btnopenmenu->onMove = [this](QMouseEvent*) {
    if (m_.st.freespinmode != -1) menu_.showmenu(true);
  };
  c_.btnopenmenu->onDown = [](QMouseEvent*) {};
  c_.btnopenmenu->onUp = [this](QMouseEvent*) { menu_.showmenu(false); };
  c_.takewin->onClick = [this] { freespins_.presstakewin(); };
  c_.btnunloadpays->onClick = [this] { menu_.closepaytable(); };
  c_.Btnreturn2game->onClick = [this] { menu_.closepaylines(); };
  c_.btnaccept->onClick = [this] { freespins_.acceptspins(); };
  c_.btnreject->onClick = [this] { freespins_.rejectspins(); };
  QObject::connect(c_.btnstartall, &QPushButton::clicked, this, [this] { spin_.startspin(); });

  c_.about->onClick = [this] { menu_.openabout(); };
  c_.mnuviewpaytable->onClick = [this] { menu_.openpaytable(); };
  c_.viewpaylines->onClick = [this] { menu_.openpaylines(); };
  c_.xit->onClick = [this] { close(); };

  for (int k = 1; k <= 4; ++k) c_.suitbet[k]->onClick = [this, k] { gamble_.betsuit(k); };
  c_.betred->onClick = [this] { gamble_.betcolour(true); };
  c_.cancelbet->onClick = [this] { gamble_.collect(); };
  c_.betblack->onClick = [this] { gamble_.betcolour(false); };
}

void Zarn::setZoom(double zoom) {
  c_.zoom = zoom > 0.1 ? zoom : 1.0;
  relayout();
}

void Zarn::relayout() {
  if (!fullscreen_) setFixedSize(px(12000, c_.zoom), px(9000, c_.zoom));
  c_.relayout();
  update();
}

void Zarn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (fullscreen_) p.fillRect(rect(), Qt::black);
  p.drawImage(c_.origin, artimage("background", QSize(px(12000, c_.zoom), px(9000, c_.zoom)), devicePixelRatioF()));
  p.translate(c_.origin);
  paintpages(p);
  // The payline segments lie on the window surface beneath every control.
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 1; i <= 6; ++i) {
    const Controls::Segment& s = c_.Lineflash[i];
    if (!s.visible) continue;
    QPen pen(s.colour, 10 * c_.zoom, Qt::SolidLine, i == 6 ? Qt::SquareCap : Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(s.a.x() * c_.zoom / 15.0, s.a.y() * c_.zoom / 15.0), QPointF(s.b.x() * c_.zoom / 15.0, s.b.y() * c_.zoom / 15.0));
  }
  if (m_.mode.in(Mode::switching) && fullscreen_ && size() == screenrect().size()) endswitch();
}

// The pages of the menu over the hidden reels and bar. The paylines view shows
// the reels as they stood, dimmed, so that the lines read over them. Both it
// and the pay table lay the bar's backdrop where the bar was: the light status
// strip of the free spins would otherwise show, empty or below the Return
// banner.
void Zarn::paintpages(QPainter& p) {
  const bool lineview = m_.mode.in(Mode::lineview), paytable = m_.mode.in(Mode::paytable);
  if (!lineview && !paytable) return;
  for (int r = 1; lineview && r <= 5; ++r) {
    const ReelWindow* reel = c_.Picture[r];
    p.save();
    p.translate(reel->geometry().topLeft() - c_.origin);
    p.setClipRect(reel->rect());
    reel->paintcells(p);
    p.fillRect(reel->rect(), QColor(0x06, 0x04, 0x18, 165));
    p.restore();
  }
  const int bartop = px(7740, c_.zoom);
  p.drawImage(QPoint(0, bartop),
              artimage("barbackdrop", QSize(px(12000, c_.zoom), px(9000, c_.zoom) - bartop), devicePixelRatioF()));
}

void Zarn::mouseMoveEvent(QMouseEvent* e) {
  // Over the bare window (not over a control) the menu closes.
  if (!childAt(e->position().toPoint())) menu_.showmenu(false);
}

namespace {
// Keys that only change what other keys mean: pressed alone they are no key
// press of the machine.
bool modifierkey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
      return true;
    default:
      return false;
  }
}
}  // namespace

void Zarn::keyPressEvent(QKeyEvent* e) {
  e->accept();
  if (modifierkey(e->key())) return;
  // A held key presses once: the next press needs the key let go first,
  // whatever the key repeat sends meanwhile.
  if (!keys_.newpress(e)) return;
  // Return, Escape and the letter keys (each holds spinning off until the
  // next tick, as any key but space does).
  if (keys_.key(e)) return;
  const QString t = e->text();
  spin_.spacekey(t.isEmpty() ? 0 : t.at(0).unicode());
}

void Zarn::keyReleaseEvent(QKeyEvent* e) {
  keys_.released(e);
  QWidget::keyReleaseEvent(e);
}

void Zarn::focusOutEvent(QFocusEvent* e) {
  // A key let go in another window is never reported here (one let go over a
  // button of the machine is: the button passes it on).
  if (!isAncestorOf(QApplication::focusWidget())) keys_.letgo();
  QWidget::focusOutEvent(e);
}

void Zarn::showplayer() {
  m_.refreshcreditmeters();
  setWindowTitle("Current Player       " + QString::fromStdString(m_.player.currentplayer).toUpper());
}

QSize Zarn::screensize() const { return QtDisplay().screenSize(); }

// 800 x 600 is a real full-screen window, with the machine scaled and
// letterboxed; 0 x 0 gives back the normal window with its frame (800 x 600,
// or smaller where the screen cannot hold it). A window manager is asked to
// change the state of the window on screen. Without one the window is taken
// off the screen for the change: the state is then written on the unmapped
// window and the geometry set here stands.
void Zarn::setdisplaymode(int width, int height) {
  const bool full = width == 800 && height == 600;
  if (full == fullscreen_) return;
  lastswitch_ = m_.sv.clock.now();
  const bool remap = isVisible() && !windowmanagerruns();
  if (remap) hide();
  // Where the framed window stood, for its return from the machine's own
  // switch (a window manager's switch restores its place itself).
  if (full && isVisible() && windowmanagerruns() && windowHandle() && !(windowState() & Qt::WindowFullScreen))
    returnto_ = windowHandle()->framePosition();
  fullscreen_ = full;
  if (full) {
    const QRect screen = screenrect();
    beginswitch();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The geometry before the state: setting it afterwards would drop the
    // state. A window manager sets it itself.
    if (!isVisible()) setGeometry(screen);
    fitmachine(screen.size());
    setWindowState(windowState() | Qt::WindowFullScreen);
  } else {
    tmrplace->stop();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (!isVisible()) dropfullscreenmark(windowHandle());
    c_.origin = QPoint();
    zoomto(windowzoom());
    placemachine();
  }
  if (remap) show();
}

QRect Zarn::screenrect() const {
  if (QScreen* sc = screen()) return sc->geometry();
  return QRect(QPoint(), QtDisplay().screenSize());
}

QRect Zarn::machinerect() const { return QRect(c_.origin, QSize(px(12000, c_.zoom), px(9000, c_.zoom))); }

// The zoom of the framed window: 1, or what lets the screen hold the whole
// window with its frame.
double Zarn::windowzoom() const {
  QRect avail = screenrect();
  if (QScreen* sc = screen()) avail = sc->availableGeometry();
  QMargins frame;
  if (windowmanagerruns()) {
    const QWindow* w = windowHandle();
    frame = w && isVisible() ? w->frameMargins() : QMargins();
    // Until the window manager has framed the window, a frame of the usual size.
    if (frame.isNull()) frame = QMargins(4, 28, 4, 4);
  }
  const double z = std::min((avail.width() - frame.left() - frame.right()) / 800.0,
                            (avail.height() - frame.top() - frame.bottom()) / 600.0);
  return std::clamp(z, 0.25, 1.0);
}

// The pictures the machine shows at a zoom, at the size they are shown; those
// that show now only, or all the others.
std::vector<ArtRequest> Zarn::pictures(double zoom, bool showing) const {
  std::vector<ArtRequest> out;
  const qreal ratio = devicePixelRatioF();
  if (showing) {
    out.push_back({"background", QSize(px(12000, zoom), px(9000, zoom)), ratio});
    const int cell = px(kCellTwips, zoom);
    for (int s = 0; s < kSymbols; ++s) out.push_back({symbolart(static_cast<Symbol>(s)), QSize(cell, cell), ratio});
  }
  for (const auto& [w, r] : c_.placed) {
    const auto* b = dynamic_cast<const PictureBox*>(w);
    if (!b || b->picture().isEmpty() || r.width() < 0 || b->isVisibleTo(this) != showing) continue;
    out.push_back({b->picture(), QSize(px(r.width(), zoom), px(r.height(), zoom)), ratio});
  }
  return out;
}

// A new zoom with its pictures drawn first on every core, so that the first
// frame paints at once; the rest are drawn in the background meanwhile.
void Zarn::zoomto(double zoom) {
  if (zoom != c_.zoom) {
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
void Zarn::fitmachine(QSize area) {
  const double z = std::min(area.width() / 800.0, area.height() / 600.0);
  if (z <= 0) return;
  c_.origin = QPoint((area.width() - px(12000, z)) / 2, (area.height() - px(9000, z)) / 2);
  zoomto(z);
}

// While the window changes to full screen the pointer shows that it is busy
// and clicks and keys are refused, until the machine is drawn at its new size.
void Zarn::beginswitch() {
  if (m_.mode.in(Mode::switching)) return;
  m_.mode.enter(Mode::switching);
  switchstart_ = m_.sv.clock.now();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  qApp->installEventFilter(this);
  // Never kept longer than this, drawn or not.
  tmrswitch->start();
}

void Zarn::endswitch() {
  if (!m_.mode.in(Mode::switching)) return;
  m_.mode.leave(Mode::switching);
  tmrswitch->stop();
  qApp->removeEventFilter(this);
  QGuiApplication::restoreOverrideCursor();
  qCDebug(lcZarn) << "full screen drawn after" << m_.sv.clock.now() - switchstart_ << "ms at" << size();
  art_.start(pictures(c_.zoom, false));
}

bool Zarn::eventFilter(QObject* o, QEvent* e) {
  if (m_.mode.in(Mode::switching) && e->spontaneous()) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == this) return true;
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(o, e);
}

void Zarn::resizeEvent(QResizeEvent* e) {
  // A window manager may give the full-screen window a size of its own.
  if (fullscreen_ && e->size() != e->oldSize()) fitmachine(e->size());
  QWidget::resizeEvent(e);
}

void Zarn::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (QWindow* w = windowHandle(); w && !screenwatch_) {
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

void Zarn::watchscreen(QScreen* sc) {
  QObject::disconnect(screenchange_);
  if (sc) screenchange_ = QObject::connect(sc, &QScreen::geometryChanged, this, [this] { followscreen(); });
}

// The screen changed its size, or the window went to another screen.
void Zarn::followscreen() {
  if (fullscreen_) {
    if (!windowmanagerruns()) {
      // A new geometry drops the state: it is set again.
      setGeometry(screenrect());
      setWindowState(windowState() | Qt::WindowFullScreen);
    }
    fitmachine(size());
  } else {
    zoomto(windowzoom());
    placemachine();
  }
}

void Zarn::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // A key let go while another window (a dialog the key opened) is active is
  // never reported here either.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) keys_.letgo();
  if (e->type() != QEvent::WindowStateChange) return;
  const bool full = windowState() & Qt::WindowFullScreen;
  // The window manager's own full-screen switch: the machine follows it, and
  // so does the stored preference. (Answers to the machine's own request
  // come within a moment of it and agree with it.)
  if (full == fullscreen_ || (lastswitch_ && m_.sv.clock.now() - *lastswitch_ < kOwnSwitchMs)) return;
  QTimer::singleShot(0, this, [this] {
    const bool nowfull = windowState() & Qt::WindowFullScreen;
    if (nowfull == fullscreen_) return;
    qCDebug(lcZarn) << "the window manager switched full screen" << (nowfull ? "on" : "off");
    m_.player.sizescreen = nowfull ? "800" : "600";
    setdisplaymode(nowfull ? 800 : 0, nowfull ? 600 : 0);
    // Following the window manager asks it for nothing, so no answer is to
    // be waited for: its next switch, however soon, is the player's again.
    lastswitch_.reset();
    if (!menu_.optionsopen()) recording_.saveifchanged();
  });
}

// The frame at the screen's corner, or back where it stood before the
// machine's own switch to full screen. With a window manager this waits for its
// answer: until the window has left full screen and has its frame again, the
// frame's size is not known, and a window placed meanwhile lands partly off
// the screen. The place is checked until it holds.
void Zarn::placemachine() {
  // A full-screen window is at the corner already; moving it would end the
  // full-screen state.
  if (fullscreen_) return;
  if (!windowmanagerruns()) {
    // Nothing frames the window: the zoom that fits the screen as it is.
    const double z = windowzoom();
    if (z != c_.zoom) zoomto(z);
  }
  if (!isVisible() || !windowmanagerruns()) {
    move(screenrect().topLeft());
    return;
  }
  placestart_ = m_.sv.clock.now();
  if (!tmrplace->active()) tmrplace->start();
  placestep();
}

void Zarn::placestep() {
  QWindow* w = windowHandle();
  if (fullscreen_ || !w || m_.sv.clock.now() - placestart_ > kPlaceCheckForMs) {
    tmrplace->stop();
    returnto_.reset();
    return;
  }
  const bool settled = !(w->windowStates() & Qt::WindowFullScreen) && !w->frameMargins().isNull();
  if (!settled) return;
  // The frame is known now: the zoom that fits the screen with it.
  const double z = windowzoom();
  if (z != c_.zoom) zoomto(z);
  // Back where it stood before full screen, as far as the screen holds it
  // there; else at the screen's corner.
  QPoint place = screenrect().topLeft();
  if (returnto_) {
    QRect avail = screenrect();
    if (QScreen* sc = screen()) avail = sc->availableGeometry();
    const QSize frame = w->frameGeometry().size();
    place.setX(std::clamp(returnto_->x(), avail.left(), std::max(avail.left(), avail.right() + 1 - frame.width())));
    place.setY(std::clamp(returnto_->y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - frame.height())));
  }
  if (w->framePosition() != place) w->setFramePosition(place);
}

void Zarn::fitdialog(QWidget* dialog, bool scale) {
  if (!dialog) return;
  if (scale && fullscreen_) zoomwidgets(dialog, c_.zoom);
  if (!(windowState() & Qt::WindowMinimized)) {
    dialog->adjustSize();
    const QPoint centre = mapToGlobal(machinerect().center());
    dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
  }
  givefocus(dialog);
}

void Zarn::givefocus(QWidget* dialog) {
  // Without a window manager nothing else hands out the focus.
  dialog->raise();
  dialog->activateWindow();
}

void Zarn::startup() {
  loadatstartup(m_.sv.settings, m_.st, m_.player);
  reminder_.newsession();
  recording_.stored();
  setWindowTitle(QString::fromStdString("Current Player       " + m_.player.currentplayer));
  m_.refreshcreditmeters();
  floormeters(m_.st);
  m_.refreshjackpotmeters();
  // A series held, or jackpot time not yet paid, keeps the bet that won it.
  if (!betheld(m_.st)) {
    m_.st.lines = 25;
    m_.st.linestep = 0;
    m_.st.betlevel = 1;
    m_.st.betperline = 1;
  }
  m_.refreshbetmeters();
  m_.setmarkers();
  for (int n = 1; n <= 25; ++n) c_.lin[n]->setEnabled(false);
  for (int k = 1; k <= 8; ++k) c_.num[k]->hide();
  if (m_.player.sizescreen == "800") setdisplaymode(800, 600);
  m_.effect(112);
  // What was in progress continues once the window runs (the next tick of
  // the button keeper).
  m_.mode.enter(Mode::resuming);
  // A settings file found damaged was kept and mended: the player is told
  // once, over the window.
  if (const auto kept = m_.sv.settings.takedamaged(); !kept.empty())
    QTimer::singleShot(0, this, [this, kept] { m_.sv.messages.show("Slots_zarn", QString::fromStdString(damagednotice(kept))); });
}

bool Zarn::shutdown(bool ask) {
  // A gamble left open is collected: its stake returns to the credit.
  gamble_.collectatexit();
  m_.sv.media.send("close belvane1");
  if (removemusic) removemusic();
  m_.sv.clock.yield();
  m_.sv.sound.play(130);
  recording_.saverecord();
  const bool stored = recording_.savedatexit(ask);
  // A full-screen window leaves the screen rather than flash back to its
  // normal size on the way out.
  if (fullscreen_) hide();
  setdisplaymode(0, 0);
  present_.lineflash(false);
  present_.scatters(false);
  present_.wild(false);
  spin_.stop();
  present_.wincounter(false);
  recording_.stop();
  m_.sv.clock.yield();
  return stored;
}

}  // namespace zarn
