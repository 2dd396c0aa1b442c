#include <gtest/gtest.h>

#include <cmath>

#include "simulate.h"
#include "slotmachine.h"

using namespace zarn;

namespace {
const std::vector<sim::ExactFigures>& exactfigures() {
  static const auto figures = sim::exact();
  return figures;
}
const sim::ExactFigures& exactfor(int lines) {
  for (const auto& f : exactfigures())
    if (f.lines == lines) return f;
  throw std::runtime_error("no such line setting");
}
}  // namespace

// The fast enumeration against the machine's own evaluation of every outcome.
TEST(Exact, AgreesWithTheEngineOnEveryCombination) {
  for (int lines : {1, 25}) {
    long long sum = 0, hits = 0, two = 0, three = 0, n = 0;
    MachineState s;
    s.lines = static_cast<std::int16_t>(lines);
    s.betperline = 1;
    s.machinepay = 1;
    s.bank = 1000000000;
    ScriptedRandom none;
    for (int a = 1; a <= kStops; ++a)
      for (int b = 1; b <= kStops; ++b)
        for (int c = 1; c <= kStops; ++c)
          for (int d = 1; d <= kStops; ++d)
            for (int e = 1; e <= kStops; ++e) {
              setreels(s, {a, b, c, d, e});
              s.linecount.fill(0);
              evaluatespin(s, none);
              sum += s.spinwin;
              hits += s.spinwin > 0;
              two += s.scattercount == 2;
              three += s.scattercount >= 3;
              ++n;
            }
    const auto& f = exactfor(lines);
    const double N = static_cast<double>(n);
    EXPECT_NEAR(f.rtp, static_cast<double>(sum) / N / lines, 1e-12) << lines;
    EXPECT_NEAR(f.hit_frequency, static_cast<double>(hits) / N, 1e-12) << lines;
    EXPECT_NEAR(f.p_two_scatters, static_cast<double>(two) / N, 1e-12);
    EXPECT_NEAR(f.p_free_spins, static_cast<double>(three) / N, 1e-12);
  }
}

TEST(Exact, FiguresAreConsistent) {
  for (const auto& f : exactfigures()) {
    EXPECT_GT(f.rtp, 0.3);
    EXPECT_LT(f.rtp, 2.0);
    EXPECT_GT(f.hit_frequency, 0);
    EXPECT_LT(f.hit_frequency, 1);
    EXPECT_GT(f.sd, 0);
    EXPECT_DOUBLE_EQ(f.rtp_by_machinepay[1], f.rtp);
    for (int m = 2; m <= 5; ++m) EXPECT_LT(f.rtp_by_machinepay[m], f.rtp_by_machinepay[m - 1]);
  }
  // The scatter probabilities do not depend on the lines played.
  EXPECT_DOUBLE_EQ(exactfor(1).p_free_spins, exactfor(25).p_free_spins);
}

// The headless machine's base game against the exact figures, within the
// measured 95% confidence interval (fixed seeds, no clock stir: repeatable).
TEST(Play, BaseGameAgreesWithTheEnumeration) {
  const struct { int lines; int bet; int machinepay; std::uint64_t seed; } runs[] = {
      {25, 1, 1, 11}, {1, 2, 1, 12}, {10, 5, 1, 13}, {25, 1, 5, 14}};
  for (const auto& r : runs) {
    sim::PlayConfig cfg;
    cfg.spins = 3000000;
    cfg.lines = r.lines;
    cfg.bet = r.bet;
    cfg.machinepay = r.machinepay;
    cfg.seed = r.seed;
    cfg.stir = false;
    const auto p = sim::play(cfg);
    const auto& e = exactfor(r.lines);
    const double want = e.rtp_by_machinepay[r.machinepay];
    EXPECT_NEAR(p.base.rtp, want, p.base.ci95) << r.lines << " lines, payout " << r.machinepay;
    if (r.machinepay == 1) {
      const double n = static_cast<double>(p.spins);
      const double hitsd = std::sqrt(e.hit_frequency * (1 - e.hit_frequency) / n);
      EXPECT_NEAR(p.hit_frequency, e.hit_frequency, 4 * hitsd);
      const double fssd = std::sqrt(e.p_free_spins * (1 - e.p_free_spins) / n);
      EXPECT_NEAR(p.p_free_spins, e.p_free_spins, 4 * fssd);
    }
  }
}

// Money is conserved over a million paid spins with free spins and jackpot
// time, and the statistics of the record agree.
TEST(Play, MoneyIsConservedAndStatisticsAgree) {
  sim::PlayConfig cfg;
  cfg.spins = 1000000;
  cfg.lines = 25;
  cfg.bet = 1;
  cfg.machinepay = 4;
  cfg.seed = 99;
  const auto p = sim::play(cfg);
  EXPECT_EQ(p.spins, 1000000);
  EXPECT_GT(p.features, 100);
  EXPECT_GT(p.jackpot_times, 5000);
  EXPECT_EQ(p.bank_end + p.withdrawn,
            p.bank_start + p.inserted - p.wagered + p.base_win + p.free_win + p.jackpot_win);
  EXPECT_EQ(p.state.bank, p.bank_end);
  EXPECT_EQ(p.state.wager, p.wagered);
  EXPECT_EQ(p.state.games, p.spins);
  EXPECT_EQ(p.state.total, p.base_win + p.free_win);
  EXPECT_EQ(p.state.amountinvested, p.inserted);
  EXPECT_EQ(p.state.howmanyspins, p.awards);
  EXPECT_EQ(p.state.freespinmode, 0);
  EXPECT_EQ(p.state.featurewin, 0);
  EXPECT_GE(p.state.grand, kGrandFloor);
}
