// The gamble panel of the machine window on the virtual clock.
#include <gtest/gtest.h>

#include "gamble.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

// A paid spin that wins, leaving the gamble offered.
void winspin(Machine& m, int lines, int betperline, std::array<int, 5> stops) {
  // Credit goes in before the bet and the scripted stops, so the spin is paid and its reels land
  // where the test wants.
  m.w->spin().insertcredit();
  m.bet(lines, betperline);
  m.script(stops);
  m.w->spin().pressspin();
  // After the win counter ends, the double button is offered.
  m.clock.advance(3000);  // the win counter finishes
}

void win50(Machine& m) {
  // With 25 lines at 2 a line, these stops give two scatters, which pay 50.
  winspin(m, 25, 2, {10, 7, 1, 1, 1});  // two scatters at 50 a spin
  ASSERT_EQ(m.st().spinwin, 50);
}

void win4(Machine& m) {
  // One line at 2 a line pays 4; this small stake leaves room for many doublings.
  winspin(m, 1, 2, {3, 4, 2, 1, 1});
  ASSERT_EQ(m.st().spinwin, 4);
}

// The sounds played since the log had `from` entries.
std::vector<std::string> soundssince(const Machine& m, std::size_t from) {
  // Copies the tail of the sound log from index from; from must not exceed the log's size.
  return {m.sound.log.begin() + static_cast<long>(from), m.sound.log.end()};
}

// Where a control stands, against a place given in twips.
QPoint at(int left, int top) { return {px(left, 1.0), px(top, 1.0)}; }

// The double button is left out of this list, because after a gamble closes it stays off while the
// spin controls come back.
bool spinbuttonsenabled(Machine& m) {
  for (PictureBox* b : {m.w->controls().autoplayon, m.w->controls().coinsin, m.w->controls().payline, m.w->controls().btnspin, m.w->controls().btnbet})
    if (!b->isEnabled()) return false;
  return true;
}
bool spinbuttonsdisabled(Machine& m) {
  // Here the double button is included: while the panel is open, it and the spin controls are all
  // off.
  for (PictureBox* b : {m.w->controls().doublebutton, m.w->controls().autoplayon, m.w->controls().coinsin, m.w->controls().payline, m.w->controls().btnspin, m.w->controls().btnbet})
    if (b->isEnabled()) return false;
  return true;
}

}  // namespace

// Opening takes the 50 from the bank and shows the doubled (100) and quadrupled (200) amounts,
// with the card back face up. It also stops every win display timer and hides all 15 line
// flashers.
TEST(GambleWindow, OpensWithTheWinAtRiskTakenFromTheCredit) {
  Machine m;
  win50(m);
  ASSERT_TRUE(m.w->controls().doublebutton->isEnabled());
  const std::int32_t bank = m.st().bank;
  const std::size_t mark = m.sound.log.size();
  m.w->gamble().gamblestart();
  EXPECT_TRUE(m.w->controls().pandouble->isVisible());
  EXPECT_EQ(m.w->controls().risklab->text(), "At Risk  50");
  EXPECT_EQ(m.w->controls().lblblackred->text(), "Black/Red Win = 100");
  EXPECT_EQ(m.w->controls().lblsuit->text(), "Suit Win = 200");
  EXPECT_TRUE(m.w->controls().lblsuit->isVisible());
  EXPECT_EQ(m.st().bank, bank - 50);
  EXPECT_EQ(m.w->controls().panelbank->text(), QString::number(bank - 50));
  EXPECT_EQ(m.w->controls().LABWIN->text(), "50");
  EXPECT_EQ(m.w->controls().piccardholder->picture(), "card.5");
  // Opening plays sound 130 alone.
  EXPECT_EQ(soundssince(m, mark), std::vector<std::string>{"play 130"});
  EXPECT_TRUE(spinbuttonsdisabled(m));
  EXPECT_FALSE(m.st().spinready);
  for (const char* t : {"tmrlineflash", "Timerscatters", "Timer4", "Timerwincounter"}) EXPECT_FALSE(m.clock.isRunning(t)) << t;
  for (int b = 1; b <= 15; ++b) EXPECT_FALSE(m.w->controls().flasher[b]->isVisible()) << b;
  // A second press while open does nothing.
  m.w->gamble().gamblestart();
  EXPECT_EQ(m.st().bank, bank - 50);
}

