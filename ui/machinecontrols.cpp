// The named controls of the machine window, built and placed in one place.
#include "machinecontrols.h"

#include <QPushButton>

#include "reels.h"
#include "winrules.h"

namespace zarn {

namespace {
// Font specs are kept, not applied: label and glasspanel record them in fonts, and relayout builds
// each real font from its spec at the current zoom.
const FontSpec kMeterFont{"Times New Roman", 9.75, true};
const FontSpec kJackpotFont{"Calligraphic", 15.75, true};
const FontSpec kSpinsLeftFont{"Calligraphic", 24, true};
const FontSpec kBigFont{"Calligraphic", 48, true};
const FontSpec kPrizeFont{"Calligraphic", 26.25, true};
const FontSpec kPanelFont{"Comic Sans MS", 20.25, true};
const FontSpec kSavePanelFont{"Comic Sans MS", 14.25, true};

// One row of payline markers: both markers of a row share its top, with the left column at 540
// twips and the right at 11145.
struct MarkerPlace {
  int top, left, right;  // line numbers of the left and right markers at that top
};
// The thirteen rows name each line number from 1 to 26 exactly once between their left and right
// entries, which the mouse-tracking loop in build relies on, since it touches every lin from 1 to
// 26.
constexpr MarkerPlace kMarkers[] = {
    {675, 4, 25},   {1125, 6, 14}, {1575, 2, 18}, {2025, 12, 15}, {2490, 8, 22}, {2940, 10, 21}, {3390, 1, 26},
    {3855, 11, 20}, {4305, 9, 23}, {4740, 13, 17}, {5205, 3, 16}, {5655, 7, 19}, {6105, 5, 24},
};
// Marker boxes: the 23 x 23 pixel pictures are stretched over them.
constexpr int kMarkerWidth = 390, kLeftMarkerHeight = 405, kRightMarkerHeight = 420;
constexpr int kBottomLeftMarkerWidth = 345;  // lin(5)

// Left and top in twips of the eight numbered balls; row 0 is unused so that ball k reads row k.
constexpr int kBallPos[9][2] = {{0, 0},       {5715, 1125}, {7155, 1755}, {7740, 3150}, {7155, 4590},
                                {5715, 5310}, {4320, 4635}, {3700, 3240}, {4275, 1755}};
// Left edge in twips of reel r at index r, 0 unused; each reel is 1875 wide, so neighbouring reels
// stand 125 to 175 twips apart, e.g. 3050 - (1000 + 1875) = 175.
constexpr int kReelLeft[6] = {0, 1000, 3050, 5075, 7100, 9100};
}  // namespace

// Only records the twip rectangle; nothing moves until relayout or movetwips passes it through
// putat. A widget placed twice keeps both records.
void Controls::place(QWidget* w, int l, int t, int wd, int ht) { placed.push_back({w, QRect(l, t, wd, ht)}); }

// Only direct children of the window are shifted by origin; controls inside a panel or reel are
// laid out in their parent's own coordinates, so the offset must not be added twice.
QRect Controls::toscreen(const QWidget* w, const QRect& twips) const {
  const QPoint o = w->parentWidget() == window ? origin : QPoint();
  const QPoint at(o.x() + px(twips.left(), zoom), o.y() + px(twips.top(), zoom));
  // A negative width carries through as a size of -1 by -1, which putat reads as the sign to size
  // the widget itself.
  if (twips.width() < 0) return QRect(at, QSize(-1, -1));
  return QRect(at, QSize(px(twips.width(), zoom), px(twips.height(), zoom)));
}

// Self-sizing widgets are only moved and then fitted to their content, so their font must already
// be set, which relayout does first.
void Controls::putat(QWidget* w, const QRect& twips) {
  const QRect r = toscreen(w, twips);
  if (r.width() < 0) {
    w->move(r.topLeft());
    w->adjustSize();
  } else {
    w->setGeometry(r);
  }
}

// Returns the first recorded rectangle for w, or an empty QRect when w was never placed.
QRect Controls::twipsof(const QWidget* w) const {
  for (const auto& [pw, r] : placed)
    if (pw == w) return r;
  return {};
}

// Meters built here are children of the window itself, so they get the origin offset; any
// alignment passed gets vertical centring added. Their font waits in fonts until relayout.
void Controls::label(MeterLabel*& l, int left, int top, const char* colour, FontSpec font, Qt::Alignment align) {
  l = new MeterLabel(window);
  l->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
  l->setAlignment(align | Qt::AlignVCenter);
  fonts.push_back({l, font});
  place(l, left, top);
}

// The parent decides the coordinates: a picture inside panfreespin, pandouble, menupic or a reel
// is placed relative to that control.
PictureBox* Controls::picture(QWidget* parent, const QString& pic, int l, int t, int w, int h) {
  auto* b = new PictureBox(parent, pic);
  place(b, l, t, w, h);
  return b;
}

// Glass panels start hidden, with white, wrapped, centred text; padding is in pixels on the left
// and right only. The shadow reads zoom through a lambda rather than a copy, so it sees the zoom
// current when it is called.
PanelLabel* Controls::glasspanel(const QString& pic, const FontSpec& font, int padding, int l, int t, int w, int h) {
  auto* p = new PanelLabel(window, pic);
  p->setWordWrap(true);
  p->setAlignment(Qt::AlignCenter);
  p->setStyleSheet(QString("QLabel { background: transparent; color: #FFFFFF; padding: 0px %1px; }").arg(padding));
  fonts.push_back({p, font});
  place(p, l, t, w, h);
  p->hide();
  new DropShadow(window, p, [this] { return zoom; }, 150, 60);
  return p;
}

// Creates and records every control but sizes none: window must be set first because label,
// glasspanel and toscreen use it, and relayout must run afterwards for anything to reach its place
// and font.
void Controls::build(QWidget* win) {
  window = win;
  // Plain graphical items first: they lie beneath every boxed control.
  jackpotframe = picture(window, "board", 1000, 675, 10125, 5700);
  jackpotframe->hide();
  jackpotframe->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Balls 1 to 8 catch no mouse events, so clicks fall through to what lies under them.
  for (int k = 1; k <= 8; ++k) {
    num[k] = picture(window, QString("ball.%1").arg(k), kBallPos[k][0], kBallPos[k][1], 600, 600);
    num[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  jackpotpicture = picture(window, QString(), 2785, 2340, 6495, 2385);
  jackpotpicture->setAttribute(Qt::WA_TransparentForMouseEvents);
  imgfreespinswon = picture(window, "banner.freespinswon", 420, 7800, 11175, 840);
  imgfreespinswon->hide();
  for (const MarkerPlace& m : kMarkers) {
    const int leftwidth = m.left == 5 ? kBottomLeftMarkerWidth : kMarkerWidth;
    lin[m.left] = picture(window, QString(), 540, m.top, leftwidth, kLeftMarkerHeight);
    lin[m.right] = picture(window, QString(), 11145, m.top, kMarkerWidth, kRightMarkerHeight);
  }
  for (int i = 1; i <= 26; ++i) {
    lin[i]->setMouseTracking(true);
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
  lblwinsx->setOutline(QColor(0x40, 0x10, 0x00));  // the wheel's hub is dark and busy
  lblwinsx->hide();
  label(lblspinswon, 5500, 2850, "#FFFFFF", kBigFont, Qt::AlignHCenter);
  lblspinswon->setOutline(QColor(0x40, 0x00, 0x10));  // on the offer's red banner
  lblspinswon->hide();
  // Each meter keeps inside its frame (the inner edge, twips): the next meter
  // in the same frame or the frame's right side; the jackpot amounts five
  // pixels short of their windows' glass.
  meterframes = {{panelbank, 1905}, {Lblcredit, 2955}, {lbllast, 5985},  {lbltotallast, 6855},
                  {LABWIN, 8160},    {lblwin, 9055},    {lblgrand, 4290}, {lblmajor, 7935},
                  {lblminor, 10945}};

  // Boxed controls, above the surface.
  for (int r = 1; r <= 5; ++r) {
    Picture[r] = new ReelWindow(window, r, r == 4 ? 45 : 0);
    place(Picture[r], kReelLeft[r], 722, 1875, 5644);
    for (int row = 0; row < kRows; ++row) {
      // flasherbox maps a reel and row to a flasher number; the flasher is a child of the reel, so
      // its top is the row times one cell.
      const int box = flasherbox[r][row];
      flasher[box] = picture(Picture[r], "cyan", 0, row * kCellTwips, kCellTwips, kCellTwips);
      flasher[box]->hide();
      flasher[box]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
  }

  panfreespin = picture(window, "bar", 0, 7740, 12000, 1230);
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
  autoplayon = picture(panfreespin, "bar.autoplayon", 9200, 0, 1710, 810);
  autoplayon->setToolTip("CLICK to turn AUTOPLAY ON or OFF");

  for (PictureBox* b : {coinsin, payline, btnbet, btnspin, doublebutton, autoplayon}) b->setDimmedWhenDisabled(true);

  btnoptions = picture(window, "options", 9200, 6975, 1200, 690);
  btnoptions->setToolTip("Options, CLICK to VIEW");
  btnopenmenu = picture(window, "menu", 10440, 6975, 1110, 690);
  btnoptions->setDimmedWhenDisabled(true);
  btnopenmenu->setDimmedWhenDisabled(true);
  btnopenmenu->setMouseTracking(true);
  takewin = picture(window, "takewin", 6390, 7800, 2460, 750);
  takewin->hide();
  btnunloadpays = picture(window, "exitpays", 9000, 1220, 1770, 645);
  btnunloadpays->hide();
  paytable = new ReadingList(window, "Pay table");
  place(paytable, 1000, 675, 10125, 5700);
  paytable->hide();
  for (int i = 0; i < kPayRows; ++i) {
    payrows[static_cast<std::size_t>(i)] = new ReadingRow(paytable);
    // Rows tile the table's 5700-twip height: row i starts at 5700 * i / kPayRows with integer
    // division, so any remainder is left below the last row.
    place(payrows[static_cast<std::size_t>(i)], 0, 5700 * i / kPayRows, 10125, 5700 / kPayRows);
  }
  Btnreturn2game = picture(window, "return2game", 360, 7785, 11220, 885);
  Btnreturn2game->setToolTip("RETURN TO GAME");
  Btnreturn2game->hide();
  btnaccept = picture(window, "accept", 1845, 4000, 1290, 600);
  btnaccept->hide();
  btnreject = picture(window, "reject", 8910, 4000, 1335, 600);
  btnreject->hide();

  // Pressed by SPIN, the space bar and autoplay, never by itself: skipped
  // by a screen reader from the start.
  btnstartall = new QPushButton();
  skipreader(btnstartall);
  btnstartall->setParent(window);
  btnstartall->setText("Command1");
  place(btnstartall, 105, 7035, 435, 540);
  btnstartall->hide();
  // NoFocus: it can never take the keyboard focus, hidden or not.
  btnstartall->setFocusPolicy(Qt::NoFocus);

  menupic = picture(window, "menu.panel", 10155, 4320, 1815, 2655);  // inside the machine's right edge
  menupic->setFill(Qt::black);  // the menu-text colour, under the panel's rounded corners
  menupic->hide();
  about = picture(menupic, "menu.about", 135, 135, 1560, 510);
  mnuviewpaytable = picture(menupic, "menu.paytable", 120, 720, 1560, 510);
  viewpaylines = picture(menupic, "menu.viewpaylines", 120, 1320, 1560, 510);
  xit = picture(menupic, "menu.exit", 135, 1890, 1560, 510);

  // A panel of the cabinet, raised over the reels by its shadow.
  pannomoney = glasspanel("panel.nomoney", kPanelFont, 16, 2700, 2250, 6840, 2220);
  pannomoney->setText(
      "Not enough credit for this bet !, reduce your bet or click the \"Insert Credit Button\" for more credit.");

  // Between the title and the jackpot tabs (below 615, above 6366), its
  // controls where they always were inside it.
  pandouble = picture(window, "gamble", 3015, 630, 4230, 5700);
  pandouble->setFill(QColor(0x00, 0x00, 0xC0));
  pandouble->hide();
  // The gamble is a card table laid over the machine: it casts a shadow.
  new DropShadow(window, pandouble, [this] { return zoom; }, 210, 75);
  {
    auto panellabel = [this](MeterLabel*& l, int left, int top, const char* colour, double points) {
      l = new MeterLabel(pandouble);
      l->setStyleSheet(QString("color: %1; background: transparent;").arg(colour));
      fonts.push_back({l, FontSpec{"Times New Roman", points, true}});
      place(l, left, top);
    };
    risklab = new MeterLabel(pandouble);
    risklab->setStyleSheet("color: black; background: transparent;");
    // Top-aligned: centred in its box the amount would run into the texts below.
    risklab->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    fonts.push_back({risklab, FontSpec{"Times New Roman", 18, true}});
    place(risklab, 615, 195, 2895, 540);
    panellabel(lblsuit, 240, 525, "#0000C0", 12);
    lblsuit->hide();
    panellabel(lblblackred, 240, 750, "#0000C0", 12);
    piccardholder = picture(pandouble, "card.5", 1275, 1080, 1560, 2355);
    // Index 0 is unused so suit k of 1 to 4 reads row k; the pictures are suit.6 to suit.9, that
    // is 5 + k.
    const int suitpos[5][2] = {{0, 0}, {390, 1110}, {2925, 1110}, {390, 2640}, {2925, 2640}};
    const char* const suittips[5] = {"", "Bet on Hearts", "Bet on Clubs", "Bet on Diamonds", "Bet on Spades"};
    for (int k = 1; k <= 4; ++k) {
      suitbet[k] = picture(pandouble, QString("suit.%1").arg(5 + k), suitpos[k][0], suitpos[k][1], 810, 810);
      suitbet[k]->setToolTip(suittips[k]);
    }
    betred = picture(pandouble, "gamble.red", 180, 3480, 1020, 450);
    betred->setToolTip("Bet on Red");
    cancelbet = picture(pandouble, "gamble.takewin", 1215, 3480, 1560, 450);
    cancelbet->setToolTip("Chicken out and take win");
    betblack = picture(pandouble, "gamble.black", 2790, 3480, 1020, 450);
    betblack->setToolTip("Bet on Black");
    for (PictureBox* b : {suitbet[1], suitbet[2], suitbet[3], suitbet[4], betred, cancelbet, betblack})
      b->setDimmedWhenDisabled(true);
    for (int k = 1; k <= 5; ++k) {
      // Five history cards 600 twips apart: k = 1 at 500, k = 5 at 2900, each 495 wide, leaving
      // 105 twips between them.
      historypic[k] = picture(pandouble, QString(), 500 + 600 * (k - 1), 3960, 495, 495);
      historypic[k]->hide();
    }
    gamblewin = picture(pandouble, "gamble.win", 1005, 4545, 2340, 510);
    gamblewin->hide();
    gamblelose = picture(pandouble, "gamble.lose", 990, 4545, 2340, 510);
    gamblelose->hide();
  }

  // The three star pictures stand at their own default places; the jackpot code moves whichever is
  // shown onto a board cell with movetwips.
  jackpotball11 = picture(window, "star.1", 1743, 2500, 1860, 2220);
  jackpotball21 = picture(window, "star.2", 5400, 7785, 1950, 1365);
  jackpotball31 = picture(window, "star.3", 7875, 7560, 2085, 1410);
  for (auto* s : {jackpotball11, jackpotball21, jackpotball31}) {
    s->hide();
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  nefira2 = picture(window, "balloonflight", 1000, 3000, 2985, 3765);
  nefira2->hide();
  // Above the wheel, clear of its top balls (num(1) at top 1125).
  winsx1 = picture(window, "banner.winsx", 2050, 90, 8700, 960);
  winsx1->hide();
  flashfrees1 = picture(window, "banner.bonusspins", 1980, 3000, 9510, 1230);
  flashfrees1->hide();

  // Saving: while the store cannot save, this panel over the reels says why.
  pansave = glasspanel("panel.save", kSavePanelFont, 12, 2100, 900, 8040, 1300);
}


// Fonts come before geometry because putat fits self-sizing widgets to their content. A meter with
// no entry in meterframes gets a maximum width of 0.
void Controls::relayout() {
  for (auto& [w, f] : fonts) {
    int maxwidth = 0;
    // For a framed meter the limit is the frame's inner edge less its own left, both converted at
    // zoom; for lblgrand that is 4290 - 2655 = 1635 twips.
    for (const auto& [m, right] : meterframes)
      for (const auto& [pw, r] : placed)
        if (m == w && pw == w) maxwidth = px(right, zoom) - px(r.left(), zoom);
    if (auto* m = dynamic_cast<MeterLabel*>(w)) m->setMeterFont(makefont(f, zoom), maxwidth);
    else w->setFont(makefont(f, zoom));
  }
  for (auto& [w, r] : placed) putat(w, r);
  for (int r = 1; r <= 5; ++r) Picture[r]->setZoom(zoom);
}

// Changes the stored rectangle as well as the widget, so a later relayout keeps the new place
// instead of snapping back; every record of w is moved.
void Controls::movetwips(QWidget* w, int left, int top) {
  for (auto& [pw, r] : placed)
    if (pw == w) {
      r.moveTo(left, top);
      putat(w, r);
    }
}

// Shows or hides the five reel windows together; the jackpot board uses this to take the reels'
// place.
void Controls::showreels(bool on) {
  for (int r = 1; r <= 5; ++r) Picture[r]->setVisible(on);
}

void Controls::hideflashers() {
  for (int b = 1; b <= 15; ++b) flasher[b]->hide();
}

}  // namespace zarn
