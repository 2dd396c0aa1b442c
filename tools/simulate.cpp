#include "simulate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <thread>
#include <unordered_map>

#include "bonus.h"

namespace zarn::sim {

namespace {

struct Tables {
  // sym[r][k][L]: what line L crosses on reel r at stop k.
  Symbol sym[kReels + 1][kStops + 1][kLines + 1];
  int scatter[kReels + 1][kStops + 1];
  Tables() {
    for (int r = 1; r <= kReels; ++r)
      for (int k = 1; k <= kStops; ++k) {
        scatter[r][k] = 0;
        for (int row = 0; row < kRows; ++row)
          if (strips[r][k + row] == sunset) scatter[r][k] = 1;
        for (int L = 1; L <= kLines; ++L) sym[r][k][L] = strips[r][k + paylines[L][r]];
      }
  }
};

inline bool matches(Symbol shown, Symbol s) { return shown == s || shown == island; }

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

const std::array<Outcomes, kSettings>& outcomes() {
  static const std::array<Outcomes, kSettings> all = [] {
    static const Tables t;
    std::array<Outcomes, kSettings> o;
    std::array<std::unordered_map<std::uint32_t, long long>, kSettings> runsets, paironly;
    for (int j = 0; j < kSettings; ++j) o[j].lines = kLineSettings[j];

    struct Open {
      int line;
      Symbol s;
    };
    for (int k1 = 1; k1 <= kStops; ++k1)
      for (int k2 = 1; k2 <= kStops; ++k2)
        for (int k3 = 1; k3 <= kStops; ++k3) {
          long long fixed[kSettings] = {};
          Open open[kLines];
          int nopen = 0;
          std::uint32_t runs = 0, pairs = 0;
          for (int L = 1; L <= kLines; ++L) {
            const Symbol s1 = t.sym[1][k1][L];
            if (s1 >= kPayingSymbols) continue;
            if (!matches(t.sym[2][k2][L], s1)) continue;
            if (!matches(t.sym[3][k3][L], s1)) {
              if (s1 == balloon) {
                pairs |= 1u << L;
                for (int j = 0; j < kSettings; ++j)
                  if (L <= kLineSettings[j]) fixed[j] += linepay(balloon, 2);
              }
              continue;
            }
            runs |= 1u << L;
            open[nopen++] = {L, s1};
          }
          const int sc123 = t.scatter[1][k1] + t.scatter[2][k2] + t.scatter[3][k3];
          long long below2 = 0, triggers = 0;
          for (int k4 = 1; k4 <= kStops; ++k4)
            for (int k5 = 1; k5 <= kStops; ++k5) {
              long long pay[kSettings];
              for (int j = 0; j < kSettings; ++j) pay[j] = fixed[j];
              for (int i = 0; i < nopen; ++i) {
                const Open& op = open[i];
                int run = 3;
                if (matches(t.sym[4][k4][op.line], op.s)) {
                  run = 4;
                  if (matches(t.sym[5][k5][op.line], op.s)) run = 5;
                }
                const long long p = linepay(op.s, run);
                for (int j = 0; j < kSettings; ++j)
                  if (op.line <= kLineSettings[j]) pay[j] += p;
              }
              const int sc = sc123 + t.scatter[4][k4] + t.scatter[5][k5];
              const int factor = scatterfactor(sc);
              if (sc < 2) ++below2;
              if (sc >= 3) ++triggers;
              for (int j = 0; j < kSettings; ++j) {
                Outcomes& a = o[j];
                const long long w = pay[j] + static_cast<long long>(factor) * kLineSettings[j];
                a.sum += w;
                a.sumsq += static_cast<long double>(w) * static_cast<long double>(w);
                if (w > 0) ++a.hits;
                if (sc == 2) ++a.two;
                if (sc >= 3) ++a.three;
              }
            }
          constexpr long long kTail = kStops * kStops;  // outcomes of reels 4 and 5
          for (int j = 0; j < kSettings; ++j) {
            Outcomes& a = o[j];
            const std::uint32_t played = linesmask(kLineSettings[j]);
            const std::uint32_t r = runs & played, p = pairs & played;
            if (r != 0) {
              runsets[j][r] += kTail;
            } else {
              a.runless += kTail;
              paironly[j][p] += below2;
            }
            for (std::uint32_t b = r; b != 0; b &= b - 1) {
              const int L = std::countr_zero(b);
              a.run[L] += kTail;
              a.runtrigger[L] += triggers;
            }
            for (std::uint32_t b = p; b != 0; b &= b - 1) a.pair[std::countr_zero(b)] += kTail;
          }
        }
    for (int j = 0; j < kSettings; ++j) {
      o[j].runsets.assign(runsets[j].begin(), runsets[j].end());
      std::sort(o[j].runsets.begin(), o[j].runsets.end());
      o[j].paironly.assign(paironly[j].begin(), paironly[j].end());
      std::sort(o[j].paironly.begin(), o[j].paironly.end());
    }
    return o;
  }();
  return all;
}

const Outcomes& outcomesfor(int lines) {
  for (const Outcomes& o : outcomes())
    if (o.lines == lines) return o;
  return outcomes().back();
}

// One draw with the lines of `blocked` holding a run from an earlier draw.
// runsets: the outcomes' run sets as the chain sees them (see PaidChain).
struct DrawUnder {
  double mean = 0;        // win, coins at one coin a line
  double nowin = 0;       // chance it pays nothing
  double runsinside = 0;  // chance of a run that leaves the blocked set as it is
};
DrawUnder drawunder(const Outcomes& o, const std::vector<std::pair<std::uint32_t, long long>>& runsets,
                    std::uint32_t blocked) {
  DrawUnder d;
  double lost = 0;
  for (std::uint32_t b = blocked; b != 0; b &= b - 1) lost += static_cast<double>(o.pair[std::countr_zero(b)]);
  d.mean = (static_cast<double>(o.sum) - linepay(balloon, 2) * lost) / kOutcomes;
  long long z = 0;
  for (const auto& [p, n] : o.paironly)
    if ((p & ~blocked) == 0) z += n;
  d.nowin = static_cast<double>(z) / kOutcomes;
  long long inside = 0;
  for (const auto& [r, n] : runsets)
    if ((r & ~blocked) == 0) inside += n;
  d.runsinside = static_cast<double>(inside) / kOutcomes;
  return d;
}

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

// The chains as first written: every state tries every run set, in hash
// maps. Kept as the reference the faster solver is measured against.
class ReferenceChainSolver {
 public:
  ReferenceChainSolver(const Outcomes& o, int N) : o_(o), N_(N), f_(static_cast<double>(N - 1) / N) {
    for (int L = 1; L <= kLines; ++L)
      if (o.pair[L] != 0) pairlines_ |= 1u << L;
    std::unordered_map<std::uint32_t, long long> merged;
    for (const auto& [r, n] : o.runsets) merged[r & pairlines_] += n;
    runsets_.assign(merged.begin(), merged.end());
    std::sort(runsets_.begin(), runsets_.end());
    runless_ = static_cast<double>(o.runless) / kOutcomes;
    pthree_ = static_cast<double>(o.three) / kOutcomes;
    ptwo_ = static_cast<double>(o.two) / kOutcomes;
  }