// Suit 4, a spade, is drawn, and betcolour(false) bets black, which wins and plays 117 after 130.
TEST(GambleWindow, BlackOnASpadeDoublesAndTakeWinPaysIt) {
  Machine m;
  win50(m);
  const std::int32_t bank = m.st().bank, total = m.st().total;
  m.w->gamble().gamblestart();
  m.rng.push(4);
  const std::size_t mark = m.sound.log.size();
  const long long before = m.clock.now();
  m.w->gamble().betcolour(false);
  EXPECT_EQ(soundssince(m, mark), (std::vector<std::string>{"play 130", "play 117"}));
  EXPECT_EQ(m.st().atrisk, 100);
  EXPECT_EQ(m.w->controls().risklab->text(), "At Risk  100");
  EXPECT_EQ(m.w->controls().lblblackred->text(), "Black/Red Win = 200");
  EXPECT_EQ(m.w->controls().lblsuit->text(), "Suit Win = 400");
  EXPECT_EQ(m.w->controls().piccardholder->picture(), "card.4");
  EXPECT_FALSE(m.w->gamble().view().peel->isVisible());
  EXPECT_TRUE(m.w->controls().gamblewin->isVisible());
  EXPECT_EQ(m.w->controls().gamblewin->pos(), at(700, 4800));
  EXPECT_EQ(m.w->pacer().drawn("slide"), 40);
  // 15 reveal frames of 50 ms, then the slide of about 0.6 s.
  EXPECT_EQ(m.clock.now() - before, 15 * 50 + 40 * 16);
  // The credit stays 50 down while the doubled amount is still at risk.
  EXPECT_EQ(m.st().bank, bank - 50);
  EXPECT_TRUE(m.w->controls().pandouble->isVisible());
  EXPECT_TRUE(spinbuttonsdisabled(m));

  const std::size_t mark2 = m.sound.log.size();
  // Collecting pays the whole 100, so the bank ends at bank - 50 + 100. Only the 50 gained is
  // added to total, and lblwin shows the 100 as $ 1.
  m.w->gamble().collect();
  EXPECT_EQ(soundssince(m, mark2), std::vector<std::string>{"play 115"});
  EXPECT_EQ(m.st().bank, bank + 50);  // 100 back after 50 out
  EXPECT_EQ(m.st().total, total + 50);
  EXPECT_EQ(m.w->controls().panelbank->text(), QString::number(bank + 50));
  EXPECT_EQ(m.w->controls().LABWIN->text(), "100");
  EXPECT_EQ(m.w->controls().lblwin->text(), "$ 1");
  EXPECT_FALSE(m.w->controls().pandouble->isVisible());
  EXPECT_FALSE(m.w->controls().doublebutton->isEnabled());
  EXPECT_TRUE(spinbuttonsenabled(m));
  EXPECT_TRUE(m.st().spinready);
  // Nothing is left to gamble or to collect.
  m.w->gamble().gamblestart();
  m.w->gamble().collect();
  EXPECT_EQ(m.st().bank, bank + 50);
}

