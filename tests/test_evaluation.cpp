/*
 * Tests evaluatespin and settlespin. Covered here are line and scatter pays, the payout test that
 * machinepay and a scripted keepdraw use to keep or void an outcome, free-spin multipliers,
 * jackpot meter growth, win bands and the decided record. The helpers build state with 100000
 * credit, draw the given stops, and queue extra values for the payout test. Calls run in order:
 * drawreels, then evaluatespin, then settlespin, with takewin paying out a finished free-spin
 * series.
 */
#include <gtest/gtest.h>

#include "slotmachine.h"

using namespace zarn;

namespace {

// Defaulting machinepay to 1 means no payout-test value is drawn, as
// MachinepayOneNeverDrawsTheTest shows.
MachineState machine(int lines, int betperline, int machinepay = 1) {
  MachineState s;
  s.lines = static_cast<std::int16_t>(lines);
  s.betperline = static_cast<std::int16_t>(betperline);
  s.machinepay = static_cast<std::int16_t>(machinepay);
  s.bank = 100000;
  return s;
}

// Draws the given stops and evaluates once; extra scripted draws follow.
Outcome spin(MachineState& s, std::array<int, 5> stops, std::initializer_list<int> after = {}) {
  ScriptedRandom rng;
  for (int k : stops) rng.push(k);
  // Values queued after the five stops are left for evaluatespin's payout test.
  rng.push(after);
  drawreels(s, rng);
  return evaluatespin(s, rng);
}

}  // namespace

TEST(Evaluation, PaysFromThePayTable) {
  const struct {
    std::array<int, 5> stops;
    int lines, bet;
    std::int32_t win;
    int line1count;
    int scatters;
  } cases[] = {
      {{3, 4, 2, 1, 1}, 1, 2, 4, 2, 0},      // balloon, balloon: two of a kind
      {{21, 20, 16, 1, 18}, 1, 2, 600, 3, 0}, // ship x3, the fifth ship does not count
      {{21, 1, 10, 10, 18}, 1, 2, 3000, 5, 0}, // ship, wild, wild, wild, ship
      {{1, 1, 10, 10, 1}, 1, 2, 40, 4, 0},    // J, wild, wild, wild
      {{10, 7, 4, 1, 1}, 25, 1, 125, 0, 3},   // three scatters pay 5 x total bet
      {{10, 7, 4, 1, 1}, 1, 5, 25, 0, 3},
      {{10, 7, 4, 5, 7}, 10, 2, 400, 0, 5},   // five scatters pay 20 x total bet
      {{10, 6, 1, 1, 1}, 25, 1, 0, 0, 1},
  };
  // Line wins scale with the bet per line: the ship triple pays 300 per coin, so 600 at bet 2.
  // Scatters scale with the total bet: 25 × 1 × 5 = 125 and 10 × 2 × 20 = 400. A single scatter
  // pays nothing.
  for (const auto& c : cases) {
    MachineState s = machine(c.lines, c.bet);
    ASSERT_EQ(spin(s, c.stops), Outcome::kept);
    EXPECT_EQ(s.spinwin, c.win) << c.stops[0] << "," << c.stops[1];
    EXPECT_EQ(s.linecount[1], c.line1count);
    EXPECT_EQ(s.lineresult[1], c.line1count ? 1 : 0);
    EXPECT_EQ(s.scattercount, c.scatters);
    // countstep is 1 only when the spin won something.
    EXPECT_EQ(s.countstep, c.win > 0 ? 1 : 0);
  }
}

TEST(Evaluation, OnlyPlayedLinesPay) {
  // Line 2 (top row) of stops 3,3,3,3,3 shows K, K, Q...: nothing; line 9 shows
  // balloon, balloon (two of a kind).
  MachineState five = machine(5, 1);
  spin(five, {3, 3, 3, 3, 3});
  EXPECT_EQ(five.lineresult[9], 0);
  MachineState ten = machine(10, 1);
  spin(ten, {3, 3, 3, 3, 3});
  EXPECT_EQ(ten.lineresult[9], 9);
  EXPECT_EQ(ten.linecount[9], 2);
  EXPECT_EQ(ten.spinwin - five.spinwin, 2);
}

