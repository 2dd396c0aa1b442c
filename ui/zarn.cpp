// The machine window: controls, layout, meters and the surface drawing.
#include "zarn.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "art/art.h"
#include "reels.h"
#include "windowstate.h"
#include "zarnoptions.h"

// Debug messages (the time a switch to full screen takes) only when asked for.
Q_LOGGING_CATEGORY(lcZarn, "zarn.window", QtInfoMsg)

namespace zarn {

namespace {
const FontSpec kMeterFont{"Times New Roman", 9.75, true};
const FontSpec kJackpotFont{"Calligraphic", 15.75, true};
const FontSpec kSpinsLeftFont{"Calligraphic", 24, true};
const FontSpec kBigFont{"Calligraphic", 48, true};
const FontSpec kPrizeFont{"Calligraphic", 26.25, true};
const FontSpec kPanelFont{"Comic Sans MS", 20.25, true};

struct MarkerPlace {
  int top, left, right;  // line numbers of the left and right markers at that top
};
constexpr MarkerPlace kMarkers[] = {
    {675, 4, 25},   {1125, 6, 14}, {1575, 2, 18}, {2025, 12, 15}, {2490, 8, 22}, {2940, 10, 21}, {3390, 1, 26},
    {3855, 11, 20}, {4305, 9, 23}, {4740, 13, 17}, {5205, 3, 16}, {5655, 7, 19}, {6105, 5, 24},
};
// Marker boxes: the 23 x 23 pixel pictures are stretched over them.
constexpr int kMarkerWidth = 390, kLeftMarkerHeight = 405, kRightMarkerHeight = 420;
constexpr int kBottomLeftMarkerWidth = 345;  // lin(5)

constexpr int kBallPos[9][2] = {{0, 0},       {5715, 1125}, {7155, 1755}, {7740, 3150}, {7155, 4590},
                                {5715, 5310}, {4320, 4635}, {3700, 3240}, {4275, 1755}};
constexpr int kReelLeft[6] = {0, 1000, 3050, 5075, 7100, 9100};
}  // namespace

Zarn::Zarn(Services services, QWidget* parent) : QWidget(parent), sv_(services) {
  setWindowTitle("Slots_Zarn");
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  build();
  buildsavepanel();
  setZoom(1.0);

  tmrtick = sv_.clock.timer("tmrtick", 50, [this] { tick(); });
  tmrshowbuttons = sv_.clock.timer("tmrshowbuttons", 200, [this] { showbuttons(); });
  Timerwincounter = sv_.clock.timer("Timerwincounter", 50, [this] { wincountertick(); });
  // The win-line display ticks every 100 ms and pauses 150 ms after each tick;
  // the pause is part of the interval, so it holds up no other timer.
  tmrlineflash = sv_.clock.timer("tmrlineflash", kLineTickMs, [this] { lineflashtick(); });
  Timer4 = sv_.clock.timer("Timer4", 100, [this] { wildtick(); });
  tmrbell = sv_.clock.timer("tmrbell", 100, [this] { belltick(); });
  tmrautospin = sv_.clock.timer("tmrautospin", 800, [this] { autospintick(); });
  Timerrespin = sv_.clock.timer("Timerrespin", 200, [this] { respintick(); });
  Timerscatters = sv_.clock.timer("Timerscatters", 100, [this] { scattertick(); });
  tmrccatforfrees = sv_.clock.timer("tmrccatforfrees", 100, [this] { awardtick(); });
  tmrdecidespins = sv_.clock.timer("tmrdecidespins", 100, [this] { decidespinstick(); });
  tmrshowspins = sv_.clock.timer("tmrshowspins", 200, [this] { showspinstick(); });
  tmrchariot = sv_.clock.timer("tmrchariot", 600, [this] { chariottick(); });
  tmrmultiplier = sv_.clock.timer("tmrmultiplier", 100, [this] { multipliertick(); });
  tmrshowmultiplier = sv_.clock.timer("tmrshowmultiplier", 100, [this] { showmultipliertick(); });
  tmrshowjackpot = sv_.clock.timer("tmrshowjackpot", 200, [this] { showjackpottick(); });
  tmrdecidejackpot = sv_.clock.timer("tmrdecidejackpot", 900, [this] { decidejackpottick(); });
  tmrtick->start();
  tmrshowbuttons->start();
  showstate();
}

Zarn::~Zarn() {
  // A shadow asks the window for its zoom whenever its panel moves or hides,
  // which the deletion of the children does: the shadows go first, while the
  // window is still whole.
  const QObjectList kids = children();
  for (QObject* c : kids)
    if (auto* d = dynamic_cast<DropShadow*>(c)) delete d;
}

void Zarn::place(QWidget* w, int l, int t, int wd, int ht) { placed_.push_back({w, QRect(l, t, wd, ht)}); }

QRect Zarn::toscreen(const QWidget* w, const QRect& twips) const {
  const QPoint o = w->parentWidget() == this ? origin_ : QPoint();
  const QPoint at(o.x() + px(twips.left(), zoom_), o.y() + px(twips.top(), zoom_));
  if (twips.width() < 0) return QRect(at, QSize(-1, -1));
  return QRect(at, QSize(px(twips.width(), zoom_), px(twips.height(), zoom_)));
}

void Zarn::putat(QWidget* w, const QRect& twips) {
  const QRect r = toscreen(w, twips);
  if (r.width() < 0) {
    w->move(r.topLeft());
    w->adjustSize();
  } else {
    w->setGeometry(r);
  }
}

QRect Zarn::twipsof(const QWidget* w) const {
  for (const auto& [pw, r] : placed_)
    if (pw == w) return r;
  return {};
}

void Zarn::label(MeterLabel*& l, int left, int top, const char* colour, FontSpec font, Qt::Alignment align) {
  l = new MeterLabel(this);
  l->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
  l->setAlignment(align | Qt::AlignVCenter);
  fonts_.push_back({l, font});
  place(l, left, top);
}

PictureBox* Zarn::picture(QWidget* parent, const QString& pic, int l, int t, int w, int h) {
  auto* b = new PictureBox(parent, pic);
  place(b, l, t, w, h);
  return b;
}

void Zarn::build() {
  // Plain graphical items first: they lie beneath every boxed control.
  jackpotframe = picture(this, "board", 1000, 675, 10125, 5700);
  jackpotframe->hide();
  jackpotframe->setAttribute(Qt::WA_TransparentForMouseEvents);
  for (int k = 1; k <= 8; ++k) {
    num[k] = picture(this, QString("ball.%1").arg(k), kBallPos[k][0], kBallPos[k][1], 600, 600);
    num[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  jackpotpicture = picture(this, QString(), 2785, 2340, 6495, 2385);
  jackpotpicture->setAttribute(Qt::WA_TransparentForMouseEvents);
  imgfreespinswon = picture(this, "banner.freespinswon", 420, 7800, 11175, 840);
  imgfreespinswon->hide();
  for (const MarkerPlace& m : kMarkers) {
    const int leftwidth = m.left == 5 ? kBottomLeftMarkerWidth : kMarkerWidth;
    lin[m.left] = picture(this, QString(), 540, m.top, leftwidth, kLeftMarkerHeight);
    lin[m.right] = picture(this, QString(), 11145, m.top, kMarkerWidth, kRightMarkerHeight);
  }
  for (int i = 1; i <= 26; ++i) {
    lin[i]->setMouseTracking(true);
    lin[i]->onMove = [this, i](QMouseEvent*) { markerhover(i); };
  }

  label(panelbank, 795, 7350, "#FFFF00", kMeterFont);
  label(Lblcredit, 1935, 7350, "#FFFFFF", kMeterFont, Qt::AlignHCenter);
  label(lbllines, 3435, 7350, "#FFFFFF", kMeterFont, Qt::AlignHCenter);
  label(lblbet, 4500, 7350, "#FFFFFF", kMeterFont, Qt::AlignHCenter);
  label(lbllast, 5460, 7350, "#FFFF00", kMeterFont, Qt::AlignHCenter);
  label(lbltotallast, 6000, 7350, "#FFFFFF", kMeterFont);
  label(LABWIN, 7125, 7350, "#FFFF00", kMeterFont);
  label(lblwin, 8190, 7350, "#FFFFFF", kMeterFont);
  label(lblgrand, 2655, 6525, "#FFFF00", kJackpotFont);
  label(lblmajor, 6300, 6525, "#808000", kJackpotFont);
  label(lblminor, 9630, 6525, "#000000", kJackpotFont);
  label(spinsleft, 1500, 7900, "#0000FF", kSpinsLeftFont);
  spinsleft->hide();
  label(lbljackpotwon, 4400, 3400, "#0000FF", kPrizeFont);
  label(lblwinsx, 5650, 2750, "#FFFF00", kBigFont, Qt::AlignHCenter);
  lblwinsx->hide();
  label(lblspinswon, 5500, 2850, "#FFFFFF", kBigFont, Qt::AlignHCenter);
  lblspinswon->hide();
  // Each meter keeps inside its frame (the inner edge, twips): the next meter
  // in the same frame or the frame's right side.
  meterframes_ = {{panelbank, 1905}, {Lblcredit, 2955}, {lbllast, 5985},  {lbltotallast, 6855},
                  {LABWIN, 8160},    {lblwin, 9055},    {lblgrand, 4240}, {lblmajor, 7885},
                  {lblminor, 11015}};

  // Boxed controls, above the surface.
  for (int r = 1; r <= 5; ++r) {
    Picture[r] = new ReelWindow(this, r, r == 4 ? 45 : 0);
    place(Picture[r], kReelLeft[r], 722, 1875, 5644);
    for (int row = 0; row < kRows; ++row) {
      const int box = flasherbox[r][row];
      flasher[box] = picture(Picture[r], "cyan", 0, row * kCellTwips, kCellTwips, kCellTwips);
      flasher[box]->hide();
      flasher[box]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
  }

  panfreespin = picture(this, "bar", 0, 7740, 12000, 1230);
  panfreespin->setToolTip("For ease  use SPACE BAR to spin reels");
  coinsin = picture(panfreespin, "bar.coinsin", 700, 0, 1650, 795);
  coinsin->setToolTip("INSERT CREDIT: each click inserts 5000 coins ($ 50)");
  payline = picture(panfreespin, "bar.payline", 2500, 0, 1515, 810);
  payline->setToolTip("CLICK to select LINES 1 to 25");
  btnbet = picture(panfreespin, "bar.btnbet", 4095, 0, 1605, 810);
  btnbet->setToolTip("CLICK to choose how many coins to bet per LINE");
  btnspin = picture(panfreespin, "bar.btnspin", 5850, 0, 1530, 810);
  btnspin->setToolTip("Use SPACEBAR To Spin the REELS");
  doublebutton = picture(panfreespin, "bar.doublebutton", 7515, 0, 1590, 810);
  doublebutton->setToolTip("Gamble your win");
  doublebutton->setEnabled(false);
  autoplayon = picture(panfreespin, "bar.autoplayon", 9200, 0, 1710, 810);
  autoplayon->setToolTip("CLICK to turn AUTOPLAY ON or OFF");

  for (PictureBox* b : {coinsin, payline, btnbet, btnspin, doublebutton, autoplayon}) b->setDimmedWhenDisabled(true);
  coinsin->onDown = [this](QMouseEvent*) { insertcredit(); };
  coinsin->onUp = [this](QMouseEvent*) { coinsin->setPictureShown(true); };
  btnbet->onDown = [this](QMouseEvent*) { nextbetlevel(); };
  btnbet->onUp = [this](QMouseEvent*) { btnbet->setPictureShown(true); };
  payline->onDown = [this](QMouseEvent*) { nextlinecount(); };
  payline->onUp = [this](QMouseEvent*) { payline->setPictureShown(true); };
  btnspin->onClick = [this] { pressspin(); };
  btnspin->onUp = [this](QMouseEvent*) { btnspin->setPictureShown(true); };
  autoplayon->onDown = [this](QMouseEvent*) { autoplayswitch(); };
  autoplayon->onUp = [this](QMouseEvent*) { autoplayon->setPictureShown(true); };
  doublebutton->onDown = [this](QMouseEvent*) { gamblestart(); };
  doublebutton->onUp = [this](QMouseEvent*) { doublebutton->setPictureShown(true); };

  btnoptions = picture(this, "options", 9200, 6975, 1200, 690);
  btnoptions->setToolTip("Options, CLICK to VIEW");
  btnoptions->onClick = [this] { openoptions(); };
  btnopenmenu = picture(this, "menu", 10440, 6975, 1110, 690);
  btnoptions->setDimmedWhenDisabled(true);
  btnopenmenu->setDimmedWhenDisabled(true);
  btnopenmenu->setMouseTracking(true);
  btnopenmenu->onMove = [this](QMouseEvent*) {
    if (st_.freespinmode != -1) {
      menupic->show();
      menupic->raise();
    }
  };
  btnopenmenu->onDown = [](QMouseEvent*) {};
  btnopenmenu->onUp = [this](QMouseEvent*) { menupic->hide(); };
  takewin = picture(this, "takewin", 6390, 7800, 2460, 750);
  takewin->hide();
  takewin->onClick = [this] { presstakewin(); };
  btnunloadpays = picture(this, "exitpays", 9000, 1220, 1770, 645);
  btnunloadpays->hide();
  btnunloadpays->onClick = [this] { closepaytable(); };
  Btnreturn2game = picture(this, "return2game", 360, 7785, 11220, 885);
  Btnreturn2game->setToolTip("RETURN TO GAME");
  Btnreturn2game->hide();
  Btnreturn2game->onClick = [this] { closepaylines(); };
  btnaccept = picture(this, "accept", 1845, 4000, 1290, 600);
  btnaccept->hide();
  btnaccept->onClick = [this] { acceptspins(); };
  btnreject = picture(this, "reject", 8910, 4000, 1335, 600);
  btnreject->hide();
  btnreject->onClick = [this] { rejectspins(); };

  btnstartall = new QPushButton("Command1", this);
  place(btnstartall, 105, 7035, 435, 540);
  btnstartall->hide();
  btnstartall->setFocusPolicy(Qt::NoFocus);
  QObject::connect(btnstartall, &QPushButton::clicked, this, [this] { startspin(); });

  menupic = picture(this, QString(), 10215, 4320, 1815, 2655);
  menupic->setFill(Qt::black);
  menupic->hide();
  about = picture(menupic, "menu.about", 135, 135, 1560, 510);
  about->onClick = [this] { openabout(); };
  mnuviewpaytable = picture(menupic, "menu.paytable", 120, 720, 1560, 510);
  mnuviewpaytable->onClick = [this] { openpaytable(); };
  viewpaylines = picture(menupic, "menu.viewpaylines", 120, 1320, 1560, 510);
  viewpaylines->onClick = [this] { openpaylines(); };
  xit = picture(menupic, "menu.exit", 135, 1890, 1560, 510);
  xit->onClick = [this] { close(); };

  pannomoney = new QLabel(this);
  pannomoney->setText(
      "Not enough credit for this bet !, reduce your bet or click the \"Insert Credit Button\" for more credit.");
  pannomoney->setWordWrap(true);
  pannomoney->setAlignment(Qt::AlignCenter);
  pannomoney->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pannomoney->setLineWidth(3);
  pannomoney->setAutoFillBackground(true);
  pannomoney->setStyleSheet("QLabel { background: #C0C0C0; color: black; border: 3px outset #E8E8E8; }");
  fonts_.push_back({pannomoney, kPanelFont});
  place(pannomoney, 2700, 2250, 6840, 2220);
  pannomoney->hide();

  pandouble = picture(this, "gamble", 3015, 380, 4230, 6030);
  pandouble->setFill(QColor(0x00, 0x00, 0xC0));
  pandouble->hide();
  // The gamble is a card table laid over the machine: it casts a shadow.
  new DropShadow(this, pandouble, [this] { return zoom_; }, 210, 75);
  {
    auto panellabel = [this](MeterLabel*& l, int left, int top, const char* colour, double points) {
      l = new MeterLabel(pandouble);
      l->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
      fonts_.push_back({l, FontSpec{"Times New Roman", points, true}});
      place(l, left, top);
    };
    risklab = new MeterLabel(pandouble);
    risklab->setStyleSheet("color: black; background: transparent;");
    // Top-aligned: centred in its box the amount would run into the texts below.
    risklab->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    fonts_.push_back({risklab, FontSpec{"Times New Roman", 18, true}});
    place(risklab, 615, 195, 2895, 540);
    panellabel(lblsuit, 240, 525, "#0000C0", 12);
    lblsuit->hide();
    panellabel(lblblackred, 240, 750, "#0000C0", 12);
    piccardholder = picture(pandouble, "card.5", 1275, 1080, 1560, 2355);
    const int suitpos[5][2] = {{0, 0}, {390, 1110}, {2925, 1110}, {390, 2640}, {2925, 2640}};
    const char* const suittips[5] = {"", "Bet on Hearts", "Bet on Clubs", "Bet on Diamonds", "Bet on Spades"};
    for (int k = 1; k <= 4; ++k) {
      suitbet[k] = picture(pandouble, QString("suit.%1").arg(5 + k), suitpos[k][0], suitpos[k][1], 810, 810);
      suitbet[k]->setToolTip(suittips[k]);
    }
    for (int k = 1; k <= 4; ++k) suitbet[k]->onClick = [this, k] { betsuit(k); };
    betred = picture(pandouble, "gamble.red", 180, 3480, 1020, 450);
    betred->onClick = [this] { betcolour(true); };
    betred->setToolTip("Bet on Red");
    cancelbet = picture(pandouble, "gamble.takewin", 1215, 3480, 1560, 450);
    cancelbet->setToolTip("Chicken out and take win");
    cancelbet->onClick = [this] { collect(); };
    betblack = picture(pandouble, "gamble.black", 2790, 3480, 1020, 450);
    betblack->setToolTip("Bet on Black");
    betblack->onClick = [this] { betcolour(false); };
    for (PictureBox* b : {suitbet[1], suitbet[2], suitbet[3], suitbet[4], betred, cancelbet, betblack})
      b->setDimmedWhenDisabled(true);
    for (int k = 1; k <= 5; ++k) {
      historypic[k] = picture(pandouble, QString(), 500 + 600 * (k - 1), 3960, 495, 495);
      historypic[k]->hide();
    }
    gamblewin = picture(pandouble, "gamble.win", 1005, 4545, 2340, 510);
    gamblewin->hide();
    gamblelose = picture(pandouble, "gamble.lose", 990, 4545, 2340, 510);
    gamblelose->hide();
  }

  jackpotball11 = picture(this, "star.1", 1743, 2500, 1860, 2220);
  jackpotball21 = picture(this, "star.2", 5400, 7785, 1950, 1365);
  jackpotball31 = picture(this, "star.3", 7875, 7560, 2085, 1410);
  for (auto* s : {jackpotball11, jackpotball21, jackpotball31}) {
    s->hide();
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  nefira2 = picture(this, "balloonflight", 1000, 3000, 2985, 3765);
  nefira2->hide();
  winsx1 = picture(this, "banner.winsx", 2050, 2000, 8700, 960);
  winsx1->hide();
  flashfrees1 = picture(this, "banner.bonusspins", 1980, 3000, 9510, 1230);
  flashfrees1->hide();
}

void Zarn::setZoom(double zoom) {
  zoom_ = zoom > 0.1 ? zoom : 1.0;
  relayout();
}

void Zarn::relayout() {
  if (!fullscreen_) setFixedSize(px(12000, zoom_), px(9000, zoom_));
  for (auto& [w, f] : fonts_) {
    int maxwidth = 0;
    for (const auto& [m, right] : meterframes_)
      for (const auto& [pw, r] : placed_)
        if (m == w && pw == w) maxwidth = px(right, zoom_) - px(r.left(), zoom_);
    if (auto* m = dynamic_cast<MeterLabel*>(w)) m->setMeterFont(makefont(f, zoom_), maxwidth);
    else w->setFont(makefont(f, zoom_));
  }
  for (auto& [w, r] : placed_) putat(w, r);
  for (int r = 1; r <= 5; ++r) Picture[r]->setZoom(zoom_);
  update();
}

void Zarn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (fullscreen_) p.fillRect(rect(), Qt::black);
  p.drawImage(origin_, artimage("background", QSize(px(12000, zoom_), px(9000, zoom_)), devicePixelRatioF()));
  p.translate(origin_);
  // The payline segments lie on the window surface beneath every control.
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 1; i <= 6; ++i) {
    const Segment& s = Lineflash[i];
    if (!s.visible) continue;
    QPen pen(s.colour, 10 * zoom_, Qt::SolidLine, i == 6 ? Qt::SquareCap : Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(s.a.x() * zoom_ / 15.0, s.a.y() * zoom_ / 15.0), QPointF(s.b.x() * zoom_ / 15.0, s.b.y() * zoom_ / 15.0));
  }
  if (switching_ && fullscreen_ && size() == screenrect().size()) endswitch();
}

void Zarn::mouseMoveEvent(QMouseEvent* e) {
  // Over the bare window (not over a control) the menu closes.
  if (!childAt(e->position().toPoint())) menupic->hide();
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
  if (e->key() == Qt::Key_H && !e->isAutoRepeat() && e->modifiers() == Qt::NoModifier) {
    openhistory();
    e->accept();
    return;
  }
  if (modifierkey(e->key())) {
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Space) {
    // A held space bar spins once: the next spin needs the key let go first,
    // whatever the key repeat sends meanwhile. X11 repeats a key as a release
    // and a press of the same moment, which Qt does not always mark as a
    // repeat while the window is busy.
    const bool held = e->isAutoRepeat() || spaceheld_ || (e->timestamp() != 0 && e->timestamp() == spacereleased_);
    spaceheld_ = true;
    if (held) {
      e->accept();
      return;
    }
  }
  const QString t = e->text();
  spacekey(t.isEmpty() ? 0 : t.at(0).unicode());
  e->accept();
}

void Zarn::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
    spaceheld_ = false;
    spacereleased_ = e->timestamp();
  }
  QWidget::keyReleaseEvent(e);
}

void Zarn::focusOutEvent(QFocusEvent* e) {
  // A key let go elsewhere is never reported here.
  spaceheld_ = false;
  QWidget::focusOutEvent(e);
}

// ---- Meters ----

void Zarn::refreshcreditmeters() {
  // Emptied meters stay blank until the credit changes.
  if (blankedcredit_ && *blankedcredit_ == st_.bank) return;
  blankedcredit_.reset();
  panelbank->setMeter(QString::number(st_.bank));
  Lblcredit->setMeter(QString::fromStdString(dollarmeter(st_.bank)));
}

void Zarn::refreshbetmeters() {
  lblbet->setMeter(QString::number(st_.betperline));
  lbllines->setMeter(QString::number(st_.lines));
  lbllast->setMeter(QString::number(totalbet(st_)));
  lbltotallast->setMeter(QString::fromStdString(totalbetmeter(totalbet(st_))));
}

void Zarn::refreshjackpotmeters() {
  lblgrand->setMeter(QString::fromStdString(dollarmeter(st_.grand)));
  lblmajor->setMeter(QString::fromStdString(dollarmeter(st_.major)));
  lblminor->setMeter(QString::fromStdString(dollarmeter(st_.minor)));
}

void Zarn::showwin(std::int32_t coins) {
  LABWIN->setMeter(QString::number(coins));
  lblwin->setMeter(QString::fromStdString(dollarmeter(coins)));
}

void Zarn::showgoodluck() {
  LABWIN->setMeter("  Good luck");
  lblwin->setMeter(" ");
}

void Zarn::setmarkers() {
  for (int n = 1; n <= 25; ++n) lin[n]->setPicture(QString("marker.lit.%1").arg(n));
  lin[26]->setPicture("marker.lit.1");
  for (int n = st_.lines + 1; n <= 25; ++n) lin[n]->setPicture(QString("marker.unlit.%1").arg(n));
}

void Zarn::hideflashers() {
  for (int b = 1; b <= 15; ++b) flasher[b]->hide();
}

void Zarn::showstate() {
  floormeters(st_);
  refreshcreditmeters();
  refreshbetmeters();
  refreshjackpotmeters();
  setmarkers();
  for (int n = 1; n <= 25; ++n) lin[n]->setEnabled(false);
  lin[26]->setEnabled(true);
  for (int k = 1; k <= 8; ++k) num[k]->hide();
}

void Zarn::effect(int id, bool loop) {
  if (st_.soundonoff == -1) sv_.sound.play(id, loop);
}

void Zarn::showplayer() {
  refreshcreditmeters();
  setWindowTitle("Current Player       " + QString::fromStdString(player.currentplayer).toUpper());
}

void Zarn::blankcredit() {
  blankedcredit_ = st_.bank;
  panelbank->setMeter("");
  Lblcredit->setMeter("");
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
  lastswitch_.start();
  const bool remap = isVisible() && !windowmanagerruns();
  if (remap) hide();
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
    placer_.stop();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (!isVisible()) dropfullscreenmark(windowHandle());
    origin_ = QPoint();
    zoomto(windowzoom());
    placemachine();
  }
  if (remap) show();
}

