#include "wholereturn.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bonus.h"
#include "outcomes.h"

namespace zarn::sim {

using namespace detail;

// ---- Free-spin series ----

namespace {

// A series is in state (r, m): r free spins still to play at multiplier m.
// Every draw stands with chance 1/N whatever it shows; one that stands with
// three or more scatters is an award (r grows by the spins ball, m becomes the
// multiplier ball, both of 8 equally likely balls), any other counts as
// played (r - 1). Values over the series satisfy
//   X(r, m) = src(r, m) + a X(r - 1, m) + b T(r),   T(r) = mean over the 64
//   ball pairs of X(r + spins, mult),
// for r = 1..kMaxSpins, X(0, m) = 0. Beyond kMaxSpins a state counts as
// kMaxSpins: reaching it takes over 30 awards in one series, a chance far
// below 1e-30.
//
// T does not depend on m, so a source linear in the multiplier,
// src(r, m) = m g(r) + h(r), gives X(r, m) = m Phi(r) + Psi(r) with
//   Phi(r) = g(r) + a Phi(r - 1)                  (a recurrence, Phi(0) = 0)
//   Psi(r) = h(r) + a Psi(r - 1) + b mean over the ball pairs of
//            (mult Phi(r + spins) + Psi(r + spins)),
// the second a banded linear system in Psi alone, solved exactly. Every
// source below is of that form.
constexpr int kMaxSpins = 1200;
constexpr std::array<int, 4> kMults = {2, 3, 5, 10};

struct BallMix {
  // Over the 64 ball pairs: per number of spins, its chance and the mean
  // multiplier it comes with (weighted by the chance).
  std::vector<std::tuple<int, double, double>> spins;
  int most = 0;
  BallMix() {
    std::map<int, std::pair<double, double>> m;
    for (int a = 1; a <= 8; ++a)
      for (int b = 1; b <= 8; ++b) {
        auto& [p, mult] = m[kBallSpins[a]];
        p += 1.0 / 64;
        mult += kBallMultiplier[b] / 64.0;
      }
    for (const auto& [s, pm] : m) spins.emplace_back(s, pm.first, pm.second);
    most = m.rbegin()->first;
  }
};
const BallMix kBalls;

// X(r, m) for r = 0..kMaxSpins as m phi[r] + psi[r].
struct SeriesTable {
  std::vector<double> phi, psi;
  double at(int r, int mi) const { return kMults[mi] * phi[r] + psi[r]; }
  // T(r): the mean over the ball pairs of X(r + spins, mult).
  double ballmean(int r) const {
    double t = 0;
    for (const auto& [s, p, mult] : kBalls.spins) {
      const int to = std::min(r + s, kMaxSpins);
      t += mult * phi[to] + p * psi[to];
    }
    return t;
  }
};

// g, h: the source's parts, indexed by r (index 0 unused).
SeriesTable solveseries(const std::vector<double>& g, const std::vector<double>& h, double a, double b) {
  constexpr int n = kMaxSpins;
  SeriesTable t;
  t.phi.assign(n + 1, 0.0);
  for (int r = 1; r <= n; ++r) t.phi[r] = g[r] + (r > 1 ? a * t.phi[r - 1] : 0.0);
  // Row r of the system in Psi: columns r - 1 to r + most.
  const int upper = kBalls.most;
  const int width = upper + 2;
  std::vector<double> band(static_cast<std::size_t>(n + 1) * width, 0.0), rhs(n + 1, 0.0);
  auto at = [&](int i, int j) -> double& { return band[static_cast<std::size_t>(i) * width + (j - i + 1)]; };
  for (int r = 1; r <= n; ++r) {
    at(r, r) += 1;
    if (r > 1) at(r, r - 1) -= a;
    rhs[r] = h[r];
    for (const auto& [s, p, mult] : kBalls.spins) {
      const int to = std::min(r + s, n);
      at(r, to) -= b * p;
      rhs[r] += b * mult * t.phi[to];
    }
  }
  for (int k = 1; k < n; ++k) {
    const double q = at(k + 1, k) / at(k, k);
    if (q == 0) continue;
    for (int j = k; j <= std::min(n, k + upper); ++j) at(k + 1, j) -= q * at(k, j);
    rhs[k + 1] -= q * rhs[k];
  }
  t.psi.assign(n + 1, 0.0);
  for (int i = n; i >= 1; --i) {
    double v = rhs[i];
    for (int j = i + 1; j <= std::min(n, i + upper); ++j) v -= at(i, j) * t.psi[j];
    t.psi[i] = v / at(i, i);
  }
  return t;
}

// The mean over the first award's 64 ball pairs.
double startmean(const SeriesTable& x) { return x.ballmean(0); }

struct Series {
  double value = 0, unblocked = 0, spins = 0, retriggers = 0, draws = 0;
  double pairweight = 0;  // the most a line blocked from the start can take from a series
};

// blockedshare[L]: chance that line L holds a run when the series starts.
Series series(const Outcomes& o, int N, const std::array<double, kLines + 1>& blockedshare) {
  const double q = static_cast<double>(o.three) / kOutcomes;
  const double mean = static_cast<double>(o.sum) / kOutcomes;
  const std::vector<double> zero(kMaxSpins + 1, 0.0);
  auto constant = [](double v) { return std::vector<double>(kMaxSpins + 1, v); };
  const SeriesTable V = solveseries(constant(mean), zero, 1 - q, q);
  // K: the multipliers summed over the draws that stand.
  const SeriesTable K = solveseries(constant(1), zero, 1 - q, q);
  const SeriesTable played = solveseries(zero, constant(1 - q), 1 - q, q);
  const SeriesTable awards = solveseries(zero, constant(q), 1 - q, q);
  Series s;
  s.unblocked = startmean(V);
  s.spins = startmean(played);
  s.retriggers = startmean(awards);
  s.draws = N * (s.spins + s.retriggers);
  // A balloon pair on line L pays nothing while L holds a run. For each line,
  // H(r, m): the multipliers summed over the draws that stand while L holds a
  // run, from a state where it does not yet. A draw puts a run on L with
  // chance rho (and together with an award with chance tau), voided or not.
  // H's source, (f rho K(r, m) + (tau T_K(r) + (rho - tau) K(r - 1, m)) / N) / D,
  // is linear in the multiplier as K is.
  const double f = static_cast<double>(N - 1) / N;
  std::vector<double> g(kMaxSpins + 1, 0.0), h(kMaxSpins + 1, 0.0);
  double lost = 0;
  for (int L = 1; L <= o.lines; ++L) {
    if (o.pair[L] == 0) continue;
    const double p = static_cast<double>(o.pair[L]) / kOutcomes;
    const double rho = static_cast<double>(o.run[L]) / kOutcomes;
    const double tau = static_cast<double>(o.runtrigger[L]) / kOutcomes;
    const double D = 1 - f * (1 - rho);
    for (int r = 1; r <= kMaxSpins; ++r) {
      g[r] = (f * rho * K.phi[r] + (rho - tau) * K.phi[r - 1] / N) / D;
      h[r] = (f * rho * K.psi[r] + (tau * K.ballmean(r) + (rho - tau) * K.psi[r - 1]) / N) / D;
    }
    const SeriesTable H = solveseries(g, h, (1 - q - rho + tau) / N / D, (q - tau) / N / D);
    const double share = blockedshare[L];
    s.pairweight = std::max(s.pairweight, linepay(balloon, 2) * p * startmean(K));
    lost += linepay(balloon, 2) * p * (share * startmean(K) + (1 - share) * startmean(H));
  }
  s.value = s.unblocked - lost;
  return s;
}

}  // namespace

WholeReturn ParSheet::wholereturn(int lines, int bet, int machinepay, const Meters* meters) const {
  WholeReturn w;
  const Outcomes& o = outcomesfor(lines);
  w.lines = o.lines;
  w.bet = bet;
  w.machinepay = std::clamp(machinepay, 1, 5);
  w.totalbet = w.lines * w.bet;
  for (const ExactFigures& f : exact())
    if (f.lines == w.lines) w.base = f;
  const PaidChain& chain = paidspin(*chains_, o, w.machinepay);
  const PaidSpin& ps = chain.spin;
  w.base_rtp = ps.win / w.lines;
  w.p_series = ps.three;
  std::array<double, kLines + 1> share{};
  for (int L = 1; L <= kLines; ++L) share[L] = ps.three > 0 ? ps.triggerblocked[L] / ps.three : 0;
  const Series s = series(o, w.machinepay, share);
  w.series_value = s.value * w.bet;
  w.series_value_unblocked = s.unblocked * w.bet;
  w.series_free_spins = s.spins;
  w.series_retriggers = s.retriggers;
  w.series_draws = s.draws;
  w.free_spins_rtp = w.p_series * w.series_value / w.totalbet;

  // Per paid spin: presses are paid spins or jackpot times, 109 to 1.
  w.longrun = longrunmeters();
  w.jackpot_prize = jackpotprize(w.totalbet, w.longrun);
  w.jackpot_per_press = w.jackpot_prize / 110;
  w.jackpot_rtp = w.jackpot_prize / 109 / w.totalbet;
  w.total_rtp = w.base_rtp + w.free_spins_rtp + w.jackpot_rtp;
  if (meters) {
    w.meters_given = true;
    w.given = *meters;
    w.jackpot_prize_given = jackpotprize(w.totalbet, w.given);
    w.jackpot_per_press_given = w.jackpot_prize_given / 110;
    w.jackpot_rtp_given = w.jackpot_prize_given / 109 / w.totalbet;
    w.total_rtp_given = w.base_rtp + w.free_spins_rtp + w.jackpot_rtp_given;
  }
  // What the pruned redraw chains may change: the base game, the chance of a
  // series and the lines it starts with blocked.
  double tb = 0;
  for (int L = 1; L <= kLines; ++L) tb += chain.error.triggerblocked[L];
  w.error_bound = (chain.error.win + chain.error.three * s.unblocked + tb * s.pairweight) / w.lines;
  return w;
}

WholeReturn wholereturn(int lines, int bet, int machinepay, const Meters* meters) {
  return defaultsheet().wholereturn(lines, bet, machinepay, meters);
}

std::vector<std::pair<std::string, double>> allfigures(const ParSheet& sheet) {
  std::vector<std::pair<std::string, double>> out;
  for (const ExactFigures& f : sheet.exact()) {
    const std::string at = std::to_string(f.lines) + " lines/";
    const std::pair<const char*, double> base[] = {{"rtp", f.rtp}, {"hit frequency", f.hit_frequency},
                                                   {"two scatters", f.p_two_scatters},
                                                   {"free spins", f.p_free_spins}, {"sd", f.sd},
                                                   {"error bound", f.error_bound}};
    for (const auto& [name, v] : base) out.emplace_back(at + name, v);
    for (int m = 1; m <= 5; ++m) {
      const PayoutFigures& p = f.payout[m];
      const std::string pay = at + "pay " + std::to_string(m) + "/";
      const std::pair<const char*, double> figures[] = {
          {"rtp", p.rtp}, {"hit frequency", p.hit_frequency}, {"two scatters", p.p_two_scatters},
          {"free spins", p.p_free_spins}, {"draws", p.draws}, {"model", p.rtp_without_carryover}};
      for (const auto& [name, v] : figures) out.emplace_back(pay + name, v);
    }
  }
  for (const int lines : kLineSettings)
    for (int m = 1; m <= 5; ++m) {
      const WholeReturn w = sheet.wholereturn(lines, 1, m);
      const std::string at = "whole " + std::to_string(lines) + "x1 pay " + std::to_string(m) + "/";
      const std::pair<const char*, double> figures[] = {
          {"base rtp", w.base_rtp}, {"series chance", w.p_series}, {"series value", w.series_value},
          {"series value without carry-over", w.series_value_unblocked}, {"series free spins", w.series_free_spins},
          {"series retriggers", w.series_retriggers}, {"series draws", w.series_draws},
          {"free-spin rtp", w.free_spins_rtp}, {"total rtp", w.total_rtp}, {"error bound", w.error_bound}};
      for (const auto& [name, v] : figures) out.emplace_back(at + name, v);
    }
  return out;
}

}  // namespace zarn::sim