TEST(Evaluation, BalloonPairNeedsNoLongerRunOnTheLine) {
  MachineState s = machine(1, 2);
  s.linecount[1] = 3;  // the line paid three earlier in the series or a voided draw
  // A balloon pair does not pay while linecount on the line is above 2. With nothing paid,
  // linecount is not reset.
  spin(s, {3, 4, 2, 1, 1});
  EXPECT_EQ(s.spinwin, 0);
  EXPECT_EQ(s.lineresult[1], 0);
  EXPECT_EQ(s.linecount[1], 3);
  s.linecount[1] = 2;
  spin(s, {3, 4, 2, 1, 1});
  EXPECT_EQ(s.spinwin, 4);
}

TEST(Evaluation, PaidSpinTakesTheBetAndBooksStatistics) {
  MachineState s = machine(1, 2);
  s.total = 10;
  spin(s, {21, 20, 16, 1, 18});
  EXPECT_EQ(s.bank, 100000 - 2);
  EXPECT_EQ(s.wager, 2);
  EXPECT_EQ(s.games, 1);
  // total adds the win to what it held: 10 + 600.
  EXPECT_EQ(s.total, 610);
  EXPECT_EQ(s.multiplier, 1);
  EXPECT_EQ(s.featurewin, 0);
}

TEST(PayoutTest, LosingPaidSpinIsNeverRedrawn) {
  MachineState s = machine(25, 1, 5);
  // With machinepay 5, a scripted 3 still keeps a losing paid spin.
  EXPECT_EQ(spin(s, {10, 6, 1, 1, 1}, {3}), Outcome::kept);
  EXPECT_EQ(s.games, 1);
  EXPECT_EQ(s.bank, 100000 - 25);
  EXPECT_EQ(s.wager, 25);
}

TEST(PayoutTest, VoidedWinLeavesTheRecordAsItWas) {
  MachineState s = machine(1, 2, 5);
  s.wager = 1000;
  s.total = 700;
  s.games = 9;
  const MachineState before = s;
  // Drawing 2 against machinepay 5 voids this 600 win. Nothing is booked and the scatter and win
  // fields are cleared.
  EXPECT_EQ(spin(s, {21, 20, 16, 1, 18}, {2}), Outcome::voided);
  EXPECT_EQ(s.bank, before.bank);
  EXPECT_EQ(s.wager, before.wager);
  EXPECT_EQ(s.games, before.games);
  EXPECT_EQ(s.total, before.total);
  EXPECT_EQ(s.grand, before.grand);
  EXPECT_EQ(s.spinwin, 0);
  EXPECT_EQ(s.scattercount, 0);
}

TEST(PayoutTest, KeptWinWithKeepdrawOne) {
  MachineState s = machine(1, 2, 5);
  // Drawing 1 keeps the win and is stored in keepdraw.
  EXPECT_EQ(spin(s, {21, 20, 16, 1, 18}, {1}), Outcome::kept);
  EXPECT_EQ(s.spinwin, 600);
  EXPECT_EQ(s.keepdraw, 1);
}

TEST(PayoutTest, MachinepayOneNeverDrawsTheTest) {
  MachineState s = machine(1, 2, 1);
  ScriptedRandom rng{21, 20, 16, 1, 18};
  drawreels(s, rng);
  EXPECT_EQ(evaluatespin(s, rng), Outcome::kept);
  // Only the five stops are drawn.
  EXPECT_EQ(rng.draws(), 5);
}