QRect Zarn::screenrect() const {
  if (QScreen* sc = screen()) return sc->geometry();
  return QRect(QPoint(), QtDisplay().screenSize());
}

QRect Zarn::machinerect() const { return QRect(origin_, QSize(px(12000, zoom_), px(9000, zoom_))); }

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
  for (const auto& [w, r] : placed_) {
    const auto* b = dynamic_cast<const PictureBox*>(w);
    if (!b || b->picture().isEmpty() || r.width() < 0 || b->isVisibleTo(this) != showing) continue;
    out.push_back({b->picture(), QSize(px(r.width(), zoom), px(r.height(), zoom)), ratio});
  }
  return out;
}

// A new zoom with its pictures drawn first on every core, so that the first
// frame paints at once; the rest are drawn in the background meanwhile.
void Zarn::zoomto(double zoom) {
  if (zoom != zoom_) {
    art_.prepare(pictures(zoom, true));
    // The pictures of the zoom left behind go.
    std::vector<ArtRequest> kept = pictures(zoom, true), hidden = pictures(zoom, false);
    kept.insert(kept.end(), hidden.begin(), hidden.end());
    keeponlyart(kept);
  }
  setZoom(zoom);
  // On the way to full screen the cores draw the first frame first.
  if (!switching_) art_.start(pictures(zoom, false));
}