  PaidChain solve() {
    PaidChain c;
    const PaidSpin all = stay(pairlines_);
    std::array<std::unordered_map<std::uint32_t, double>, kLines + 1> level;
    level[0][0] = 1.0;
    for (int size = 0; size <= kLines; ++size) {
      // In order of the sets, so the sums do not depend on the hash order.
      std::vector<std::pair<std::uint32_t, double>> states(level[size].begin(), level[size].end());
      std::sort(states.begin(), states.end());
      for (const auto& [B, inflow] : states) {
        const DrawUnder d = drawunder(o_, runsets_, B);
        // A winning draw whose runs are all in B is voided back into B.
        const double visits = inflow / (1 - f_ * (d.runsinside + runless_ - d.nowin));
        c.spin.add(once(B, d), visits);
        if (f_ == 0) continue;
        double pruned = 0;
        for (const auto& [r, n] : runsets_) {
          if ((r & ~B) == 0) continue;
          const std::uint32_t next = B | r;
          const double w = visits * f_ * static_cast<double>(n) / kOutcomes;
          if (w < kPrune) pruned += w;
          else level[std::popcount(next)][next] += w;
        }
        if (pruned == 0) continue;
        // From a set beyond B the figures lie between their values with
        // every line blocked and their values from B were B to stay as it is.
        const PaidSpin up = stay(B, d);
        PaidSpin mid, gap;
        mid.add(up, 0.5);
        mid.add(all, 0.5);
        gap.add(up, 0.5);
        gap.add(all, -0.5);
        gap.triggerblocked.fill(pthree_);  // not monotone: its whole range
        c.spin.add(mid, pruned);
        c.error.add(gap, pruned);
      }
    }
    return c;
  }

 private:
  // One draw from B: what it yields when it stands (1/N of the visits).
  PaidSpin once(std::uint32_t B, const DrawUnder& d) const {
    PaidSpin p;
    p.draws = 1;
    p.win = d.mean / N_;
    p.hits = (1 - d.nowin) / N_;
    p.two = ptwo_ / N_;
    p.three = pthree_ / N_;
    for (int L = 1; L <= kLines; ++L)
      p.triggerblocked[L] = ((B >> L & 1) ? pthree_ : static_cast<double>(o_.runtrigger[L]) / kOutcomes) / N_;
    return p;
  }
  // The figures from B were B never to grow.
  PaidSpin stay(std::uint32_t B) const { return stay(B, drawunder(o_, runsets_, B)); }
  PaidSpin stay(std::uint32_t B, const DrawUnder& d) const {
    PaidSpin p;
    p.add(once(B, d), 1 / (1 - f_ * (1 - d.nowin)));
    return p;
  }