TEST(PayoutTest, RedrawLoopsUntilAnOutcomeStands) {
  MachineState s = machine(1, 2, 5);
  // A win voided twice, then a losing outcome that stands.
  ScriptedRandom rng{21, 20, 16, 1, 18, 4, 21, 1, 10, 10, 18, 5, 10, 6, 1, 1, 1, 2};
  int prepared = 0;
  // Three draws are made, with the callback run before each. The 4 and the 5 void the two wins,
  // and the 2 lets the losing draw stand.
  EXPECT_EQ(drawuntilkept(s, rng, [&] { ++prepared; }), 3);
  EXPECT_EQ(prepared, 3);
  EXPECT_EQ(rng.pending(), 0u);
  EXPECT_EQ(s.spinwin, 0);
  EXPECT_EQ(s.games, 1);
  EXPECT_EQ(s.bank, 100000 - 2);
  // linecount 5 comes from the five-long run of the voided second draw and is not cleared.
  EXPECT_EQ(s.linecount[1], 5);  // kept from the voided draws
}

TEST(FreeSpins, WinIsMultipliedAndGoesToTheFeature) {
  MachineState s = machine(1, 2, 4);
  s.freespinmode = -1;
  s.multiplier = 3;
  s.featurewin = 100;
  s.freespinsawarded = 10;
  EXPECT_EQ(spin(s, {1, 1, 10, 10, 1}, {1}), Outcome::kept);
  // The 40 for J and three wilds at bet 2, multiplied by 3. It goes to featurewin (100 + 120), not
  // to the credit.
  EXPECT_EQ(s.spinwin, 120);
  EXPECT_EQ(s.total, 120);
  EXPECT_EQ(s.featurewin, 220);
  EXPECT_EQ(s.bank, 100000);
  EXPECT_EQ(s.wager, 0);
  EXPECT_EQ(s.games, 0);
  EXPECT_EQ(s.grand, kGrandFloor);  // no meter growth in free spins
}

TEST(FreeSpins, EveryOutcomeFacesThePayoutTest) {
  MachineState s = machine(25, 1, 4);
  s.freespinmode = -1;
  s.multiplier = 2;
  s.featurewin = 50;
  // At machinepay 4, a free spin is voided by 3 even when it loses, and by 4 when it wins.
  EXPECT_EQ(spin(s, {10, 6, 1, 1, 1}, {3}), Outcome::voided);  // a losing free spin is redrawn too
  EXPECT_EQ(s.featurewin, 50);
  EXPECT_EQ(s.total, 0);
  EXPECT_EQ(spin(s, {1, 1, 10, 10, 1}, {4}), Outcome::voided);
  EXPECT_EQ(s.featurewin, 50);
  EXPECT_EQ(s.total, 0);
}

TEST(Meters, GrowOnKeptPaidSpinsOnly) {
  MachineState s = machine(1, 1, 5);
  s.grand = 0;
  s.major = 25000;
  s.minor = 1999;
  spin(s, {10, 6, 1, 1, 1}, {2});
  // A meter below its floor is set to the floor, not grown: 0 becomes 200000 and 1999 becomes
  // 2000. Major, already above its floor, grows by 30 at bet 1.
  EXPECT_EQ(s.grand, 200000);
  EXPECT_EQ(s.major, 25030);
  EXPECT_EQ(s.minor, 2000);
  spin(s, {10, 6, 1, 1, 1}, {2});
  // From its floor, grand grows 50 and minor 20 per coin.
  EXPECT_EQ(s.grand, 200050);
  EXPECT_EQ(s.minor, 2020);
  spin(s, {21, 20, 16, 1, 18}, {3});  // voided: no growth
  EXPECT_EQ(s.grand, 200050);
}

TEST(WinBands, PauseAndSound) {
  // Each band is checked at both of its edges. Sound 117 appears in three separate bands.
  const struct { std::int32_t win; int pause; int sound; } bands[] = {
      {0, 10, 0},      {1, 10, 105},    {10, 10, 105},   {11, 10, 112},   {21, 10, 112},   {22, 15, 117},
      {30, 15, 117},   {31, 15, 114},   {40, 15, 114},   {41, 15, 115},   {50, 15, 115},   {51, 15, 117},
      {100, 15, 117},  {101, 20, 118},  {120, 20, 118},  {121, 20, 119},  {150, 20, 119},  {151, 20, 120},
      {200, 20, 120},  {201, 20, 117},  {300, 20, 117},  {301, 30, 122},  {450, 30, 122},  {451, 10, 123},
      {600, 10, 123},  {601, 35, 126},  {750, 35, 126},  {751, 35, 124},  {2000, 35, 124}, {2001, 120, 140},
      {1000000, 120, 140},
  };
  for (const auto& b : bands) {
    EXPECT_EQ(winband(b.win).autopause, b.pause) << b.win;
    EXPECT_EQ(winband(b.win).sound, b.sound) << b.win;
  }
}

