/*
 * The options dialog of the machine: six player slots with the chosen slot's statistics, a name
 * box, deletion of a slot's details, and the preferences (win counter, sound, reel speed, payout,
 * reduced motion, screen size), each written straight into the host's record as it is clicked.
 * Opening saves the current player, captions the slots from the store and chooses the host's slot;
 * choosing a slot clears the record, loads it, then refills the labels and preferences. While
 * preferences are being shown, filling_ is set, so the reduced-motion box does not write back.
 * Every way of closing runs the close sequence once, which stores the slot, tells the host and
 * lets the machine resume.
 */
#include "zarnoptions.h"

#include "machinestyle.h"
#include "motion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <cmath>
#include <functional>

#include "playlimitsoptions.h"

namespace zarn {

namespace {
// Twips to pixels at 15 per pixel, rounded to the nearest: 2520 twips is 168 pixels, 5745 is 383.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
// Each edge is converted on its own, so a width may round differently from the right edge it
// implies.
QRect tw(int l, int t, int w, int h) { return QRect(px(l), px(t), px(w), px(h)); }
QString caps(const std::string& s) { return QString::fromStdString(s).toUpper(); }
// The reel speed each speed button stores: button k (caption k + 1) stores kSpeeds[k], so the
// button captioned 3 stores 4.
constexpr std::int16_t kSpeeds[5] = {1, 2, 4, 8, 10};
// The machinepay values for Realistic, Loose and Dream Machine, in the order of the payout
// buttons.
constexpr std::int16_t kPayouts[3] = {5, 3, 2};
constexpr int kPlayLimitsTwips = 2520;  // the band of the play limits and returns

// Points to pixels at 96 per inch: 9.75 points is 13 pixels, 11.25 points is 15.
QFont serif(double points, bool bold = true) {
  QFont f("Liberation Serif");
  f.setPixelSize(static_cast<int>(std::lround(points * 96 / 72)));
  f.setBold(bold);
  return f;
}
// The click is connected with ctx as its context, so it is dropped once ctx is destroyed.
QPushButton* pushbutton(const QString& text, QWidget* parent, const QRect& r, QObject* ctx, std::function<void()> onclick) {
  auto* b = new QPushButton(text, parent);
  b->setGeometry(r);
  QObject::connect(b, &QPushButton::clicked, ctx, std::move(onclick));
  return b;
}

// A group box is named by its caption: a screen reader says it before the
// first of its buttons it comes to ("Reel Speed, 3, selected").
QGroupBox* group(const QString& caption, QWidget* parent, const QRect& r) {
  auto* g = new QGroupBox(caption, parent);
  g->setGeometry(r);
  g->setAccessibleName(caption);
  return g;
}

QGroupBox* bluegroup(const QString& caption, QWidget* parent, const QRect& r) {
  auto* g = group(caption, parent, r);
  g->setProperty("bluecaption", true);  // the dialog's style writes its caption in blue
  return g;
}

QFont comic() {
  QFont f("Comic Neue");
  f.setPixelSize(11);
  f.setBold(true);
  return f;
}

// What a reader counts as characters: a letter with its accents is one, and
// so is a character outside the basic plane.
int charactercount(const QString& text) {
  // Walks grapheme boundaries from the start: "ab" has boundaries at 1 and 2, then none, so it
  // counts 2; empty text counts 0.
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
  int n = 0;
  while (f.toNextBoundary() > 0) ++n;
  return n;
}

// An auto-exclusive button will not uncheck itself, so exclusivity is lifted for the uncheck and
// restored; null entries are skipped.
void selectnone(const std::initializer_list<QRadioButton*>& buttons) {
  for (QRadioButton* b : buttons) {
    if (!b) continue;
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
}
}  // namespace

// The statistics texts for the options window. Opening shows the jackpot counts once the slot has
// played; after a slot is chosen they are captions only.
StatTexts stattexts(const MachineState& s, const PlayerText& t, bool opening, const QString& previousReturned) {
  StatTexts x;
  const bool games = s.games != 0;
  const QString name = caps(t.currentplayer);
  const auto v = [](long long n) { return QString::number(n); };
  // Bank less jackpot bank less amount invested: a bank of 500, jackpot bank of 100 and 300
  // invested read 100.
  const long long winlose = static_cast<long long>(s.bank) - s.jackpotbank - s.amountinvested;
  QString percent;
  bool havepercent = false;
  if (s.wager != 0) {
    // Rounded down: 95 won over 100 wagered reads 95; 2 over 3 reads 66.
    percent = v(static_cast<long long>(std::floor(static_cast<double>(s.total) / static_cast<double>(s.wager) * 100.0)));
    havepercent = true;
  }
  // The texts that both moments share once the slot has played.
  const auto withgames = [&] {
    x.games = "Games Played            " + v(s.games);
    x.wager = "Total Wagered           " + v(s.wager);
    x.totalwon = "Total Won                   " + v(s.total);
    x.winlose = "Winning/Losing " + v(winlose);
    // With no wager there is no percentage, so the text already shown stays.
    x.returned = havepercent ? "Returned To Player     % " + percent : previousReturned;
    x.invested = "Total Invested             " + v(s.amountinvested);
  };
  if (opening) {
    x.currentplayer = "Current Player    " + name;
    // A slot that has not played shows the captions with no figures.
    if (!games) {
      x.games = "Games Played      ";
      x.wager = "Total Wagered     ";
      x.totalwon = "Total Won      ";
      x.winlose = "Winning/Losing     ";
      x.returned = "Returned To Player     ";
      x.invested = "Total Invested      ";
      x.freespins = "Freespins Won     ";
      x.grandwon = "Grand Jackpots Won     ";
      x.majorwon = "Major jackpots Won     ";
      x.minorwon = "Minor Jackpots Won     ";
    } else {
      withgames();
      x.freespins = "Freespins Won            " + v(s.howmanyspins);
      x.grandwon = "Grand Jackpots Won     " + v(s.grandwon);
      x.majorwon = "Major jackpots Won     " + v(s.majorwon);
      x.minorwon = "Minor Jackpots Won     " + v(s.minorwon);
    }
  } else {
    if (!games) {
      x.currentplayer = "Current Player    " + name;
      x.games = "Games Played          ";
      x.wager = "Total Wagered         ";
      x.totalwon = "Total Won          ";
      x.winlose = "Winning/Losing      ";
      x.returned = "Returned To Player ";
      x.invested = "Total Invested     ";
      x.freespins = "Freespins Won     ";
    } else {
      x.currentplayer = "Current Player   " + name;
      withgames();
      x.freespins = "Freespins Won     " + v(s.howmanyspins);
    }
    // After a slot is chosen, the three jackpot lines are captions only, played or not.
    x.grandwon = "Grand Jackpots Won     ";
    x.majorwon = "Major jackpots Won     ";
    x.minorwon = "Minor Jackpots Won     ";
  }
  return x;
}

ZarnOptions::ZarnOptions(QWidget* parent, OptionsHost& host, SettingsMedium& store, Messages& messages)
    : QDialog(parent), host_(host), store_(store), messages_(messages) {
  setWindowTitle("Zarn Options");
  // A title and a close box: no minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // The machine's options, and beneath them the play limits and returns.
  setFixedSize(px(8580), px(5745 + kPlayLimitsTwips));
  // Each opening makes a new dialog; this one is deleted once closed.
  setAttribute(Qt::WA_DeleteOnClose);
  // The window's controls are laid out for a small sans-serif face.
  QFont small("Liberation Sans");
  small.setPixelSize(11);
  setFont(small);

  auto* Framemain = group("Zarn Options", this, tw(0, 120, 8595, 5415));
  Framemain->setObjectName("Framemain");

  lblplayername = new QLabel("Input Players Name                                    Then Enter", Framemain);
  lblplayername->move(px(240), px(360));
  lblplayername->setObjectName("lblplayername");
  lblplayername->setStyleSheet("color: blue;");
  lblplayername->setFont(serif(9.75));
  lblplayername->adjustSize();  // the name box lies over its blanks
  player1 = new QLineEdit(Framemain);
  player1->setGeometry(tw(1900, 240, 1455, 375));
  // The label's words without the blanks the box lies over.
  lblplayername->setBuddy(player1);
  player1->setAccessibleName("Input Players Name, Then Enter");
  // The filter takes Return and Enter in the name box as entering the name.
  player1->installEventFilter(this);
  lblcurrentplayer = new QLabel(Framemain);
  lblcurrentplayer->setGeometry(tw(100, 720, 3375, 300));
  lblcurrentplayer->setObjectName("lblcurrentplayer");
  lblcurrentplayer->setStyleSheet("color: red;");

  // Keeps the six slot buttons exclusive, each known by its slot number.
  auto* slotgroup = new QButtonGroup(this);
  for (int n = 1; n <= 6; ++n) {
    machine[n] = new QRadioButton(" ", Framemain);
    // Rows 360 twips apart: slot 1 at 1200 twips (80 pixels), slot 6 at 3000 (200 pixels).
    machine[n]->setGeometry(tw(100, 1200 + 360 * (n - 1), 1500, 300));
    slotgroup->addButton(machine[n], n);
    QObject::connect(machine[n], &QRadioButton::clicked, this, [this, n] { chooseslot(n); });
  }
  QLabel** stats[] = {&lblgames, &lblwager, &lbltotalwon, &lblwinlose, &lblreturned, &lblinvested,
                      &lblfreespins, &lblgrandwon, &lblmajorwon, &lblminorwon};
  // The first six labels stand in a column from 1200 twips; the last four start at 3360, level
  // with the jackpot note, and end at 4440.
  for (int i = 0; i < 10; ++i) {
    *stats[i] = new StatLabel(Framemain);
    (*stats[i])->setGeometry(i < 6 ? tw(2000, 1200 + 360 * i, 2500, 300) : tw(2010, 3360 + 360 * (i - 6), 2500, 300));
    (*stats[i])->setFont(comic());
  }
  auto* Label1 = new QLabel("    Total won does not include any funds from jackpots.", Framemain);
  Label1->setGeometry(tw(120, 3360, 1695, 855));
  Label1->setWordWrap(true);
  Label1->setObjectName("Label1");
  Label1->setStyleSheet("background: yellow;");
  // In the free room under the jackpot note: the player's game history.
  btnhistory = pushbutton("Game History", Framemain, tw(120, 4290, 1695, 405), this, [this] { host_.openhistory(this); });
  btnokplayer = pushbutton("O.K. Close and save changes", Framemain, tw(120, 4800, 4335, 435), this, [this] { okclose(); });
  Btndeletedetails =
      pushbutton("Delete Current Player", Framemain, tw(4680, 4800, 3615, 435), this, [this] { deletedetails(); });

  // Preferences.
  auto* Framecounter = bluegroup("Win Counter", Framemain, tw(4710, 330, 1600, 930));
  Framecounter->setFont(serif(11.25));
  for (int k = 1; k <= 2; ++k) {
    wincounterbtn[k] = new QRadioButton("", Framecounter);
    // Only the chosen one shows its caption: both keep theirs for a reader.
    wincounterbtn[k]->setAccessibleName(k == 1 ? "ON" : "OFF");
    wincounterbtn[k]->setFont(font());  // the frame's serif is for its caption
    wincounterbtn[k]->setGeometry(tw(105, k == 1 ? 285 : 600, 1200, 250));
    QObject::connect(wincounterbtn[k], &QRadioButton::clicked, this, [this, k] { wincounter(k); });
  }
  auto* soundonof = group("toggle sound", Framemain, tw(4710, 1380, 1600, 1020));
  soundsbtn[1] = new QRadioButton(" ON", soundonof);
  soundsbtn[1]->setAccessibleName("ON");
  soundsbtn[1]->setGeometry(tw(105, 375, 1200, 300));
  soundsbtn[2] = new QRadioButton(" OFF", soundonof);
  soundsbtn[2]->setAccessibleName("OFF");
  soundsbtn[2]->setGeometry(tw(120, 630, 1300, 300));
  // Button 1 is sound on, button 2 sound off.
  for (int k = 1; k <= 2; ++k) QObject::connect(soundsbtn[k], &QRadioButton::clicked, this, [this, k] { sounds(k); });
  auto* Framespeed = bluegroup("Reel Speed", Framemain, tw(4710, 2350, 3690, 1335));
  for (int k = 0; k < 5; ++k) {
    setspeedbtn[k] = new QRadioButton(QString::number(k + 1), Framespeed);
    // Columns 600 twips apart: the fifth button stands at 2520 twips.
    setspeedbtn[k]->setGeometry(tw(120 + 600 * k, 360, 375 + 150, 300));
    QObject::connect(setspeedbtn[k], &QRadioButton::clicked, this, [this, k] { setspeed(k); });
  }
  auto* fastslow = new QLabel("<<<Faster                       Slower>>>", Framespeed);
  fastslow->setGeometry(tw(120, 720, 3400, 240));
  speedlab = new QLabel(Framespeed);
  speedlab->setGeometry(tw(135, 960, 2535, 270));
  Framespeed->setAccessibleDescription("1 is the fastest, 5 the slowest");
  auto* payout = group("Payout %", Framemain, tw(4740, 3700, 3660, 735));
  const char* const payoutnames[3] = {"Realistic", "Loose", "Dream Machine !!"};
  // The three captions only fit the frame with the indicators a little closer
  // to them, "Loose" a little wider and "Dream Machine !!" a little further
  // right.
  const int payoutgeom[3][2] = {{120, 1000}, {1200, 780}, {1980, 1635}};
  for (int k = 0; k < 3; ++k) {
    amtpayoutbtn[k] = new QRadioButton(payoutnames[k], payout);
    amtpayoutbtn[k]->setStyleSheet("QRadioButton { spacing: 3px; }");
    amtpayoutbtn[k]->setGeometry(tw(payoutgeom[k][0], 360, payoutgeom[k][1], 300));
    QObject::connect(amtpayoutbtn[k], &QRadioButton::clicked, this, [this, k] { amtpayout(k); });
  }
  // Reduced motion, the player's own, under the payout.
  reducedmotion = motionoption(Framemain, tw(4740, 4450, 3660, 330),
                               [this](bool on) { if (!filling_) host_.playertext().reducedmotion = on; });
  // A child of the dialog, not of the options frame, standing to its right.
  auto* Frame1 = bluegroup("Screen Size", this, tw(6400, 455, 1980, 2070));
  cmdorigonal = pushbutton("Origonal Screen Size", Frame1, tw(50, 300, 1900, 300), this, [this] { origonalscreen(); });
  cmdlargescreen = pushbutton("Large Size 800X600", Frame1, tw(50, 800, 1900, 300), this, [this] { largescreen(); });
  QFont sizebuttons = font();
  sizebuttons.setPixelSize(10);  // "Origonal Screen Size" fills its button at the window's size
  cmdorigonal->setFont(sizebuttons);
  cmdlargescreen->setFont(sizebuttons);
  auto* Text1 = new QLabel("Note :- Some machines \nmay not support this \noption.\n", Frame1);
  Text1->setGeometry(tw(100, 1200, 1750, 705));
  Text1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont note("Liberation Sans");
  note.setPixelSize(10);
  Text1->setFont(note);
  Text1->setObjectName("Text1");
  Text1->setStyleSheet("background: yellow; color: red;");

  // Below the options frame at 5600 twips; it is given the payout buttons.
  playlimits = new PlayLimitsOptions(this, tw(60, 5600, 8460, kPlayLimitsTwips - 60), host_.playertext(), host_.record(),
                                     {amtpayoutbtn[0], amtpayoutbtn[1], amtpayoutbtn[2]});
  applymachinestyle(this);
}

// A name too long for its button is set smaller, down to half the button's
// size, and beyond that cut short with an ellipsis (the whole name
// then shows as the tooltip).
void ZarnOptions::setslottext(int n, const QString& text) {
  QRadioButton* b = machine[n];
  const int room = std::max(0, b->width() - b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) -
                                   b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b) - 2);
  const QFont base = b->parentWidget()->font();
  QFont f = base;
  // Sizes follow whichever unit the frame's font uses, pixels or points.
  const qreal full = base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF();
  // Steps of a sixteenth down to half: an 11-pixel font tries 11, 10, 9, 8, 8, 7, 6, 6 and 5. When
  // none fits, the last size tried is kept and the name is elided.
  for (qreal size = full; size >= full / 2; size -= full / 16) {
    if (base.pixelSize() > 0) f.setPixelSize(static_cast<int>(size));
    else f.setPointSizeF(size);
    if (QFontMetrics(f).horizontalAdvance(text) <= room) break;
  }
  b->setFont(f);
  const QFontMetrics metrics(f);
  const QString shown = metrics.horizontalAdvance(text) <= room ? text : metrics.elidedText(text, Qt::ElideRight, room);
  b->setText(shown);
  // No tooltip when the whole name shows.
  b->setToolTip(shown == text ? QString() : text);
}

