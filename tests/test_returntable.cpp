// The table of theoretical returns the game carries, held against the exact
// solver (zarnsim exact --lines L --bet B --machinepay M).
#include <gtest/gtest.h>

#include "returntable.h"
#include "parsheet.h"

using namespace zarn;

TEST(ReturnTable, EverySettingOnceAndAFewAgainstTheSolver) {
  // 5 line settings x 6 bets x 5 payout settings, each once.
  EXPECT_EQ(theoreticalreturns().size(), 150u);
  for (const TheoreticalReturn& r : theoreticalreturns())
    EXPECT_EQ(theoreticalreturn(r.lines, r.bet, r.machinepay), &r) << r.lines << "x" << r.bet << " pay " << r.machinepay;
  EXPECT_EQ(theoreticalreturn(7, 1, 3), nullptr);
  EXPECT_EQ(theoreticalreturn(25, 4, 3), nullptr);
  EXPECT_EQ(theoreticalreturn(25, 1, 6), nullptr);

  const struct { int lines, bet, pay; } settings[] = {{25, 1, 3}, {25, 20, 5}, {1, 1, 2}, {10, 5, 4}, {15, 3, 1}};
  for (const auto& s : settings) {
    const TheoreticalReturn* r = theoreticalreturn(s.lines, s.bet, s.pay);
    ASSERT_NE(r, nullptr);
    const sim::WholeReturn w = sim::wholereturn(s.lines, s.bet, s.pay);
    EXPECT_NEAR(r->basegame, w.base_rtp, 1e-9) << s.lines << "x" << s.bet << " pay " << s.pay;
    EXPECT_NEAR(r->freespins, w.free_spins_rtp, 1e-9);
    EXPECT_NEAR(r->jackpot, w.jackpot_rtp, 1e-9);
    EXPECT_NEAR(r->total, w.total_rtp, 1e-9);
    EXPECT_NEAR(r->total, r->basegame + r->freespins + r->jackpot, 1e-9);
  }
  // The figure of the issue: 25 lines at one coin, payout 3, about 1010%.
  EXPECT_NEAR(theoreticalreturn(25, 1, 3)->total, 10.1050789, 1e-6);
}

// The returns the options window shows stay as they were: every entry of the
// table, in its order, summed part by part and weighted by its place.
TEST(ReturnTable, EveryReturnAsBefore) {
  double base = 0, free = 0, jackpot = 0, total = 0, weighted = 0;
  int place = 0;
  for (const TheoreticalReturn& r : theoreticalreturns()) {
    base += r.basegame;
    free += r.freespins;
    jackpot += r.jackpot;
    total += r.total;
    weighted += ++place * r.total;
  }
  EXPECT_NEAR(base, 70.3504641928561, 1e-9);
  EXPECT_NEAR(free, 71.34246849539407, 1e-9);
  EXPECT_NEAR(jackpot, 3525.1574923545368, 1e-8);
  EXPECT_NEAR(total, 3666.85042504512, 1e-8);
  EXPECT_NEAR(weighted, 98948.52338139652, 1e-6);
  const TheoreticalReturn& first = theoreticalreturns().front();
  EXPECT_EQ(first.lines, 1);
  EXPECT_EQ(first.bet, 1);
  EXPECT_EQ(first.machinepay, 1);
}