TEST(Settlement, PaidWinGoesToTheCredit) {
  MachineState s = machine(1, 2);
  spin(s, {21, 20, 16, 1, 18});
  // A 600 win falls in the 451–600 band: sound 123 and pause 10.
  const Settlement st = settlespin(s);
  EXPECT_EQ(s.bank, 100000 - 2 + 600);
  EXPECT_EQ(st.winsound, 123);
  EXPECT_EQ(s.autopause, 10);
  EXPECT_TRUE(st.lineflash);
  EXPECT_TRUE(st.wincounter);
  EXPECT_TRUE(st.gambleoffered);
  EXPECT_FALSE(st.wildanimation);
  EXPECT_FALSE(st.nowin);
}

TEST(Settlement, WildAnimationAndNoGambleUnderAutoplay) {
  MachineState s = machine(1, 2);
  s.autoplay = 10;
  // Wilds on reels two to four start the wild animation. Autoplay withholds the gamble.
  spin(s, {21, 1, 10, 10, 18});
  const Settlement st = settlespin(s);
  EXPECT_TRUE(st.wildanimation);
  EXPECT_FALSE(st.gambleoffered);
}

TEST(Settlement, NoWin) {
  MachineState s = machine(25, 1);
  spin(s, {10, 6, 1, 1, 1});
  const Settlement st = settlespin(s);
  EXPECT_TRUE(st.nowin);
  EXPECT_FALSE(st.wincounter);
  EXPECT_FALSE(st.lineflash);
  EXPECT_EQ(st.winsound, 0);
  EXPECT_EQ(s.bank, 100000 - 25);
}

TEST(Settlement, TwoScattersStartTheirAnimation) {
  MachineState s = machine(25, 1);
  spin(s, {10, 7, 3, 3, 3});
  ASSERT_EQ(s.scattercount, 2);
  EXPECT_TRUE(settlespin(s).twoscatters);
}

TEST(Settlement, ThreeScattersStartFreeSpinsAndHoldThePaidWin) {
  MachineState s = machine(25, 1);
  // The 125 scatter win waits in featurewin. The credit loses only the 25 bet.
  spin(s, {10, 7, 4, 1, 1});
  const Settlement st = settlespin(s);
  EXPECT_TRUE(st.freespinswon);
  EXPECT_EQ(s.freespinmode, -1);
  EXPECT_EQ(s.howmanyspins, 1);
  EXPECT_EQ(s.featurewin, 125);
  EXPECT_EQ(s.bank, 100000 - 25);  // the win waits for take win
  EXPECT_FALSE(s.spinready);
  EXPECT_FALSE(st.wincounter);
}

TEST(Settlement, FreeSpinSeriesCountsAndCompletes) {
  MachineState s = machine(1, 2, 1);
  s.freespinmode = -1;
  s.freespinsawarded = 2;
  s.multiplier = 2;
  // The first free spin loses but still counts as played, leaving 2 − 1 = 1.
  spin(s, {10, 6, 1, 1, 1});
  Settlement st = settlespin(s);
  EXPECT_EQ(s.freespinsplayed, 1);
  EXPECT_TRUE(st.wincounter);
  EXPECT_FALSE(st.seriescomplete);
  EXPECT_EQ(spinslefttext(s), "Freespins Remaining  1 All wins X  2");
  // J and three wilds pay 40 × 2 = 80, which ends the series of two.
  spin(s, {1, 1, 10, 10, 1});
  st = settlespin(s);
  EXPECT_TRUE(st.seriescomplete);
  EXPECT_EQ(s.freespinmode, 0);
  EXPECT_EQ(s.featurewin, 80);
  EXPECT_EQ(st.winsound, 0);  // free spins play no win sound

  // takewin moves the feature win to the credit and resets the series counters.
  takewin(s);
  EXPECT_EQ(s.bank, 100000 + 80);
  EXPECT_EQ(s.takenwin, 80);
  EXPECT_EQ(s.featurewin, 0);
  EXPECT_EQ(s.freespinsawarded, 0);
  EXPECT_EQ(s.freespinsplayed, 0);
}