// The hook runs at every clock yield and records the state once, at the first yield that shows "No
// Win". By then the win labels must be hidden and the red bet turned off.
TEST(GambleWindow, ALossKeepsTheStakeAndClosesAfterThreeSeconds) {
  Machine m;
  win50(m);
  const std::int32_t bank = m.st().bank, total = m.st().total;
  m.w->gamble().gamblestart();
  m.rng.push(1);  // hearts: black loses
  QString duringpause;
  bool labelsduringpause = true;
  m.clock.onYield = [&] {
    if (m.w->controls().risklab->text() == "    No Win  " && duringpause.isEmpty()) {
      duringpause = m.w->controls().risklab->text();
      labelsduringpause = m.w->controls().lblblackred->isVisible() || m.w->controls().lblsuit->isVisible() || m.w->controls().betred->isEnabled();
    }
  };
  const std::size_t mark = m.sound.log.size();
  const long long before = m.clock.now();
  m.w->gamble().betcolour(false);
  m.clock.onYield = nullptr;
  EXPECT_EQ(duringpause, "    No Win  ");
  EXPECT_FALSE(labelsduringpause);
  EXPECT_EQ(soundssince(m, mark), (std::vector<std::string>{"play 130", "play 103"}));
  // The loss adds a 3000 ms pause to the 1390 ms of reveal and slide.
  EXPECT_EQ(m.clock.now() - before, 15 * 50 + 40 * 16 + 3000);
  EXPECT_EQ(m.st().bank, bank - 50);
  // The stake is lost, so the bank stays down 50 and total does not change.
  EXPECT_EQ(m.st().total, total);
  EXPECT_EQ(m.w->controls().panelbank->text(), QString::number(bank - 50));
  EXPECT_EQ(m.w->controls().LABWIN->text(), "         No Win");
  EXPECT_EQ(m.w->controls().lblwin->text(), " ");
  EXPECT_FALSE(m.w->controls().pandouble->isVisible());
  EXPECT_FALSE(m.w->controls().doublebutton->isEnabled());
  EXPECT_TRUE(spinbuttonsenabled(m));
  EXPECT_TRUE(m.st().spinready);
  m.w->gamble().collect();  // closed: nothing to collect
  EXPECT_EQ(m.st().bank, bank - 50);
}

// Bet numbers 5 and 6 go through betcolour (red for 5, black for 6); 1..4 go through betsuit. Each
// case starts a fresh machine with 4 at risk.
TEST(GambleWindow, EveryBetOnEverySuit) {
  struct Case {
    int bet;  // GambleBet number
    int suit;
    bool wins;
    const char* sound;
  };
  const Case cases[] = {
      {5, 1, true, "play 114"},  {5, 3, true, "play 114"},  {5, 2, false, "play 103"}, {5, 4, false, "play 103"},
      {6, 2, true, "play 117"},  {6, 4, true, "play 117"},  {6, 1, false, "play 103"}, {6, 3, false, "play 103"},
      {1, 1, true, "play 117"},  {1, 3, false, "play 103"}, {2, 2, true, "play 117"},  {2, 1, false, "play 103"},
      {2, 3, false, "play 103"}, {2, 4, false, "play 103"}, {3, 3, true, "play 120"},  {3, 1, false, "play 103"},
      {4, 4, true, "play 115"},  {4, 2, false, "play 103"},
  };
  for (const Case& c : cases) {
    Machine m;
    win4(m);
    m.w->gamble().gamblestart();
    m.rng.push(c.suit);
    const std::size_t mark = m.sound.log.size();
    if (c.bet == 5 || c.bet == 6) m.w->gamble().betcolour(c.bet == 5);
    else m.w->gamble().betsuit(c.bet);
    const std::vector<std::string> played = soundssince(m, mark);
    // There are exactly two sounds: the reveal's 130, then either the bet's win sound or 103 for a
    // loss.
    ASSERT_EQ(played.size(), 2u) << c.bet << " on " << c.suit;
    EXPECT_EQ(played[1], c.sound) << c.bet << " on " << c.suit;
    EXPECT_EQ(m.w->controls().pandouble->isVisible(), c.wins) << c.bet << " on " << c.suit;
    // A win multiplies the 4 by the bet's factor (8 for a colour, 16 for a suit); a loss leaves
    // atrisk at 4 and closes the panel.
    EXPECT_EQ(m.st().atrisk, c.wins ? 4 * (c.bet >= 5 ? 2 : 4) : 4) << c.bet << " on " << c.suit;
  }
}

