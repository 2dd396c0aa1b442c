// The table of theoretical returns the game carries, held against the exact
// solver (zarnsim exact --lines L --bet B --machinepay M).
#include <gtest/gtest.h>

#include "returntable.h"
#include "simulate.h"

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
