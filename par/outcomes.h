// What the exact solver and the whole return share: the outcomes of the
// base game counted once per process, and the redraw chains of the paid spin.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "exact.h"
#include "slotmachine.h"

namespace zarn::sim::detail {

constexpr int kSettings = static_cast<int>(kLineSettings.size());
constexpr double kOutcomes = 22.0 * 22 * 22 * 22 * 22;

inline std::uint32_t linesmask(int lines) { return lines >= kLines ? 0x3FFFFFEu : ((2u << lines) - 2u); }

// What the exact figures need of one line setting (one coin a line). Every
// draw is one of the 22^5 outcomes, equally likely. Two sets of lines decide
// how an outcome meets the carry-over: its runs (lines paying three or more,
// which a voided draw leaves in linecount) and its balloon pairs (lines paying
// two balloons, which a run left by an earlier draw of the spin blocks). Both
// sets depend on reels 1 to 3 only.
struct Outcomes {
  int lines = 0;
  // Counts over all outcomes.
  long long sum = 0;       // of the win with nothing blocked
  long double sumsq = 0;
  long long hits = 0, two = 0, three = 0;
  long long runless = 0;   // no run
  // Runs: set -> outcomes, for every non-empty set.
  std::vector<std::pair<std::uint32_t, long long>> runsets;
  // Outcomes without a run and with fewer than two scatters (they pay only
  // balloon pairs, if any): pair set -> outcomes.
  std::vector<std::pair<std::uint32_t, long long>> paironly;
  // Per line: outcomes with a balloon pair, with a run, with a run and three
  // or more scatters.
  std::array<long long, kLines + 1> pair{}, run{}, runtrigger{};
};

// Every line setting's outcomes, counted on first use.
const std::array<Outcomes, kSettings>& outcomes();
const Outcomes& outcomesfor(int lines);

// One draw with the lines of `blocked` holding a run from an earlier draw.
// runsets: the outcomes' run sets as the chain sees them (see PaidChain).
struct DrawUnder {
  double mean = 0;        // win, coins at one coin a line
  double nowin = 0;       // chance it pays nothing
  double runsinside = 0;  // chance of a run that leaves the blocked set as it is
};DrawUnder drawunder(const Outcomes& o, const std::vector<std::pair<std::uint32_t, long long>>& runsets,
                    std::uint32_t blocked);

// What a paid spin yields per paid spin (or, from a chain state, per visit).
struct PaidSpin {
  double win = 0;  // coins at one coin a line
  double hits = 0, two = 0, three = 0, draws = 0;
  std::array<double, kLines + 1> triggerblocked{};  // a series starts with line L holding a run
  void add(const PaidSpin& o, double w) {
    win += w * o.win;
    hits += w * o.hits;
    two += w * o.two;
    three += w * o.three;
    draws += w * o.draws;
    for (int L = 1; L <= kLines; ++L) triggerblocked[L] += w * o.triggerblocked[L];
  }
};

// A paid spin under payout setting N, as a chain over the set B of lines that
// earlier draws of the spin left with a run (only lines that can show a
// balloon pair count). From B a draw either pays nothing and stands, or pays
// and stands with chance 1/N, or is voided and the next draw starts from B
// plus its runs. Sets only grow, so the states are taken in order of their
// size, and staying in the same set is summed as a geometric series.
//
// Transitions whose chance falls below kPrune are closed off with bounds: every
// figure but triggerblocked falls as B grows (a blocked pair turns a win into
// a loss that stands), so from B it lies between its value were B to stay as
// it is and its value with every line blocked. The midpoint is taken and half
// the gap kept as the error.
constexpr double kPrune = 1e-10;

struct PaidChain {
  PaidSpin spin;
  PaidSpin error;  // bounds on what the pruned chains may add or lack
};

}  // namespace zarn::sim::detail

namespace zarn::sim {

// Every line setting and payout setting, solved.
struct ParSheet::Chains {
  std::array<std::array<detail::PaidChain, 6>, detail::kSettings> c;
};

namespace detail {
const PaidChain& paidspin(const ParSheet::Chains& ch, const Outcomes& o, int N);
// The sheet solved once with the default options, for exact() and wholereturn().
const ParSheet& defaultsheet();
}  // namespace detail

}  // namespace zarn::sim