TEST(GambleWindow, HistoryRowFillsThenTurnsIntoARingOfTheLastFive) {
  Machine m;
  win4(m);
  m.w->gamble().gamblestart();
  // Red wins on hearts and diamonds: alternate them to keep the gamble going.
  auto card = [&](int suit) {
    m.rng.push(suit);
    m.w->gamble().betcolour(true);
    ASSERT_TRUE(m.w->controls().pandouble->isVisible());
  };
  for (int n = 1; n <= 5; ++n) {
    // Odd cards draw hearts (picture suit.6) and even ones draw diamonds (suit.8), and red wins on
    // both.
    card(n % 2 ? 1 : 3);
    for (int b = 1; b <= 5; ++b) EXPECT_EQ(m.w->controls().historypic[b]->isVisibleTo(m.w->controls().pandouble), b <= n) << n << " " << b;
    EXPECT_EQ(m.w->controls().historypic[n]->picture(), n % 2 ? "suit.6" : "suit.8");
    EXPECT_EQ(m.w->controls().historypic[n]->pos(), at(500 + 600 * (n - 1), 3960));
  }
  // The sixth card brings the count to 6 and reuses historypic[1], and the row moves to the first
  // ring layout.
  card(3);  // the sixth card
  EXPECT_EQ(m.w->gamble().view().historycount, 6);
  EXPECT_EQ(m.w->controls().historypic[1]->picture(), "suit.8");
  const int ring6[6] = {0, 2760, 360, 960, 1560, 2160};
  for (int b = 1; b <= 5; ++b) EXPECT_EQ(m.w->controls().historypic[b]->pos(), at(ring6[b], 3960)) << b;
  for (int n = 7; n <= 10; ++n) card(1);
  EXPECT_EQ(m.w->controls().historypic[5]->pos(), at(2760, 3960));
  // After card ten the count wraps from 10 back to 6, so card eleven again goes to historypic[1]
  // with the same layout.
  card(3);  // the eleventh card goes to historypic(1) again
  EXPECT_EQ(m.w->gamble().view().historycount, 6);
  EXPECT_EQ(m.w->controls().historypic[1]->picture(), "suit.8");
  for (int b = 1; b <= 5; ++b) EXPECT_EQ(m.w->controls().historypic[b]->pos(), at(ring6[b], 3960)) << b;
  // Eleven red wins double 4 eleven times: 4 << 11 = 8192.
  EXPECT_EQ(m.st().atrisk, 4 << 11);
}

TEST(GambleWindow, TakeWinOfAFreeSpinSeriesIsTheStake) {
  Machine m;
  m.w->spin().insertcredit();
  m.clock.advance(60);
  // The free spin fields are set directly so presstakewin hands over the series' 300; the 20 spin
  // win is then outranked.
  m.st().freespinmode = -1;
  m.st().featurewin = 300;
  m.st().spinwin = 20;
  m.w->freespins().presstakewin();
  ASSERT_EQ(m.st().takenwin, 300);
  ASSERT_TRUE(m.w->controls().doublebutton->isEnabled());
  const std::int32_t bank = m.st().bank, total = m.st().total;
  m.w->gamble().gamblestart();
  EXPECT_EQ(m.w->controls().risklab->text(), "At Risk  300");
  EXPECT_EQ(m.st().takenwin, 0);
  EXPECT_EQ(m.st().bank, bank - 300);
  m.rng.push(3);
  m.w->gamble().betsuit(3);
  // Diamonds (3) drawn on a diamonds bet quadruples 300 to 1200.
  EXPECT_EQ(m.st().atrisk, 1200);
  m.w->gamble().collect();
  // The bank went down 300 at the start and gets 1200 back, a net 900.
  EXPECT_EQ(m.st().bank, bank + 900);
  // The series' wins were counted as they came: only the gain is new.
  EXPECT_EQ(m.st().total, total + 900);
}