  const Outcomes& o_;
  const int N_;
  const double f_;
  std::uint32_t pairlines_ = 0;
  std::vector<std::pair<std::uint32_t, long long>> runsets_;
  double runless_ = 0, pthree_ = 0, ptwo_ = 0;
};

// The same chains solved faster, with the same figures. The run sets are
// taken in falling order of their count, so the transitions of a state stop at
// the first one below kPrune and the pruned chance is the rest of the counts,
// summed as integers. The states live in open-addressing tables, one per set
// size. Several payout settings are solved in one pass over the union of
// their states: what a draw from B yields does not depend on the setting, and
// every setting keeps its own inflow, in the same order of states as alone,
// so the figures of a setting do not depend on which others share its pass.
class FastChainSolver {
 public:
  FastChainSolver(const Outcomes& o, std::uint32_t payouts) : o_(o), payouts_(payouts) {
    for (int L = 1; L <= kLines; ++L)
      if (o.pair[L] != 0) pairlines_ |= 1u << L;
    std::unordered_map<std::uint32_t, long long> merged;
    for (const auto& [r, n] : o.runsets) merged[r & pairlines_] += n;
    runsets_.assign(merged.begin(), merged.end());
    std::sort(runsets_.begin(), runsets_.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    for (const auto& [r, n] : runsets_) {
      runkeys_.push_back(r);
      runcounts_.push_back(n);
    }
    after_.assign(runsets_.size() + 1, 0);
    for (std::size_t i = runsets_.size(); i-- > 0;) after_[i] = after_[i + 1] + runsets_[i].second;
    runless_ = static_cast<double>(o.runless) / kOutcomes;
    pthree_ = static_cast<double>(o.three) / kOutcomes;
    ptwo_ = static_cast<double>(o.two) / kOutcomes;
  }

  // Solves the payout settings of the mask (bit N for setting N).
  std::array<PaidChain, 6> solve() {
    std::array<PaidChain, 6> c;
    std::array<PaidSpin, 6> all;
    std::vector<int> payouts;  // the settings solved, in the order of their values
    const DrawUnder dall = draw(pairlines_, nullptr);
    for (int N = 1; N <= 5; ++N)
      if (payouts_ >> N & 1) {
        payouts.push_back(N);
        all[N] = stay(pairlines_, dall, N);
      }
    const int width = static_cast<int>(payouts.size());
    std::vector<std::vector<std::uint64_t>> spare;
    std::array<SetTable, kLines + 1> level;
    for (SetTable& t : level) t.init(static_cast<std::size_t>(width), &spare);
    std::fill_n(level[0].at(0), width, 1.0);  // the empty set, where every setting starts
    std::vector<std::uint32_t> sets;
    std::vector<double> inflows;
    std::vector<std::pair<std::size_t, std::uint32_t>> nexts(runsets_.size());
    for (int size = 0; size <= kLines; ++size) {
      // In order of the sets, as the reference solver takes them.
      level[size].take(sets, inflows);
      for (std::size_t s = 0; s < sets.size(); ++s) {
        const std::uint32_t B = sets[s];
        long long inside = 0;
        const DrawUnder d = draw(B, &inside);
        // Per setting: the steps of the chain from B, and where its run sets
        // fall below the prune level (counts fall, so the rest do too).
        std::array<double, 6> step{};
        std::array<std::size_t, 6> stop{};
        std::size_t last = 0;
        for (int k = 0; k < width; ++k) {
          const double inflow = inflows[s * width + k];
          if (inflow == 0) continue;
          const int N = payouts[k];
          const double f = static_cast<double>(N - 1) / N;
          const double visits = inflow / (1 - f * (d.runsinside + runless_ - d.nowin));
          c[N].spin.add(once(B, d, N), visits);
          step[k] = visits * f;
          stop[k] = static_cast<std::size_t>(
              std::partition_point(runcounts_.begin(), runcounts_.end(),
                                   [&](long long n) { return !(step[k] * static_cast<double>(n) / kOutcomes < kPrune); }) -
              runcounts_.begin());
          last = std::max(last, stop[k]);
        }
        // The transitions above the prune level, largest first: their slots
        // are fetched ahead, then the chances added.
        std::array<long long, 6> insidetaken{};
        std::size_t nnext = 0;
        for (std::size_t i = 0; i < last; ++i) {
          const std::uint32_t r = runkeys_[i];
          if ((r & ~B) == 0) {
            for (int k = 0; k < width; ++k)
              if (i < stop[k]) insidetaken[k] += runcounts_[i];
            continue;
          }
          const std::uint32_t next = B | r;
          level[std::popcount(next)].prefetch(next);
          nexts[nnext++] = {i, next};
        }
        for (std::size_t t = 0; t < nnext; ++t) {
          const auto [i, next] = nexts[t];
          double* v = level[std::popcount(next)].at(next);
          const double n = static_cast<double>(runcounts_[i]);
          for (int k = 0; k < width; ++k)
            if (i < stop[k]) v[k] += step[k] * n / kOutcomes;
        }
        for (int k = 0; k < width; ++k) {
          // The rest is pruned: its counts less those of sets inside B.
          const long long rest = after_[stop[k]] - (inside - insidetaken[k]);
          if (step[k] == 0 || rest == 0) continue;
          const int N = payouts[k];
          const double pruned = step[k] * static_cast<double>(rest) / kOutcomes;
          const PaidSpin up = stay(B, d, N);
          PaidSpin mid, gap;
          mid.add(up, 0.5);
          mid.add(all[N], 0.5);
          gap.add(up, 0.5);
          gap.add(all[N], -0.5);
          gap.triggerblocked.fill(pthree_);  // not monotone: its whole range
          c[N].spin.add(mid, pruned);
          c[N].error.add(gap, pruned);
        }
      }
    }
    return c;
  }

 private:
  // Sets of lines to their inflow, one value per payout setting solved. An
  // entry is the key and its values side by side (one cache line to read);
  // the empty set is a key like any other, the all-ones word (bit 0 is never
  // a line) marks a free slot. A taken table hands its array on to the next
  // one that grows.
  class SetTable {
   public:
    void init(std::size_t width, std::vector<std::vector<std::uint64_t>>* spare) {
      stride_ = width + 1;
      spare_ = spare;
    }
    double* at(std::uint32_t key) {
      if (2 * (used_ + 1) > slots_) grow();
      for (std::size_t i = slot(key);; i = (i + 1) & (slots_ - 1)) {
        std::uint64_t* e = &a_[i * stride_];
        if (e[0] == key) return values(e);
        if (e[0] == kFree) {
          e[0] = key;
          ++used_;
          std::fill_n(values(e), stride_ - 1, 0.0);
          return values(e);
        }
      }
    }
    // A hint that the key's slot is wanted soon.
    void prefetch(std::uint32_t key) const {
      if (slots_ != 0) __builtin_prefetch(&a_[slot(key) * stride_]);
    }
    // The keys in rising order with their values (width each); the table is
    // left empty.
    void take(std::vector<std::uint32_t>& keys, std::vector<double>& out) {
      keys.clear();
      for (std::size_t i = 0; i < slots_; ++i)
        if (a_[i * stride_] != kFree) keys.push_back(static_cast<std::uint32_t>(a_[i * stride_]));
      std::sort(keys.begin(), keys.end());
      const std::size_t width = stride_ - 1;
      out.resize(keys.size() * width);
      for (std::size_t n = 0; n < keys.size(); ++n) std::copy_n(at(keys[n]), width, &out[n * width]);
      if (!a_.empty()) spare_->push_back(std::move(a_));
      a_ = {};
      slots_ = used_ = 0;
    }

   private:
    static constexpr std::uint64_t kFree = ~0ULL;
    static double* values(std::uint64_t* e) { return reinterpret_cast<double*>(e + 1); }
    std::size_t slot(std::uint32_t key) const {
      return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    void grow() {
      std::vector<std::uint64_t> old = std::move(a_);
      const std::size_t oldslots = slots_;
      slots_ = std::max<std::size_t>(1024, 2 * oldslots);
      a_ = {};
      for (auto it = spare_->begin(); it != spare_->end(); ++it)
        if (it->capacity() >= slots_ * stride_) {
          a_ = std::move(*it);
          spare_->erase(it);
          break;
        }
      a_.assign(slots_ * stride_, kFree);
      shift_ = 64 - std::countr_zero(slots_);
      used_ = 0;
      for (std::size_t i = 0; i < oldslots; ++i) {
        const std::uint64_t* e = &old[i * stride_];
        if (e[0] != kFree) std::copy_n(reinterpret_cast<const double*>(e + 1), stride_ - 1, at(static_cast<std::uint32_t>(e[0])));
      }
      if (!old.empty()) spare_->push_back(std::move(old));
    }
    std::vector<std::uint64_t> a_;
    std::size_t slots_ = 0, used_ = 0, stride_ = 2;
    int shift_ = 64;
    std::vector<std::vector<std::uint64_t>>* spare_ = nullptr;
  };

  // drawunder() over the sorted run sets; *inside, when given, gets the
  // counts of the run sets that lie inside B.
  DrawUnder draw(std::uint32_t B, long long* inside) const {
    DrawUnder d;
    double lost = 0;
    for (std::uint32_t b = B; b != 0; b &= b - 1) lost += static_cast<double>(o_.pair[std::countr_zero(b)]);
    d.mean = (static_cast<double>(o_.sum) - linepay(balloon, 2) * lost) / kOutcomes;
    long long z = 0;
    for (const auto& [p, n] : o_.paironly)
      if ((p & ~B) == 0) z += n;
    d.nowin = static_cast<double>(z) / kOutcomes;
    // Apart from the pairs, so that the loop runs over plain arrays.
    long long in = 0;
    const std::size_t n = runkeys_.size();
    for (std::size_t i = 0; i < n; ++i) in += (runkeys_[i] & ~B) == 0 ? runcounts_[i] : 0;
    if (inside) *inside = in;
    d.runsinside = static_cast<double>(in) / kOutcomes;
    return d;
  }
  PaidSpin once(std::uint32_t B, const DrawUnder& d, int N) const {
    PaidSpin p;
    p.draws = 1;
    p.win = d.mean / N;
    p.hits = (1 - d.nowin) / N;
    p.two = ptwo_ / N;
    p.three = pthree_ / N;
    for (int L = 1; L <= kLines; ++L)
      p.triggerblocked[L] = ((B >> L & 1) ? pthree_ : static_cast<double>(o_.runtrigger[L]) / kOutcomes) / N;
    return p;
  }
  PaidSpin stay(std::uint32_t B, const DrawUnder& d, int N) const {
    PaidSpin p;
    p.add(once(B, d, N), 1 / (1 - static_cast<double>(N - 1) / N * (1 - d.nowin)));
    return p;
  }

  const Outcomes& o_;
  const std::uint32_t payouts_;
  std::uint32_t pairlines_ = 0;
  std::vector<std::pair<std::uint32_t, long long>> runsets_;  // falling counts
  std::vector<std::uint32_t> runkeys_;  // the same apart
  std::vector<long long> runcounts_;
  std::vector<long long> after_;  // after_[i]: the counts of run sets i and on
  double runless_ = 0, pthree_ = 0, ptwo_ = 0;
};

}  // namespace

// Every line setting and payout setting, solved.
struct ParSheet::Chains {
  std::array<std::array<PaidChain, 6>, kSettings> c;
};

ParSheet::ParSheet(const ExactOptions& options) {
  const auto w0 = std::chrono::steady_clock::now();
  const double c0 = cpuseconds();
  auto solved = std::make_shared<Chains>();
  Chains& ch = *solved;
  if (options.solver == ChainSolver::reference) {
    for (int j = 0; j < kSettings; ++j)
      for (int m = 1; m <= 5; ++m) ch.c[j][m] = ReferenceChainSolver(outcomes()[j], m).solve();
  } else {
    // The 25-line chains are most of the work: they are split in two passes
    // of about equal size, the largest tasks first.
    struct Task {
      int j;
      std::uint32_t payouts;
    };
    std::vector<Task> tasks;
    for (int j = kSettings - 1; j >= 0; --j) {
      if (kLineSettings[j] >= 15) {
        tasks.push_back({j, 1u << 2 | 1u << 5});
        tasks.push_back({j, 1u << 1 | 1u << 3 | 1u << 4});
      } else {
        tasks.push_back({j, 0x3Eu});
      }
    }
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
      outcomes();
      for (std::size_t t; (t = next++) < tasks.size();) {
        const Task& task = tasks[t];
        const auto result = FastChainSolver(outcomes()[task.j], task.payouts).solve();
        for (int m = 1; m <= 5; ++m)
          if (task.payouts >> m & 1) ch.c[task.j][m] = result[m];
      }
    };
    const int threads = options.threads > 0 ? options.threads
                                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
  }
  chains_ = std::move(solved);
  cpu_seconds = cpuseconds() - c0;
  wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
}

namespace {

const PaidChain& paidspin(const ParSheet::Chains& ch, const Outcomes& o, int N) {
  const int j = static_cast<int>(&o - outcomes().data());
  return ch.c[j][std::clamp(N, 1, 5)];
}

}  // namespace

BlockedDraw blockeddraw(int lines, std::uint32_t blocked) {
  const Outcomes& o = outcomesfor(lines);
  const DrawUnder d = drawunder(o, o.runsets, blocked & linesmask(lines));
  return {d.mean, d.nowin};
}

double cpuseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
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

static const ParSheet& defaultsheet() {
  static const ParSheet sheet;
  return sheet;
}

std::vector<ExactFigures> exact() {
  static const std::vector<ExactFigures> all = defaultsheet().exact();
  return all;
}

WholeReturn wholereturn(int lines, int bet, int machinepay, const Meters* meters) {
  return defaultsheet().wholereturn(lines, bet, machinepay, meters);
}

std::vector<ExactFigures> ParSheet::exact() const {
  std::vector<ExactFigures> out;
  for (const Outcomes& o : outcomes()) {
    ExactFigures f;
    const double L = o.lines;
    const double mean = static_cast<double>(o.sum) / kOutcomes;  // coins per outcome
    const double meansq = static_cast<double>(o.sumsq / kOutcomes);
    f.lines = o.lines;
    f.rtp = mean / L;
    f.hit_frequency = static_cast<double>(o.hits) / kOutcomes;
    f.p_two_scatters = static_cast<double>(o.two) / kOutcomes;
    f.p_free_spins = static_cast<double>(o.three) / kOutcomes;
    const double var = meansq / (L * L) - f.rtp * f.rtp;
    f.sd = std::sqrt(var > 0 ? var : 0);
    for (int m = 1; m <= 5; ++m) {
      const PaidChain& chain = paidspin(*chains_, o, m);
      const PaidSpin& ps = chain.spin;
      PayoutFigures& p = f.payout[m];
      p.rtp = ps.win / L;
      p.hit_frequency = ps.hits;
      p.p_two_scatters = ps.two;
      p.p_free_spins = ps.three;
      p.draws = ps.draws;
      // A winning outcome stands with chance 1/m, a losing one always: were
      // every redraw a fresh spin, the outcome that stands would be drawn from
      // the weighted distribution.
      const double ph = f.hit_frequency;
      p.rtp_without_carryover = (f.rtp / m) / ((1 - ph) + ph / m);
      f.rtp_by_machinepay[m] = p.rtp;
      f.error_bound = std::max(f.error_bound, chain.error.win / L);
    }
    out.push_back(f);
  }
  return out;
}

// ---- Free-spin series ----

namespace {

// A series is in state (r, m): r free spins still to play at multiplier m.
// Every draw stands with chance 1/N whatever it shows; one that stands with
// three or more scatters is an award (r grows by the spins ball, m becomes the
// multiplier ball, both of 8 equally likely balls), any other counts as
// played (r - 1). Values over the series satisfy
//   X(r, m) = src(r, m) + a X(r - 1, m) + b T(r),   T(r) = mean over the 64
//   ball pairs of X(r + spins, mult),
// solved exactly as one banded linear system for r = 1..kMaxSpins. Beyond
// kMaxSpins a state counts as kMaxSpins: reaching it takes over 30 awards in
// one series, a chance far below 1e-30.
constexpr int kMaxSpins = 1200;
constexpr std::array<int, 4> kMults = {2, 3, 5, 10};

struct BallMix {
  // (spins, multiplier index, chance) over the 64 ball pairs, merged.
  std::vector<std::tuple<int, int, double>> pairs;
  BallMix() {
    std::map<std::pair<int, int>, double> m;
    for (int a = 1; a <= 8; ++a)
      for (int b = 1; b <= 8; ++b) {
        const int mi = static_cast<int>(std::find(kMults.begin(), kMults.end(), kBallMultiplier[b]) - kMults.begin());
        m[{kBallSpins[a], mi}] += 1.0 / 64;
      }
    for (const auto& [k, p] : m) pairs.emplace_back(k.first, k.second, p);
  }
};
const BallMix kBalls;

using SeriesTable = std::vector<std::array<double, 4>>;  // [r][multiplier index], r = 0..kMaxSpins

inline int idx(int r, int mi) { return (r - 1) * 4 + mi; }

double ballmean(const SeriesTable& x, int r) {
  double t = 0;
  for (const auto& [s, mi, p] : kBalls.pairs) t += p * x[std::min(r + s, kMaxSpins)][mi];
  return t;
}

SeriesTable solveseries(const std::function<double(int, int)>& src, double a, double b) {
  const int n = kMaxSpins * 4;
  constexpr int lower = 4, upper = 30 * 4 + 3, width = lower + upper + 1;
  // The band (5 MB) is kept from one solve to the next on the same thread:
  // a fresh one would be faulted in page by page every time.
  thread_local std::vector<double> band, rhs;
  band.assign(static_cast<std::size_t>(n) * width, 0.0);
  rhs.assign(static_cast<std::size_t>(n), 0.0);
  auto at = [&](int i, int j) -> double& { return band[static_cast<std::size_t>(i) * width + (j - i + lower)]; };
  for (int r = 1; r <= kMaxSpins; ++r)
    for (int mi = 0; mi < 4; ++mi) {
      const int i = idx(r, mi);
      at(i, i) += 1;
      if (r > 1) at(i, idx(r - 1, mi)) -= a;
      for (const auto& [s, mj, p] : kBalls.pairs) at(i, idx(std::min(r + s, kMaxSpins), mj)) -= b * p;
      rhs[i] = src(r, mi);
    }
  for (int k = 0; k < n; ++k) {
    const double pivot = at(k, k);
    for (int i = k + 1; i <= std::min(n - 1, k + lower); ++i) {
      const double q = at(i, k) / pivot;
      if (q == 0) continue;
      for (int j = k; j <= std::min(n - 1, k + upper); ++j) at(i, j) -= q * at(k, j);
      rhs[i] -= q * rhs[k];
    }
  }
  std::vector<double> x(n, 0.0);
  for (int i = n - 1; i >= 0; --i) {
    double v = rhs[i];
    for (int j = i + 1; j <= std::min(n - 1, i + upper); ++j) v -= at(i, j) * x[j];
    x[i] = v / at(i, i);
  }
  SeriesTable t(kMaxSpins + 1, std::array<double, 4>{});
  for (int r = 1; r <= kMaxSpins; ++r)
    for (int mi = 0; mi < 4; ++mi) t[r][mi] = x[idx(r, mi)];
  return t;
}

// The mean over the first award's 64 ball pairs.
double startmean(const SeriesTable& x) { return ballmean(x, 0); }

struct Series {
  double value = 0, unblocked = 0, spins = 0, retriggers = 0, draws = 0;
  double pairweight = 0;  // the most a line blocked from the start can take from a series
};

// blockedshare[L]: chance that line L holds a run when the series starts.
Series series(const Outcomes& o, int N, const std::array<double, kLines + 1>& blockedshare) {
  const double q = static_cast<double>(o.three) / kOutcomes;
  const double mean = static_cast<double>(o.sum) / kOutcomes;
  auto mult = [](int mi) { return static_cast<double>(kMults[mi]); };
  const SeriesTable V = solveseries([&](int, int mi) { return mult(mi) * mean; }, 1 - q, q);
  // K: the multipliers summed over the draws that stand.
  const SeriesTable K = solveseries([&](int, int mi) { return mult(mi); }, 1 - q, q);
  const SeriesTable played = solveseries([&](int, int) { return 1 - q; }, 1 - q, q);
  const SeriesTable awards = solveseries([&](int, int) { return q; }, 1 - q, q);
  Series s;
  s.unblocked = startmean(V);
  s.spins = startmean(played);
  s.retriggers = startmean(awards);
  s.draws = N * (s.spins + s.retriggers);
  // A balloon pair on line L pays nothing while L holds a run. For each line,
  // H(r, m): the multipliers summed over the draws that stand while L holds a
  // run, from a state where it does not yet. A draw puts a run on L with
  // chance rho (and together with an award with chance tau), voided or not.
  const double f = static_cast<double>(N - 1) / N;
  double lost = 0;
  for (int L = 1; L <= o.lines; ++L) {
    if (o.pair[L] == 0) continue;
    const double p = static_cast<double>(o.pair[L]) / kOutcomes;
    const double rho = static_cast<double>(o.run[L]) / kOutcomes;
    const double tau = static_cast<double>(o.runtrigger[L]) / kOutcomes;
    const double D = 1 - f * (1 - rho);
    const SeriesTable H = solveseries(
        [&](int r, int mi) {
          return (f * rho * K[r][mi] + (tau * ballmean(K, r) + (rho - tau) * K[r - 1][mi]) / N) / D;
        },
        (1 - q - rho + tau) / N / D, (q - tau) / N / D);
    const double share = blockedshare[L];
    s.pairweight = std::max(s.pairweight, linepay(balloon, 2) * p * startmean(K));
    lost += linepay(balloon, 2) * p * (share * startmean(K) + (1 - share) * startmean(H));
  }
  s.value = s.unblocked - lost;
  return s;
}

}  // namespace

Meters longrunmeters() {
  // Looking back from a jackpot time, each earlier press was a paid spin
  // (109 in 110) or a jackpot time that won the meter (1 in 110 x cells/16):
  // the paid spins since the meter was last won number (109/110) / that chance
  // on average, and each grew the meter once.
  const double paid = 109.0 / 110.0;
  auto level = [&](double floor, double growth, int cells) {
    return floor + growth * paid / (cells / (110.0 * 16.0));
  };
  return {level(kGrandFloor, 50, 1), level(kMajorFloor, 30, 1), level(kMinorFloor, 20, 2)};
}

namespace {
// The board: bet x 10 on 6 cells, x 20 on 4, x 30 on 2; grand and major on
// one each, minor on two.
double jackpotprize(int totalbet, const Meters& m) {
  return (6 * 10.0 + 4 * 20.0 + 2 * 30.0) * totalbet / 16 + (m.grand + m.major + 2 * m.minor) / 16;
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

// ---- Play ----

namespace {

struct Running {
  long double sum = 0, sumsq = 0;
  void add(double x) {
    sum += x;
    sumsq += static_cast<long double>(x) * x;
  }
  void add(const Running& o) {
    sum += o.sum;
    sumsq += o.sumsq;
  }
  Share share(long long n, double unit) const {
    Share s;
    if (n <= 0 || unit <= 0) return s;
    const long double mean = sum / n;
    const long double var = sumsq / n - mean * mean;
    s.rtp = static_cast<double>(mean) / unit;
    s.ci95 = 1.96 * std::sqrt(static_cast<double>(var > 0 ? var : 0) / static_cast<double>(n)) / unit;
    return s;
  }
};

int betlevelfor(int bet) {
  for (int level = 1; level <= 6; ++level)
    if (kBetPerLevel[level] == bet) return level;
  return 0;
}
int linestepfor(int lines) {
  for (int step = 1; step <= 5; ++step)
    if (kLinesPerStep[step] == lines) return step;
  return 0;
}

// The stream of chunk i: its own seed, mixed from the run's seed and i.
std::uint64_t chunkseed(std::uint64_t seed, long long i) {
  std::uint64_t z = seed ^ (0x9E3779B97F4A7C15ULL * (static_cast<std::uint64_t>(i) + 1));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct Chunk {
  PlayFigures f;  // counts and money only
  Running total, base, free, jack, series, prize;
};

// One machine playing `spins` paid spins. done grows as it goes.
void playchunk(const PlayConfig& cfg, long long index, long long spins, Chunk& c, std::atomic<long long>& done) {
  PlayFigures& f = c.f;
  MachineState& s = f.state;
  s.machinepay = static_cast<std::int16_t>(cfg.machinepay);
  s.betlevel = static_cast<std::int16_t>(betlevelfor(cfg.bet) ? betlevelfor(cfg.bet) : 1);
  s.betperline = kBetPerLevel[s.betlevel];
  s.linestep = static_cast<std::int16_t>(linestepfor(cfg.lines) ? linestepfor(cfg.lines) : 5);
  s.lines = kLinesPerStep[s.linestep];
  ProductionRandom rng(chunkseed(cfg.seed, index), cfg.stir ? &ProductionRandom::steadyNanos : nullptr);
  f.bank_start = s.bank;
  long long pendingjackpot = 0;  // jackpot-time prizes since the last paid spin
  long long reported = 0;

  while (f.spins < spins) {
    // The record's statistics are 32-bit and the machine refuses a booking
    // that would overflow one, and the payment with it (a jackpot then stays
    // unpaid and its meter unreset). A long chunk lowers them, as it does the
    // credit; the figures are counted apart, in 64 bits.
    for (std::int32_t* v : {&s.jackpotbank, &s.betprizes, &s.total, &s.wager, &s.amountinvested})
      if (*v > 1000000000) *v -= 500000000;
    ++f.presses;
    // The press: jackpot-time chance first, before the credit check.
    s.jackpotchance = static_cast<std::int16_t>(rng.draw(110));
    if (s.jackpotchance == 1) {
      s.jackpotchance = 0;
      ++f.jackpot_times;
      StarChase star;
      star.start(rng);
      StarChase::Tick tick{};
      do tick = star.tick(rng);
      while (!tick.stopped);
      decideprize(s, star.jackpotcell);
      payjackpot(s, star.jackpotcell);
      f.jackpot_win += s.jackpotprize;
      pendingjackpot += s.jackpotprize;
      c.prize.add(static_cast<double>(s.jackpotprize));
      continue;
    }
    if (s.bank > 1000000000) {
      s.bank -= 500000000;
      f.withdrawn += 500000000;
    }
    if (!canafford(s)) {
      // Keep the credit small: the statistics are 32-bit, the run may be long.
      if (insertcredit(s)) f.inserted += kCreditInsert;
    }
    // Spin start.
    s.takenwin = s.atrisk = s.featurewin = s.rollcount = 0;
    s.scatterbox.fill(0);
    s.linecount.fill(0);
    f.draws += drawuntilkept(s, rng);
    f.wagered += totalbet(s);
    ++f.spins;
    const long long base = s.spinwin;
    if (base > 0) ++f.hits;
    if (s.scattercount == 2) ++f.two_scatters;
    Settlement st = settlespin(s);
    long long freewin = 0;
    if (st.freespinswon) {
      ++f.features;
      while (s.freespinmode == -1) {
        if (st.freespinswon) {
          ++f.awards;
          acceptaward(s, drawaward(rng));
        }
        f.draws += drawuntilkept(s, rng);
        freewin += s.spinwin;
        st = settlespin(s);
        if (!st.freespinswon) ++f.free_spins;
      }
      takewin(s);
      c.series.add(static_cast<double>(freewin));
    }
    f.base_win += base;
    f.free_win += freewin;
    c.base.add(static_cast<double>(base));
    c.free.add(static_cast<double>(freewin));
    c.jack.add(static_cast<double>(pendingjackpot));
    c.total.add(static_cast<double>(base + freewin + pendingjackpot));
    pendingjackpot = 0;
    if ((f.spins & 0xFFFF) == 0) {
      done += f.spins - reported;
      reported = f.spins;
    }
  }
  done += f.spins - reported;
  f.bank_end = s.bank;
}

}  // namespace

PlayFigures play(const PlayConfig& cfg, const std::function<void(long long)>& progress) {
  const long long chunk = cfg.chunk > 0 ? cfg.chunk : (1LL << 24);
  const long long nchunks = cfg.spins > 0 ? (cfg.spins + chunk - 1) / chunk : 0;
  int threads = cfg.threads > 0 ? cfg.threads : static_cast<int>(std::thread::hardware_concurrency());
  if (threads < 1) threads = 1;
  if (threads > nchunks) threads = static_cast<int>(std::max(1LL, nchunks));

  std::vector<Chunk> chunks(static_cast<std::size_t>(nchunks));
  std::atomic<long long> next{0}, done{0};
  std::atomic<int> running{threads};
  const auto t0 = std::chrono::steady_clock::now();
  auto worker = [&] {
    for (long long i; (i = next++) < nchunks;) {
      const long long n = std::min(chunk, cfg.spins - i * chunk);
      Chunk c;  // played in the thread's own memory, stored when done
      playchunk(cfg, i, n, c, done);
      chunks[static_cast<std::size_t>(i)] = c;
    }
    --running;
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  if (progress) {
    auto last = t0;
    while (running > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto now = std::chrono::steady_clock::now();
      if (now - last >= std::chrono::milliseconds(500) && running > 0) {
        last = now;
        progress(done);
      }
    }
  }
  for (auto& t : pool) t.join();
  const auto t1 = std::chrono::steady_clock::now();

  // Merged in the chunks' order, so the sums are the same for any threads.
  PlayFigures f;
  Running rtotal, rbase, rfree, rjack, rseries, rprize;
  for (const Chunk& c : chunks) {
    const PlayFigures& g = c.f;
    f.spins += g.spins;
    f.presses += g.presses;
    f.jackpot_times += g.jackpot_times;
    f.features += g.features;
    f.awards += g.awards;
    f.free_spins += g.free_spins;
    f.hits += g.hits;
    f.two_scatters += g.two_scatters;
    f.draws += g.draws;
    f.wagered += g.wagered;
    f.inserted += g.inserted;
    f.withdrawn += g.withdrawn;
    f.base_win += g.base_win;
    f.free_win += g.free_win;
    f.jackpot_win += g.jackpot_win;
    f.bank_start += g.bank_start;
    f.bank_end += g.bank_end;
    rtotal.add(c.total);
    rbase.add(c.base);
    rfree.add(c.free);
    rjack.add(c.jack);
    rseries.add(c.series);
    rprize.add(c.prize);
  }
  if (!chunks.empty()) f.state = chunks.back().f.state;
  f.chunks = nchunks;
  f.threads = threads;
  f.seconds = std::chrono::duration<double>(t1 - t0).count();
  f.spins_per_second = f.seconds > 0 ? static_cast<double>(f.spins) / f.seconds : 0;
  const double bet = static_cast<double>(cfg.lines) * cfg.bet;
  f.total = rtotal.share(f.spins, bet);
  f.base = rbase.share(f.spins, bet);
  f.free_spins_share = rfree.share(f.spins, bet);
  f.jackpot = rjack.share(f.spins, bet);
  f.series_value = rseries.share(f.features, 1);
  f.jackpot_prize = rprize.share(f.jackpot_times, 1);
  if (f.spins > 0) {
    const double n = static_cast<double>(f.spins);
    f.hit_frequency = static_cast<double>(f.hits) / n;
    f.p_two_scatters = static_cast<double>(f.two_scatters) / n;
    f.p_free_spins = static_cast<double>(f.features) / n;
    f.sd = f.base.ci95 / 1.96 * std::sqrt(n);
  }
  return f;
}

}  // namespace zarn::sim