QString ZarnOptions::slotcaption(int n) {
  // The slot's name as stored, not as held in the host's record.
  const std::string name = store_.read("marivelslot", slotsection(n), "currentplayer");
  return name.empty() ? QString("Vacant") : caps(name);
}

void ZarnOptions::opening() {
  show();
  // The current player is stored before the captions are read, so its own slot's caption shows the
  // name in use.
  saveplayer(store_, host_.slot(), host_.record(), host_.playertext());
  for (int n = 1; n <= 6; ++n) setslottext(n, slotcaption(n));
  // A slot outside 1 to 6 falls back to slot 1.
  const int slot = host_.slot() >= 1 && host_.slot() <= 6 ? host_.slot() : 1;
  machine[slot]->setChecked(true);
  chooseslot(slot);
  showprefs();
  filllabels(true);
}

// Each preference button is checked and its handler run, so the captions and the record agree. A
// value with no matching button leaves its group with none checked.
void ZarnOptions::showprefs() {
  MachineState& s = host_.record();
  filling_ = true;
  if (s.winroll == 1) {
    wincounterbtn[1]->setText(" ON ");
    wincounterbtn[1]->setChecked(true);
    wincounter(1);
  } else {
    wincounterbtn[2]->setText(" OFF");
    wincounterbtn[2]->setChecked(true);
    wincounter(2);
  }
  selectnone({setspeedbtn[0], setspeedbtn[1], setspeedbtn[2], setspeedbtn[3], setspeedbtn[4]});
  for (int k = 0; k < 5; ++k)
    if (s.reelspeed == kSpeeds[k]) {
      setspeedbtn[k]->setChecked(true);
      setspeed(k);
    }
  selectnone({amtpayoutbtn[0], amtpayoutbtn[1], amtpayoutbtn[2]});
  for (int k = 0; k < 3; ++k)
    if (s.machinepay == kPayouts[k]) {
      amtpayoutbtn[k]->setChecked(true);
      amtpayout(k);
    }
  selectnone({soundsbtn[1], soundsbtn[2]});
  // Sound on is stored as -1 and off as 0; any other value checks neither button.
  if (s.soundonoff == -1) soundsbtn[1]->setChecked(true);
  if (s.soundonoff == 0) soundsbtn[2]->setChecked(true);
  reducedmotion->setChecked(host_.playertext().reducedmotion);
  filling_ = false;
  // After filling, so that the play limits read the payout just set.
  playlimits->refresh();
}