// The machine at the largest zoom that fits the window, centred in it.
void Zarn::fitmachine(QSize area) {
  const double z = std::min(area.width() / 800.0, area.height() / 600.0);
  if (z <= 0) return;
  origin_ = QPoint((area.width() - px(12000, z)) / 2, (area.height() - px(9000, z)) / 2);
  zoomto(z);
}

// While the window changes to full screen the pointer shows that it is busy
// and clicks and keys are refused, until the machine is drawn at its new size.
void Zarn::beginswitch() {
  if (switching_) return;
  switching_ = true;
  switchclock_.start();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  qApp->installEventFilter(this);
  // Never kept longer than this, drawn or not.
  QTimer::singleShot(3000, this, [this] { endswitch(); });
}

void Zarn::endswitch() {
  if (!switching_) return;
  switching_ = false;
  qApp->removeEventFilter(this);
  QGuiApplication::restoreOverrideCursor();
  qCDebug(lcZarn) << "full screen drawn after" << switchclock_.elapsed() << "ms at" << size();
  art_.start(pictures(zoom_, false));
}

bool Zarn::eventFilter(QObject* o, QEvent* e) {
  if (switching_ && e->spontaneous()) {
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
  // Once framed, the window may turn out too big for the screen.
  if (!fullscreen_ && windowmanagerruns()) placemachine();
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
  if (e->type() != QEvent::WindowStateChange) return;
  const bool full = windowState() & Qt::WindowFullScreen;
  // The window manager's own full-screen switch: the machine follows it, and
  // so does the stored preference. (Answers to the machine's own request
  // come within a moment of it and agree with it.)
  if (full == fullscreen_ || (lastswitch_.isValid() && lastswitch_.elapsed() < 1500)) return;
  QTimer::singleShot(0, this, [this] {
    const bool nowfull = windowState() & Qt::WindowFullScreen;
    if (nowfull == fullscreen_) return;
    qCDebug(lcZarn) << "the window manager switched full screen" << (nowfull ? "on" : "off");
    player.sizescreen = nowfull ? "800" : "600";
    setdisplaymode(nowfull ? 800 : 0, nowfull ? 600 : 0);
    if (!optionsopen_) saveifchanged();
  });
}

// The frame at the screen's corner. With a window manager this waits for its
// answer: until the window has left full screen and has its frame again, the
// frame's size is not known, and a window placed meanwhile lands partly off
// the screen. The place is checked until it holds.
void Zarn::placemachine() {
  // A full-screen window is at the corner already; moving it would end the
  // full-screen state.
  if (fullscreen_) return;
  if (!isVisible() || !windowmanagerruns()) {
    move(screenrect().topLeft());
    return;
  }
  placeclock_.start();
  if (!placer_.isActive()) {
    placer_.setInterval(50);
    QObject::disconnect(&placer_, nullptr, this, nullptr);
    QObject::connect(&placer_, &QTimer::timeout, this, [this] { placestep(); });
    placer_.start();
  }
  placestep();
}

void Zarn::placestep() {
  QWindow* w = windowHandle();
  if (fullscreen_ || !w || placeclock_.elapsed() > 2000) {
    placer_.stop();
    return;
  }
  const bool settled = !(w->windowStates() & Qt::WindowFullScreen) && !w->frameMargins().isNull();
  if (!settled) return;
  // The frame is known now: the zoom that fits the screen with it.
  const double z = windowzoom();
  if (z != zoom_) zoomto(z);
  const QPoint corner = screenrect().topLeft();
  if (w->framePosition() != corner) w->setFramePosition(corner);
}

void Zarn::showreels(bool on) {
  for (int r = 1; r <= 5; ++r) Picture[r]->setVisible(on);
}

}  // namespace zarn