TEST(Settlement, RetriggerIsNotCountedAsPlayed) {
  MachineState s = machine(25, 1, 1);
  s.freespinmode = -1;
  s.freespinsawarded = 10;
  s.freespinsplayed = 3;
  s.featurewin = 30;
  s.multiplier = 2;
  // A retrigger pays 125 × 2 = 250 and does not use up a spin.
  spin(s, {10, 7, 4, 1, 1});
  const Settlement st = settlespin(s);
  EXPECT_TRUE(st.freespinswon);
  EXPECT_EQ(s.freespinsplayed, 3);
  EXPECT_EQ(s.featurewin, 30 + 250);  // added once, by the evaluation
  EXPECT_EQ(s.howmanyspins, 1);
}

// What is stored before the reels turn: the spin settled, counted once its
// reels are seen to stop.
TEST(Settlement, TheDecidedRecordIsTheSettledSpinCountedWhenShown) {
  struct Case {
    const char* what;
    bool freespin;
    int lines, betperline;
    std::array<int, kReels> stops;
    bool series;  // three scatters
  };
  const Case cases[] = {
      {"a paid win", false, 1, 2, {21, 20, 16, 1, 18}, false},
      {"a paid spin that wins free spins", false, 25, 2, {10, 7, 4, 1, 1}, true},
      {"a free spin", true, 1, 2, {21, 20, 16, 1, 18}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MachineState s;
    s.bank = 10000;
    s.games = 7;
    s.howmanyspins = 2;
    s.machinepay = 1;
    s.lines = static_cast<std::int16_t>(c.lines);
    s.betperline = static_cast<std::int16_t>(c.betperline);
    if (c.freespin) {
      s.freespinmode = -1;
      s.freespinsawarded = 10;
      s.freespinsplayed = 3;
      s.multiplier = 2;
    }
    setreels(s, c.stops);
    ScriptedRandom rng{1};
    ASSERT_EQ(evaluatespin(s, rng), Outcome::kept);
    const MachineState decided = s;
    MachineState settled = s;
    settlespin(settled);
    // decidedrecord already holds the settled credit and feature fields. spindecided is -1 for a
    // paid spin and -2 for a free one, and games and howmanyspins wait.
    MachineState r = decidedrecord(decided);
    EXPECT_EQ(r.spindecided, c.freespin ? -2 : -1);
    EXPECT_EQ(r.bank, settled.bank);
    EXPECT_EQ(r.featurewin, settled.featurewin);
    EXPECT_EQ(r.freespinmode, settled.freespinmode);
    EXPECT_EQ(r.awardpending, settled.awardpending);
    EXPECT_EQ(r.freespinsplayed, settled.freespinsplayed);
    EXPECT_EQ(r.games, 7);  // not counted yet
    EXPECT_EQ(r.howmanyspins, 2);
    // decidedshown applies the pending counts and clears spindecided. A free spin adds no game.
    decidedshown(r);
    EXPECT_EQ(r.spindecided, 0);
    EXPECT_EQ(r.games, settled.games);
    EXPECT_EQ(r.howmanyspins, settled.howmanyspins);
    EXPECT_EQ(r.howmanyspins, c.series ? 3 : 2);
    EXPECT_EQ(r.games, c.freespin ? 7 : 8);
    // Once spindecided is 0, a repeated call changes nothing.
    decidedshown(r);  // once only
    EXPECT_EQ(r.games, c.freespin ? 7 : 8);
  }
}