void ZarnOptions::filllabels(bool opening) {
  // The returned label's current text is kept when the record has played but has no wager.
  const StatTexts x = stattexts(host_.record(), host_.playertext(), opening, lblreturned->text());
  lblcurrentplayer->setText(x.currentplayer);
  lblgames->setText(x.games);
  lblwager->setText(x.wager);
  lbltotalwon->setText(x.totalwon);
  lblwinlose->setText(x.winlose);
  lblreturned->setText(x.returned);
  lblinvested->setText(x.invested);
  lblfreespins->setText(x.freespins);
  lblgrandwon->setText(x.grandwon);
  lblmajorwon->setText(x.majorwon);
  lblminorwon->setText(x.minorwon);
}

void ZarnOptions::chooseslot(int n) {
  // A slot outside 1 to 6 changes nothing.
  if (n < 1 || n > 6) return;
  host_.slot() = n;
  MachineState& s = host_.record();
  PlayerText& t = host_.playertext();
  // The record is set to defaults before loading, so a vacant slot shows zeros and an empty name.
  s.machinepay = 5;
  s.winroll = s.reelspeed = 0;
  s.amountinvested = s.wager = s.total = s.bank = s.games = 0;
  s.howmanyspins = s.grandwon = s.majorwon = s.minorwon = 0;
  s.jackpotbank = 0;
  t.currentplayer.clear();
  // When loadplayer returns a positive value, the reel speed is set to 1 whatever was loaded.
  if (loadplayer(store_, n, s, t) > 0) s.reelspeed = 1;
  player1->setFocus();
  host_.showplayer();
  setslottext(n, t.currentplayer.empty() ? QString("Vacant") : caps(t.currentplayer));
  filllabels(false);
  showprefs();
  // A snapshot of what was chosen: the close sequence compares the record with it to see whether a
  // vacant slot was only looked at.
  vacantchosen_ = t.currentplayer.empty();
  chosenrecord_ = s;
  chosentext_ = t;
}

