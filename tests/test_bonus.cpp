/*
 * Tests the bonus features: the chase stop step and time for each ball, drawing and redrawing a
 * spins-and-multiplier award, the star chase round the sixteen board cells, and the prize each
 * cell pays. ScriptedRandom hands out fixed draws in order, so each expected cell or award follows
 * from the script. MachineState is the state decideprize reads and payjackpot then changes, and
 * each case calls them in that order.
 */
#include <gtest/gtest.h>

#include "bonus.h"

using namespace zarn;

TEST(Chase, SpinsStopStepsAndTimes) {
  // Expected stop steps are odd and two apart from ball to ball, wrapping after sixteen steps.
  // With 20 steps, ball 3 stops first at 21. Each time in the table is 2.5 s² + 97.5 s for step s:
  // 21 gives 1102.5 + 2047.5 = 3150.
  const int steps[] = {0, 33, 35, 21, 23, 25, 27, 29, 31};
  const int times[] = {0, 5940, 6475, 3150, 3565, 4000, 4455, 4930, 5425};
  for (int ball = 1; ball <= 8; ++ball) {
    EXPECT_EQ(chasestopstep(ball, 20), steps[ball]) << ball;
    EXPECT_EQ(chasetime(steps[ball]), times[ball]) << ball;
  }
}

TEST(Chase, MultiplierStopStepsAndTimes) {
  // With 40 steps the first ball reached is ball 5 at 41, and balls 1 to 4 come a lap later.
  const int steps[] = {0, 49, 51, 53, 55, 41, 43, 45, 47};
  const int times[] = {0, 10780, 11475, 12190, 12925, 8200, 8815, 9450, 10105};
  for (int ball = 1; ball <= 8; ++ball) {
    EXPECT_EQ(chasestopstep(ball, 40), steps[ball]) << ball;
    EXPECT_EQ(chasetime(steps[ball]), times[ball]) << ball;
  }
}

TEST(Award, DrawsSpinsThenMultiplierAndRejectKeepsTheMultiplier) {
  // The three values are taken in order: the spins, the multiplier, then the redrawn spins.
  ScriptedRandom rng{3, 5, 1};
  Award a = drawaward(rng);
  EXPECT_EQ(a.bonusspins, 10);
  EXPECT_EQ(a.multiplier, 5);
  redrawspins(a, rng);
  EXPECT_EQ(a.bonusspins, 30);
  EXPECT_EQ(a.multiplier, 5);
  MachineState s;
  s.freespinsawarded = 10;
  s.freespinsplayed = 3;
  acceptaward(s, a);
  // 10 awarded less 3 played leaves 7. Accepting adds the award's 30, making 37.
  EXPECT_EQ(s.freespinsawarded - s.freespinsplayed, 37);
  EXPECT_EQ(s.multiplier, 5);
}

TEST(Board, StartCellSixteenGoesToCellOneFirst) {
  // Starting on cell 16, the first tick wraps round to cell 1 at the fast interval.
  ScriptedRandom rng{16};
  StarChase star;
  star.start(rng);
  const auto t = star.tick(rng);
  EXPECT_EQ(t.cell, 1);
  EXPECT_EQ(t.interval, 100);
  EXPECT_FALSE(t.stopped);
}

TEST(Board, FastLapsThenSlowingLap) {
  // Start on 5: cells 6..16, then 1..16, then the slowing lap to the drawn cell.
  ScriptedRandom rng{5, 4};
  StarChase star;
  star.start(rng);
  std::vector<int> cells;
  std::vector<int> intervals;
  for (;;) {
    const auto t = star.tick(rng);
    cells.push_back(t.cell);
    intervals.push_back(t.interval);
    if (t.stopped) break;
  }
  // 11 cells for 6..16, one full lap of 16, then 4 slowing cells ending on the drawn cell.
  ASSERT_EQ(cells.size(), 11u + 16u + 4u);
  EXPECT_EQ(cells[0], 6);
  EXPECT_EQ(cells[10], 16);
  EXPECT_EQ(cells[11], 1);
  EXPECT_EQ(cells[26], 16);
  EXPECT_EQ(cells.back(), 4);
  EXPECT_EQ(intervals[26], 100);
  // Slowing: 100, 200, 300, 400 ms: cell k is reached 50 k (k - 1) ms after the fast laps.
  EXPECT_EQ((std::vector<int>(intervals.begin() + 27, intervals.end())), (std::vector<int>{100, 200, 300, 400}));
  // The second scripted value, 4, is the cell the chase stops on.
  EXPECT_EQ(star.jackpotcell, 4);
}

TEST(Board, DrawnCellOneStopsInTheTickThatEndsTheFastLaps) {
  // A drawn cell of 1 needs no slowing lap.
  ScriptedRandom rng{1, 1};
  StarChase star;
  star.start(rng);
  int ticks = 0;
  StarChase::Tick t{};
  do {
    t = star.tick(rng);
    ++ticks;
  } while (!t.stopped);
  EXPECT_EQ(ticks, 15 + 16 + 1);  // 2..16, 1..16, then the same tick as cell 17 stops on 1
  EXPECT_EQ(t.cell, 1);
}

TEST(Board, Prizes) {
  MachineState s;
  s.lines = 25;
  s.betperline = 20;
  s.bank = 1000;
  // 25 lines at 20 make a total bet of 500, so these prizes are 10, 20 and 30 times the bet.
  const struct { int cell; std::int32_t prize; } cases[] = {{2, 5000}, {1, 10000}, {8, 15000}, {16, 15000}, {15, 10000}};
  for (const auto& c : cases) {
    EXPECT_EQ(decideprize(s, c.cell), c.prize) << c.cell;
    EXPECT_EQ(betprizetext(c.cell, c.prize).substr(0, 12), std::string(boardcells[c.cell].label) + "  = ");
  }
  // A bet multiple adds to the credit only.
  decideprize(s, 2);
  payjackpot(s, 2);
  // 1000 plus the 5000 prize. A bet-multiple prize is not booked in jackpotbank.
  EXPECT_EQ(s.bank, 6000);
  EXPECT_EQ(s.jackpotbank, 0);
}

TEST(Board, GrandIsPaidAndResetToItsFloor) {
  MachineState s;
  s.grand = 215350;
  s.bank = 100;
  EXPECT_EQ(decideprize(s, 4), 215350);
  EXPECT_EQ(s.grandwon, 1);
  payjackpot(s, 4);
  // 100 plus the 215350 grand. The meter then goes back to its floor of 200000.
  EXPECT_EQ(s.bank, 215450);
  EXPECT_EQ(s.jackpotbank, 215350);
  EXPECT_EQ(s.grand, 200000);
  // Member pointers let one loop check each meter's won counter, value and floor.
  const struct { int cell; std::int16_t MachineState::*won; std::int32_t MachineState::*meter; std::int32_t floor; } meters[] = {
      {13, &MachineState::majorwon, &MachineState::major, 20000},
      {6, &MachineState::minorwon, &MachineState::minor, 2000},
      {11, &MachineState::minorwon, &MachineState::minor, 2000}};
  for (const auto& m : meters) {
    // Setting the meter 777 above its floor makes both the prize and the reset to the floor
    // visible.
    s.*m.meter = m.floor + 777;
    const std::int16_t before = s.*m.won;
    EXPECT_EQ(decideprize(s, m.cell), m.floor + 777);
    payjackpot(s, m.cell);
    EXPECT_EQ(s.*m.won, before + 1);
    EXPECT_EQ(s.*m.meter, m.floor);
  }
}
