// The machine window: the parts composed, their controls wired, and the
// events of Qt routed.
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
#include <algorithm>

#include "art/art.h"
#include "reels.h"
#include "speeds.h"
#include "windowstate.h"
#include "zarnoptions.h"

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
      limits_(m_, spin_, access_),
      reminder_(m_, spin_),
      access_(m_),
      keys_(m_, menu_),
      screen_(*this, m_, [this] {
        if (!menu_.optionsopen()) recording_.saveifchanged();
      }) {
  setWindowTitle("Slots_Zarn");
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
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
  screen_.setZoom(1.0);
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

void Zarn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (screen_.fullscreen()) p.fillRect(rect(), Qt::black);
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
  screen_.painted();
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
  if (m_.player.sizescreen == "800") screen_.setdisplaymode(800, 600);
  m_.effect(112);
  // What was in progress continues once the window runs (the next tick of
  // the button keeper).
  m_.mode.enter(Mode::resuming);
  // A settings file found damaged was kept and mended: the player is told
  // once, over the window.
  if (const auto kept = m_.sv.settings.takedamaged(); !kept.empty())
    QMetaObject::invokeMethod(
        this, [this, kept] { m_.sv.messages.show("Slots_zarn", QString::fromStdString(damagednotice(kept))); },
        Qt::QueuedConnection);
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
  if (screen_.fullscreen()) hide();
  screen_.setdisplaymode(0, 0);
  present_.lineflash(false);
  present_.scatters(false);
  present_.wild(false);
  spin_.stop();
  present_.wincounter(false);
  recording_.stop();
  m_.sv.clock.yield();
  return stored;
}

// ---- Qt's events of the window's place ----

void Zarn::resizeEvent(QResizeEvent* e) {
  screen_.resized(e);
  QWidget::resizeEvent(e);
}

void Zarn::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  screen_.shown();
}

void Zarn::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // A key let go while another window (a dialog the key opened) is active is
  // never reported here either.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) keys_.letgo();
  if (e->type() == QEvent::WindowStateChange) screen_.statechanged();
}

}  // namespace zarn
