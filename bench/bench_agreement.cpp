// The exact par sheet beside long runs of the headless machine: for 25 lines
// and 1 line at one coin, payout settings 1 and 5, every exact figure next to
// the measured one and its 95% interval, as Markdown table rows.
//
//   bench_agreement [spins per run, default 1e9] [threads, default all] [first run 1..4]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "parsheet.h"

namespace {

// The deviation column is the gap in standard deviations: ci is a 95% half-width, so ci / 1.96 is
// one sd. For example, exact 0.950000, measured 0.951000 and ci 0.002000 give sd 0.00102 and 0.98.
// A zero interval prints 0. Each row is flushed so rows appear as runs finish.
void row(const char* setting, const char* figure, double exact, double measured, double ci, const char* fmt) {
  const double z = ci > 0 ? std::fabs(measured - exact) / (ci / 1.96) : 0;
  char e[64], m[64], c[64];
  std::snprintf(e, sizeof e, fmt, exact);
  std::snprintf(m, sizeof m, fmt, measured);
  std::snprintf(c, sizeof c, fmt, ci);
  std::printf("| %s | %s | %s | %s ± %s | %.2f |\n", setting, figure, e, m, c, z);
  std::fflush(stdout);
}

// Normal-approximation half-width for a proportion p over n trials. For example, p 0.25 and n 1e6
// give 1.96 · sqrt(0.1875 / 1e6) ≈ 0.000849. It is 0 when n is not positive.
double binomialci(double p, long long n) { return n > 0 ? 1.96 * std::sqrt(p * (1 - p) / static_cast<double>(n)) : 0; }

}  // namespace

int main(int argc, char** argv) {
  // atof accepts forms like "1e9", and the result is then truncated to a whole count.
  const long long spins = argc > 1 ? static_cast<long long>(std::atof(argv[1])) : 1000000000LL;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 0;
  const int first = argc > 3 ? std::atoi(argv[3]) : 1;
  const struct { int lines, bet, machinepay; } runs[] = {{25, 1, 1}, {25, 1, 5}, {1, 1, 1}, {1, 1, 5}};
  std::printf("| setting | figure | exact | measured ± 95%% | deviation in sd |\n|---|---|---|---|---|\n");
  std::fflush(stdout);
  int number = 0;
  for (const auto& r : runs) {
    // Runs are numbered from 1 in table order, and runs before first are skipped: first = 3 plays
    // only the two 1-line settings.
    if (++number < first) continue;
    const zarn::sim::WholeReturn w = zarn::sim::wholereturn(r.lines, r.bet, r.machinepay);
    zarn::sim::PlayConfig cfg;
    cfg.spins = spins;
    cfg.lines = r.lines;
    cfg.bet = r.bet;
    cfg.machinepay = r.machinepay;
    // Every run uses the same seed.
    cfg.seed = 20261213;
    cfg.stir = false;
    cfg.threads = threads;
    const auto t0 = std::chrono::steady_clock::now();
    // Progress goes to standard error behind a carriage return, so it rewrites one line and stays
    // out of the table on standard output. The time left is the remaining spins divided by the
    // current rate, or 0 before any rate exists.
    const auto f = zarn::sim::play(cfg, [&](long long done) {
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const double rate = s > 0 ? static_cast<double>(done) / s : 0;
      std::fprintf(stderr, "\r%d lines, payout %d: %lld / %lld spins, %.2f M/s, about %.0f s left   ", r.lines,
                   r.machinepay, done, spins, rate / 1e6, rate > 0 ? static_cast<double>(spins - done) / rate : 0);
    });
    std::fprintf(stderr, "\n%d lines, payout %d: %lld spins in %.1f s on %d threads (%.2f M spins/s)\n", r.lines,
                 r.machinepay, f.spins, f.seconds, f.threads, f.spins_per_second / 1e6);
    char setting[64];
    std::snprintf(setting, sizeof setting, "%d x %d, payout %d", r.lines, r.bet, r.machinepay);
    // The exact hit frequency comes from the entry for this run's payout setting.
    const auto& p = w.base.payout[r.machinepay];
    row(setting, "base game return", w.base_rtp, f.base.rtp, f.base.ci95, "%.6f");
    row(setting, "hit frequency", p.hit_frequency, f.hit_frequency, binomialci(f.hit_frequency, f.spins), "%.6f");
    row(setting, "series per paid spin", w.p_series, f.p_free_spins, binomialci(f.p_free_spins, f.spins), "%.7f");
    row(setting, "series value, coins", w.series_value, f.series_value.rtp, f.series_value.ci95, "%.3f");
    row(setting, "free-spin return", w.free_spins_rtp, f.free_spins_share.rtp, f.free_spins_share.ci95, "%.5f");
    row(setting, "jackpot-time prize, coins", w.jackpot_prize, f.jackpot_prize.rtp, f.jackpot_prize.ci95, "%.1f");
    row(setting, "jackpot-time return", w.jackpot_rtp, f.jackpot.rtp, f.jackpot.ci95, "%.4f");
    row(setting, "total return", w.total_rtp, f.total.rtp, f.total.ci95, "%.4f");
    std::printf("| %s | paid spins, time | %lld | %.1f s, %d threads | |\n", setting, f.spins, f.seconds, f.threads);
    std::fflush(stdout);
  }
  return 0;
}