void ZarnOptions::entername() {
  const QString text = player1->text();
  PlayerText& t = host_.playertext();
  if (text.isEmpty()) {
    messages_.show("Slots_zarn", "Nothing Entered", Icon::information, Buttons::ok);
  } else if (charactercount(text) > 12) {
    messages_.show("Slots_zarn", "Name Too Long", Icon::information, Buttons::ok);
  } else {
    // A name taken is stored at once under the current slot, and its caption and the window title
    // change with it.
    t.currentplayer = text.toStdString();
    player1->clear();
    lblcurrentplayer->setText("Current Player  " + caps(t.currentplayer));
    host_.showplayer();
    setslottext(host_.slot(), caps(t.currentplayer));
    saveplayer(store_, host_.slot(), host_.record(), t);
    return;
  }
  // A name refused is cleared from the box, and the label shows the name in use again.
  player1->clear();
  lblcurrentplayer->setText("Current Player  " + caps(t.currentplayer));
}

bool ZarnOptions::eventFilter(QObject* o, QEvent* e) {
  if (o == player1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Both the main Return key and the keypad Enter.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      entername();
      return true;  // the key itself is discarded
    }
  }
  return QDialog::eventFilter(o, e);
}

// Stores the slot, then close() runs the close sequence through closeEvent, which stores it again.
void ZarnOptions::okclose() {
  saveplayer(store_, host_.slot(), host_.record(), host_.playertext());
  player1->clear();
  host_.setmachineenabled(true);
  host_.hideboxes();
  // A reel speed of 0 is raised to 1 before the machine runs again.
  if (host_.record().reelspeed == 0) host_.record().reelspeed = 1;
  close();
}

