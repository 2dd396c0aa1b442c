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
    EXPECT_DOUBLE_EQ(f.payout[1].hit_frequency, f.hit_frequency);
    EXPECT_DOUBLE_EQ(f.payout[1].draws, 1);
    EXPECT_LT(f.error_bound, 2e-5);
    for (int m = 2; m <= 5; ++m) {
      EXPECT_LT(f.rtp_by_machinepay[m], f.rtp_by_machinepay[m - 1]);
      // The carry-over only ever blocks wins.
      EXPECT_LT(f.payout[m].rtp, f.payout[m].rtp_without_carryover) << f.lines << " lines, payout " << m;
      EXPECT_GT(f.payout[m].draws, f.payout[m - 1].draws);
    }
  }
  // The scatter probabilities do not depend on the lines played.
  EXPECT_DOUBLE_EQ(exactfor(1).p_free_spins, exactfor(25).p_free_spins);
}

namespace {
// Every outcome evaluated by the engine with linecount preset: sums of the
// win, of winning outcomes, and of winning outcomes that leave a run of three
// or more on line 1.
struct Sweep {
  long long win = 0, wins = 0, runwins = 0, n = 0;
};
Sweep sweep(int lines, std::uint32_t blocked) {
  Sweep w;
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
            for (int L = 1; L <= kLines; ++L) s.linecount[L] = (blocked >> L & 1) ? 3 : 0;
            evaluatespin(s, none);
            w.win += s.spinwin;
            w.wins += s.spinwin > 0;
            w.runwins += s.spinwin > 0 && s.linecount[1] >= 3 && !(blocked >> 1 & 1);
            ++w.n;
          }
  return w;
}
}  // namespace

// The tables behind the carry-over against the engine itself: a draw with
// some lines already holding a run pays no balloon pair there.
TEST(Exact, BlockedDrawAgreesWithTheEngine) {
  const std::uint32_t blocked = (1u << 1) | (1u << 4) | (1u << 8) | (1u << 19) | (1u << 23);
  const Sweep w = sweep(25, blocked);
  const sim::BlockedDraw d = sim::blockeddraw(25, blocked);
  const double n = static_cast<double>(w.n);
  EXPECT_NEAR(d.mean_win, static_cast<double>(w.win) / n, 1e-12);
  EXPECT_NEAR(d.p_nowin, 1 - static_cast<double>(w.wins) / n, 1e-12);
  // Blocking lowers the win, and something is blocked.
  EXPECT_LT(d.mean_win, sim::blockeddraw(25, 0).mean_win - 0.01);
}

// On one line the paid spin has two states, line 1 free or holding a run from
// a voided draw: worked out here from the engine's own evaluations.
TEST(Exact, OneLineCarryOverFromTheEngine) {
  const Sweep free = sweep(1, 0), held = sweep(1, 1u << 1);
  const double n = static_cast<double>(free.n);
  for (int N = 2; N <= 5; ++N) {
    const double f = (N - 1.0) / N;
    // From the held state every winning draw is voided back into it.
    const double vheld = static_cast<double>(held.win) / n / N / (1 - f * static_cast<double>(held.wins) / n);
    // From the free state a voided win moves to the held state when it left a run.
    const double stay = static_cast<double>(free.wins - free.runwins) / n;
    const double vfree =
        (static_cast<double>(free.win) / n / N + f * static_cast<double>(free.runwins) / n * vheld) / (1 - f * stay);
    EXPECT_NEAR(exactfor(1).payout[N].rtp, vfree, 1e-12) << "payout " << N;
  }
}

TEST(Exact, JackpotTimeAndTotal) {
  const sim::Meters m = sim::longrunmeters();
  // 1744 paid spins since the last grand or major on average, 872 since the last minor.
  EXPECT_NEAR(m.grand, 200000 + 50 * 1744, 1e-6);
  EXPECT_NEAR(m.major, 20000 + 30 * 1744, 1e-6);
  EXPECT_NEAR(m.minor, 2000 + 20 * 872, 1e-6);
  const sim::Meters floors{200000, 20000, 2000};
  const sim::WholeReturn w = sim::wholereturn(25, 20, 3, &floors);
  EXPECT_EQ(w.totalbet, 500);
  // (6 x 10 + 4 x 20 + 2 x 30) x 500 / 16 + (200000 + 20000 + 2 x 2000) / 16.
  EXPECT_NEAR(w.jackpot_prize_given, 6250 + 14000, 1e-9);
  EXPECT_NEAR(w.jackpot_per_press_given, w.jackpot_prize_given / 110, 1e-9);
  EXPECT_NEAR(w.total_rtp, w.base_rtp + w.free_spins_rtp + w.jackpot_rtp, 1e-12);
  EXPECT_NEAR(w.jackpot_rtp, w.jackpot_prize / 109 / 500, 1e-12);
  // Free spins do not depend on the bet but their value in coins does.
  const sim::WholeReturn one = sim::wholereturn(25, 1, 3);
  EXPECT_NEAR(w.series_value, 20 * one.series_value, 1e-9 * w.series_value);
  EXPECT_NEAR(w.free_spins_rtp, one.free_spins_rtp, 1e-12);
  EXPECT_EQ(w.base_rtp, exactfor(25).payout[3].rtp);
  // The carry-over costs a series something; voided draws block more lines.
  EXPECT_LT(one.series_value, one.series_value_unblocked);
  EXPECT_LT(sim::wholereturn(25, 1, 5).series_value, sim::wholereturn(25, 1, 1).series_value);
  // Without awards inside, a series would last 10.625 spins on average.
  EXPECT_GT(one.series_free_spins, 10.625);
  EXPECT_NEAR(one.series_draws, 3 * (one.series_free_spins + one.series_retriggers), 1e-9);
}