TEST(GambleWindow, ADoublingThatWouldOverflowLeavesTheAmount) {
  Machine m;
  win4(m);
  m.w->gamble().gamblestart();
  // Doubling 1,500,000,000 would pass the int32 maximum of 2,147,483,647, so the bet must be
  // refused.
  m.st().atrisk = 1'500'000'000;
  m.rng.push(1);
  m.w->gamble().betcolour(true);
  EXPECT_EQ(m.st().atrisk, 1'500'000'000);
  EXPECT_EQ(m.rng.pending(), 1u) << "the bet is refused before the card is drawn";
  EXPECT_TRUE(m.w->controls().pandouble->isVisible());
}

TEST(GambleWindow, BetsAndTakeWinDuringTheRevealAreIgnored) {
  Machine m;
  win4(m);
  const std::int32_t bank = m.st().bank;
  m.w->gamble().gamblestart();
  // Three suits are queued, but only the first (hearts) may be drawn; the rest show that bets made
  // during the reveal draw no card.
  m.rng.push({1, 4, 4});
  const int draws = m.rng.draws();
  int pressed = 0;
  bool historyearly = false;
  m.clock.onYield = [&] {
    historyearly = historyearly || m.w->controls().historypic[1]->isVisibleTo(m.w->controls().pandouble);
    // The first three yields try a black bet, a spade bet and a collect, all while the reveal
    // runs.
    if (pressed++ < 3) {
      m.w->gamble().betcolour(false);
      m.w->gamble().betsuit(4);
      m.w->gamble().collect();
    }
  };
  m.w->gamble().betcolour(true);
  m.clock.onYield = nullptr;
  // The hook keeps counting after its three presses, so 15 here means exactly one yield for each
  // reveal frame.
  EXPECT_EQ(pressed, 15);  // one yield a reveal frame, no more bets
  EXPECT_FALSE(historyearly);  // the row shows the card only once it is revealed
  EXPECT_TRUE(m.w->controls().historypic[1]->isVisibleTo(m.w->controls().pandouble));
  EXPECT_EQ(m.rng.draws(), draws + 1);
  EXPECT_EQ(m.w->gamble().view().historycount, 1);
  // Only the red bet counted: hearts doubles the 4 to 8, and the ignored collect leaves the bank 4
  // down.
  EXPECT_EQ(m.st().atrisk, 8);
  EXPECT_EQ(m.st().bank, bank - 4);
  EXPECT_TRUE(m.w->controls().pandouble->isVisible());
  EXPECT_FALSE(m.w->gamble().view().deciding);
}

TEST(GambleWindow, NoSpinWhileTheStakeIsOut) {
  Machine m;
  win4(m);
  m.w->gamble().gamblestart();
  // The tick sets spinready back on, so only the open stake can be what blocks the spin.
  m.clock.advance(100);  // the tick turns the ready flag on again
  const int spins = m.spinsrun();
  m.w->spin().pressspin();
  // 32 is the character code of the space key.
  m.w->spin().spacekey(32);
  EXPECT_EQ(m.spinsrun(), spins);
  EXPECT_TRUE(m.w->controls().pandouble->isVisible());
}

namespace {
// Mean lightness 0..1 of what a control shows.
double lightness(QWidget* w) {
  // Averages the HSL lightness of every grabbed pixel; the max with 1 keeps an empty grab from
  // dividing by zero.
  const QImage img = w->grab().toImage();
  double sum = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) sum += QColor(img.pixel(x, y)).lightnessF();
  return sum / std::max(1, img.width() * img.height());
}
std::vector<PictureBox*> betbuttons(Machine& m) {
  // The order here fixes the indices that the test matches against open.
  return {m.w->controls().suitbet[1], m.w->controls().suitbet[2], m.w->controls().suitbet[3], m.w->controls().suitbet[4], m.w->controls().betred, m.w->controls().cancelbet,
          m.w->controls().betblack};
}
}  // namespace