void ZarnOptions::closesequence() {
  // Both done() and closeEvent call this; only the first call acts.
  if (closed_) return;
  closed_ = true;
  host_.setmachineenabled(true);
  host_.hideboxes();
  host_.disablegamble();
  MachineState& s = host_.record();
  if (s.reelspeed == 0) s.reelspeed = 1;
  // A vacant slot that was only looked at stays vacant: nothing is written.
  const bool lookedat = vacantchosen_ && samerecord(s, host_.playertext(), chosenrecord_, chosentext_);
  // Nothing is written when a vacant slot was only looked at, and stored is then true.
  const bool stored = lookedat || saveplayer(store_, host_.slot(), s, host_.playertext(), false);
  player1->clear();
  host_.setmachineenabled(true);
  host_.hideboxes();
  if (s.reelspeed == 0) s.reelspeed = 1;
  host_.optionsclosed(stored);
  // The machine's interrupted play continues at its next tick.
  host_.resumelater();
}

// Escape and reject reach done() without closeEvent, so the sequence runs here too.
void ZarnOptions::done(int result) {
  closesequence();
  QDialog::done(result);
}

void ZarnOptions::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // The restore waits for the next turn of the event loop, after the minimise has taken effect.
  if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
    QTimer::singleShot(0, this, [this] {
      // A window manager that minimises a window's transients with it
      // brings the machine back too.
      if (QWidget* owner = parentWidget()) owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
      setWindowState(windowState() & ~Qt::WindowMinimized);
      show();
      raise();
      activateWindow();
    });
}