// The headless machine against the exact figures (fixed seeds, no clock stir:
// repeatable): the base game at every payout setting, the free-spin series and
// the jackpot-time prize. Each figure within three standard errors of the
// measurement, as the test makes some forty comparisons.
TEST(Play, AgreesWithTheExactFigures) {
  const struct { int lines; int bet; int machinepay; std::uint64_t seed; } runs[] = {
      {25, 1, 1, 11}, {1, 2, 1, 12}, {10, 5, 1, 13}, {25, 1, 5, 14},
      {1, 2, 2, 16}, {10, 5, 3, 17}, {15, 1, 4, 15}};
  for (const auto& r : runs) {
    sim::PlayConfig cfg;
    cfg.spins = 3000000;
    cfg.lines = r.lines;
    cfg.bet = r.bet;
    cfg.machinepay = r.machinepay;
    cfg.seed = r.seed;
    cfg.stir = false;
    cfg.threads = 2;
    cfg.chunk = 1000000;
    const auto p = sim::play(cfg);
    const sim::WholeReturn w = sim::wholereturn(r.lines, r.bet, r.machinepay);
    const auto& e = w.base.payout[r.machinepay];
    const std::string where = std::to_string(r.lines) + " lines, payout " + std::to_string(r.machinepay);
    constexpr double k = 3 / 1.96;  // ci95 to three standard errors
    EXPECT_NEAR(p.base.rtp, e.rtp, k * p.base.ci95) << where;
    const double n = static_cast<double>(p.spins);
    EXPECT_NEAR(p.hit_frequency, e.hit_frequency, 3 * std::sqrt(e.hit_frequency * (1 - e.hit_frequency) / n)) << where;
    EXPECT_NEAR(p.p_free_spins, e.p_free_spins, 3 * std::sqrt(e.p_free_spins * (1 - e.p_free_spins) / n)) << where;
    EXPECT_NEAR(p.series_value.rtp, w.series_value, k * p.series_value.ci95) << where;
    EXPECT_NEAR(p.free_spins_share.rtp, w.free_spins_rtp, k * p.free_spins_share.ci95) << where;
    EXPECT_NEAR(p.jackpot_prize.rtp, w.jackpot_prize, k * p.jackpot_prize.ci95) << where;
    EXPECT_NEAR(p.total.rtp, w.total_rtp, k * p.total.ci95) << where;
  }
}

// Chunks have streams of their own: without the stir the result for a seed is
// the same on one thread as on two.
TEST(Play, SameResultOnOneAndTwoThreads) {
  sim::PlayConfig cfg;
  cfg.spins = 1000000;
  cfg.chunk = 150000;
  cfg.lines = 10;
  cfg.bet = 3;
  cfg.machinepay = 3;
  cfg.seed = 5;
  cfg.stir = false;
  cfg.threads = 1;
  const auto a = sim::play(cfg);
  cfg.threads = 2;
  const auto b = sim::play(cfg);
  EXPECT_EQ(a.chunks, 7);
  EXPECT_EQ(a.spins, 1000000);
  EXPECT_EQ(b.threads, 2);
  EXPECT_EQ(a.presses, b.presses);
  EXPECT_EQ(a.draws, b.draws);
  EXPECT_EQ(a.free_spins, b.free_spins);
  EXPECT_EQ(a.base_win + a.free_win + a.jackpot_win, b.base_win + b.free_win + b.jackpot_win);
  EXPECT_EQ(a.total.rtp, b.total.rtp);
  EXPECT_EQ(a.total.ci95, b.total.ci95);
  EXPECT_EQ(a.series_value.rtp, b.series_value.rtp);
  EXPECT_EQ(a.state.bank, b.state.bank);
  // Another seed plays otherwise.
  cfg.seed = 6;
  EXPECT_NE(sim::play(cfg).draws, a.draws);
  // Money is conserved across the chunks.
  EXPECT_EQ(a.bank_end + a.withdrawn, a.bank_start + a.inserted - a.wagered + a.base_win + a.free_win + a.jackpot_win);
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