// Each bet button's lightness with the panel open is the baseline. During the reveal and the loss
// pause, each button must be off and at least 0.1 darker.
TEST(GambleWindow, BetButtonsAreOffAndLookDimmedDuringTheRevealAndAfterALoss) {
  Machine m;
  win50(m);
  m.w->gamble().gamblestart();
  std::vector<double> open;
  for (PictureBox* b : betbuttons(m)) {
    EXPECT_TRUE(b->isEnabled());
    open.push_back(lightness(b));
  }
  // During the reveal and during the three seconds after the loss every bet
  // button is off and darker than it was.
  bool sawreveal = false, sawpause = false;
  m.clock.onYield = [&] {
    const bool pause = m.w->controls().risklab->text() == "    No Win  ";
    // Only the first yield of each phase checks the buttons: a yield that shows "No Win" is the
    // pause, and any other is the reveal.
    if ((pause && sawpause) || (!pause && sawreveal)) return;
    (pause ? sawpause : sawreveal) = true;
    const auto buttons = betbuttons(m);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << (pause ? "pause, button " : "reveal, button ") << i);
      EXPECT_FALSE(buttons[i]->isEnabled());
      EXPECT_LT(lightness(buttons[i]), open[i] - 0.1);
    }
  };
  m.rng.push(1);  // hearts: black loses
  m.w->gamble().betcolour(false);
  m.clock.onYield = nullptr;
  EXPECT_TRUE(sawreveal);
  EXPECT_TRUE(sawpause);
  // The next gamble opens with every bet button on again.
  win50(m);
  m.w->gamble().gamblestart();
  for (PictureBox* b : betbuttons(m)) EXPECT_TRUE(b->isEnabled());
}

TEST(GambleWindow, AWonBetTurnsTheBetButtonsBackOn) {
  Machine m;
  win50(m);
  m.w->gamble().gamblestart();
  // After a win the panel stays open, so every bet button must be usable for the next bet.
  m.rng.push(4);  // spades: black wins
  m.w->gamble().betcolour(false);
  for (PictureBox* b : betbuttons(m)) EXPECT_TRUE(b->isEnabled());
}

TEST(GambleWindow, ThePanelCastsAShadowOverTheMachineWhileOpen) {
  Machine m;
  win50(m);
  QWidget* shadow = nullptr;
  // The shadow is picked out among the window's direct children as the DropShadow whose panel is
  // pandouble.
  for (QWidget* c : m.w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* s = dynamic_cast<DropShadow*>(c); s && s->panel() == m.w->controls().pandouble) shadow = c;
  ASSERT_NE(shadow, nullptr);
  EXPECT_FALSE(shadow->isVisible());
  m.w->gamble().gamblestart();
  EXPECT_TRUE(shadow->isVisible());
  // The shadow reaches at least 3 px beyond the panel's bottom-right corner.
  EXPECT_TRUE(shadow->geometry().contains(m.w->controls().pandouble->geometry().bottomRight() + QPoint(3, 3)));
  // Just beneath the panel, above the reels.
  const QList<QObject*> order = m.w->children();
  // Standing just before pandouble in child order, the shadow paints beneath the panel; standing
  // after Picture[4], it paints over that reel.
  EXPECT_EQ(order.indexOf(shadow) + 1, order.indexOf(m.w->controls().pandouble));
  EXPECT_GT(order.indexOf(shadow), order.indexOf(m.w->controls().Picture[4]));
  // Right of the panel, over reel 4, the machine shows darker.
  const QPoint probe = m.w->controls().pandouble->geometry().topRight() + QPoint(3, 150);
  const QColor shaded = m.w->grab(QRect(probe, QSize(1, 1))).toImage().pixelColor(0, 0);
  m.w->gamble().collect();
  EXPECT_FALSE(shadow->isVisible());
  const QColor bare = m.w->grab(QRect(probe, QSize(1, 1))).toImage().pixelColor(0, 0);
  // The shaded pixel must be more than 0.15 darker than the bare one.
  EXPECT_LT(shaded.lightnessF(), bare.lightnessF() - 0.15);
}