void ZarnOptions::closeEvent(QCloseEvent* e) {
  closesequence();
  QDialog::closeEvent(e);
}

// Only Yes clears; No, the default, still closes the window.
void ZarnOptions::deletedetails() {
  const Answer a = messages_.show("Slots_zarn", "Are you sure you want to Delete Current Player's Details ?",
                                  Icon::critical, Buttons::yesno, Answer::no);
  if (a == Answer::yes) {
    MachineState& s = host_.record();
    s.machinepay = 5;
    // Totals and history are cleared; the name, reel speed, win counter and sound stay as they
    // were.
    s.amountinvested = s.games = s.wager = s.total = s.bank = 0;
    s.howmanyspins = s.grandwon = s.majorwon = s.minorwon = 0;
    s.jackpotbank = s.betprizes = s.gamblelost = 0;
    host_.playertext().history.clear();
    saveplayer(store_, host_.slot(), s, host_.playertext());
    host_.blankcredit();
  }
  close();
}

void ZarnOptions::setspeed(int k) {
  // An index outside 0 to 4 changes nothing.
  if (k < 0 || k > 4) return;
  host_.record().reelspeed = kSpeeds[k];
  // The label shows the caption number, not the stored speed: k of 3 shows 4 and stores 8.
  speedlab->setText("Current Speed =   " + QString::number(k + 1));
}

void ZarnOptions::wincounter(int k) {
  // Only the chosen button carries its caption.
  if (k == 1) {
    host_.record().winroll = 1;
    wincounterbtn[1]->setText(" ON");
    wincounterbtn[2]->setText("");
  } else {
    host_.record().winroll = 0;
    wincounterbtn[2]->setText(" OFF");
    wincounterbtn[1]->setText("");
  }
}

void ZarnOptions::sounds(int k) { host_.record().soundonoff = k == 1 ? -1 : 0; }

void ZarnOptions::amtpayout(int k) {
  // An index outside 0 to 2 leaves the payout as it was, but the play limits are still refreshed
  // once they exist.
  if (k >= 0 && k <= 2) host_.record().machinepay = kPayouts[k];
  if (playlimits) playlimits->refresh();
}

void ZarnOptions::largescreen() {
  // The preference is recorded even when the screen is already 800 x 600 and the mode is not
  // changed.
  host_.playertext().sizescreen = "800";
  const QSize screen = host_.screensize();
  if (screen.width() == 800 && screen.height() == 600) {
    messages_.show("Slots_zarn", "Already 800 X 600 resolution !!\r", Icon::information, Buttons::ok);
    close();
    return;
  }
  host_.setdisplaymode(800, 600);
  host_.placemachine();
  close();
}

void ZarnOptions::origonalscreen() {
  // Display mode 0 x 0 returns the machine to its normal window.
  host_.playertext().sizescreen = "600";
  host_.setdisplaymode(0, 0);
  host_.placemachine();
  close();
}

}  // namespace zarn
