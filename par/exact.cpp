#include "exact.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <thread>
#include <unordered_map>

#include "outcomes.h"
#include "slotmachine.h"

namespace zarn::sim {

namespace detail {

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

// The outcomes of one line setting counted so far, the sets in maps.
struct Counting {
  std::array<Outcomes, kSettings> o;
  std::array<std::unordered_map<std::uint32_t, long long>, kSettings> runsets, paironly;
};

// Counts the outcomes whose reel 1 stops at k1.
void countreel1(const Tables& t, int k1, Counting& c) {
  std::array<Outcomes, kSettings>& o = c.o;
  auto& runsets = c.runsets;
  auto& paironly = c.paironly;
  struct Open {
    int line;
    Symbol s;
  };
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
}

}  // namespace

const std::array<Outcomes, kSettings>& outcomes() {
  static const std::array<Outcomes, kSettings> all = [] {
    static const Tables t;
    // Reel 1's stops shared out between the cores; every count is a whole
    // number, so the sums do not depend on how.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 2);
    std::vector<Counting> counted(static_cast<std::size_t>(threads));
    std::atomic<int> next{1};
    auto worker = [&](Counting& c) {
      for (int k1; (k1 = next++) <= kStops;) countreel1(t, k1, c);
    };
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < counted.size(); ++i) pool.emplace_back(worker, std::ref(counted[i]));
    worker(counted[0]);
    for (auto& th : pool) th.join();

    std::array<Outcomes, kSettings> o;
    std::array<std::map<std::uint32_t, long long>, kSettings> runsets, paironly;
    for (int j = 0; j < kSettings; ++j) {
      Outcomes& a = o[j];
      a.lines = kLineSettings[j];
      for (const Counting& c : counted) {
        const Outcomes& b = c.o[j];
        a.sum += b.sum;
        a.sumsq += b.sumsq;
        a.hits += b.hits;
        a.two += b.two;
        a.three += b.three;
        a.runless += b.runless;
        for (int L = 0; L <= kLines; ++L) {
          a.pair[L] += b.pair[L];
          a.run[L] += b.run[L];
          a.runtrigger[L] += b.runtrigger[L];
        }
        for (const auto& [r, n] : c.runsets[j]) runsets[j][r] += n;
        for (const auto& [r, n] : c.paironly[j]) paironly[j][r] += n;
      }
      a.runsets.assign(runsets[j].begin(), runsets[j].end());
      a.paironly.assign(paironly[j].begin(), paironly[j].end());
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

namespace {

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

// Large arrays in pages of 2 MiB where the system offers them: the chain
// tables are read at random, and with small pages nearly every read of a
// large table also misses the address cache.
template <typename T>
struct LargePages {
  using value_type = T;
  static constexpr std::size_t kHuge = std::size_t{2} << 20;
  LargePages() = default;
  template <typename U>
  LargePages(const LargePages<U>&) {}
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kHuge / 2) return std::allocator<T>().allocate(n);
    const std::size_t size = (bytes + kHuge - 1) / kHuge * kHuge;
    void* p = std::aligned_alloc(kHuge, size);
    if (!p) throw std::bad_alloc();
    ::madvise(p, size, MADV_HUGEPAGE);
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kHuge / 2) std::allocator<T>().deallocate(p, n);
    else std::free(p);
  }
  template <typename U>
  bool operator==(const LargePages<U>&) const { return true; }
};

// The same chains solved faster, with the same figures.
//
// - The run sets are taken in falling order of their count, so the
//   transitions of a state stop at the first one below kPrune, and the pruned
//   chance is the rest of the counts, summed as integers.
// - Several payout settings are solved in one pass over the union of their
//   states: what a draw from B yields does not depend on the setting, and
//   every setting keeps its own inflow (zero where it never goes).
// - The states live in open-addressing tables, one per set size, split in
//   kParts parts by a hash of the set. A part first takes its own states of a
//   size in rising order and notes what they pass on; then it adds to its own
//   sets what the states of every part pass to them. The parts can run on
//   threads of their own, and the sums are taken in the same order however
//   many threads there are.
class FastChainSolver {
 public:
  static constexpr int kParts = 2;

  FastChainSolver(const Outcomes& o, std::uint32_t payouts) : o_(o) {
    for (int N = 1; N <= 5; ++N)
      if (payouts >> N & 1) payouts_.push_back(N);
    width_ = payouts_.size();
    for (int L = 1; L <= kLines; ++L)
      if (o.pair[L] != 0) pairlines_ |= 1u << L;
    std::unordered_map<std::uint32_t, long long> merged;
    for (const auto& [r, n] : o.runsets) merged[r & pairlines_] += n;
    std::vector<std::pair<std::uint32_t, long long>> runsets(merged.begin(), merged.end());
    std::sort(runsets.begin(), runsets.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    for (const auto& [r, n] : runsets) {
      runkeys_.push_back(r);
      runcounts_.push_back(n);
    }
    after_.assign(runsets.size() + 1, 0);
    for (std::size_t i = runsets.size(); i-- > 0;) after_[i] = after_[i + 1] + runsets[i].second;
    // Four run sets to a block for draw(); the padding has bit 0, which no
    // set of lines has, so it never lies inside one.
    blocks_.resize((runsets.size() + 3) / 4);
    for (std::size_t i = 0; i < blocks_.size() * 4; ++i) {
      blocks_[i / 4].keys[i % 4] = i < runsets.size() ? static_cast<std::int32_t>(runsets[i].first) : 1;
      blocks_[i / 4].counts[i % 4] = i < runsets.size() ? static_cast<std::int32_t>(runsets[i].second) : 0;
    }
    runless_ = static_cast<double>(o.runless) / kOutcomes;
    pthree_ = static_cast<double>(o.three) / kOutcomes;
    ptwo_ = static_cast<double>(o.two) / kOutcomes;
    const DrawUnder dall = draw(pairlines_, nullptr);
    for (const int N : payouts_) all_[N] = stay(pairlines_, dall, N);
  }

  // Solves the payout settings given, the parts on up to `threads` threads.
  std::array<PaidChain, 6> solve(int threads) {
    std::vector<Part> parts(kParts);
    for (Part& p : parts)
      for (SetTable& t : p.level) t.init(width_, &p.spare);
    std::fill_n(parts[owner(0)].level[0].at(0), width_, 1.0);  // the empty set, where every setting starts
    if (threads < 2) {
      for (int size = 0; size <= kLines; ++size) {
        for (int p = 0; p < kParts; ++p) advance(parts, p, size);
        for (int p = 0; p < kParts; ++p) collect(parts, p, size);
      }
    } else {
      std::barrier sync(kParts);
      auto run = [&](int p) {
        for (int size = 0; size <= kLines; ++size) {
          advance(parts, p, size);
          sync.arrive_and_wait();
          collect(parts, p, size);
        }
      };
      std::vector<std::thread> pool;
      for (int p = 1; p < kParts; ++p) pool.emplace_back(run, p);
      run(0);
      for (auto& t : pool) t.join();
    }
    std::array<PaidChain, 6> c;
    for (std::size_t k = 0; k < width_; ++k) {
      const int N = payouts_[k];
      Sums s;
      for (const Part& p : parts) s.add(p.sums[k]);
      c[N] = chain(s, N);
    }
    return c;
  }

 private:
  // Sets of lines to their inflow, one value per payout setting solved, in
  // an open-addressing table: the keys apart (a probe reads a few words of
  // one cache line, so the table may be 3/4 full), the values of a slot side
  // by side. The all-ones word marks a free slot (bit 0 is never a line). A
  // taken table hands its arrays on to the next one that grows.
  class SetTable {
   public:
    struct Arrays {
      std::vector<std::uint32_t, LargePages<std::uint32_t>> keys;
      std::vector<double, LargePages<double>> values;
    };
    void init(std::size_t width, std::vector<Arrays>* spare) {
      width_ = width;
      spare_ = spare;
    }
    double* at(std::uint32_t key) {
      if (4 * (used_ + 1) > 3 * slots_) grow();
      for (std::size_t i = slot(key);; i = (i + 1) & (slots_ - 1)) {
        if (a_.keys[i] == key) return &a_.values[i * width_];
        if (a_.keys[i] == kFree) {
          a_.keys[i] = key;
          ++used_;
          double* v = &a_.values[i * width_];
          std::fill_n(v, width_, 0.0);
          return v;
        }
      }
    }
    // Where the key's slot would be: its key and its values, to prefetch.
    // (GCC drops a prefetch in a function of its own, which it takes for
    // one without effect, so the caller prefetches.)
    std::pair<const void*, const void*> whereabouts(std::uint32_t key) const {
      const std::size_t i = slots_ != 0 ? slot(key) : 0;
      return {a_.keys.data() + i, a_.values.data() + i * width_};
    }
    // The keys in rising order with their values (width each); the table is
    // left empty.
    void take(std::vector<std::uint32_t>& keys, std::vector<double>& out) {
      keys.clear();
      for (std::size_t i = 0; i < slots_; ++i)
        if (a_.keys[i] != kFree) keys.push_back(a_.keys[i]);
      std::sort(keys.begin(), keys.end());
      out.resize(keys.size() * width_);
      for (std::size_t n = 0; n < keys.size(); ++n) std::copy_n(at(keys[n]), width_, &out[n * width_]);
      if (slots_ != 0) spare_->push_back(std::move(a_));
      a_ = {};
      slots_ = used_ = 0;
    }

   private:
    static constexpr std::uint32_t kFree = ~0u;
    std::size_t slot(std::uint32_t key) const {
      return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    void grow() {
      Arrays old = std::move(a_);
      const std::size_t oldslots = slots_;
      slots_ = std::max<std::size_t>(1024, 2 * oldslots);
      a_ = {};
      for (auto it = spare_->begin(); it != spare_->end(); ++it)
        if (it->keys.capacity() >= slots_ && it->values.capacity() >= slots_ * width_) {
          a_ = std::move(*it);
          spare_->erase(it);
          break;
        }
      a_.keys.assign(slots_, kFree);
      a_.values.resize(slots_ * width_);
      shift_ = 64 - std::countr_zero(slots_);
      used_ = 0;
      for (std::size_t i = 0; i < oldslots; ++i)
        if (old.keys[i] != kFree) std::copy_n(&old.values[i * width_], width_, at(old.keys[i]));
      if (oldslots != 0) spare_->push_back(std::move(old));
    }
    Arrays a_;
    std::size_t slots_ = 0, used_ = 0, width_ = 1;
    int shift_ = 64;
    std::vector<Arrays>* spare_ = nullptr;
  };

  // What the states of one payout setting add up to, turned into its
  // PaidSpin at the end (see chain()). A state B whose visits are v and whose
  // pruned chance is q counts once(B) with weight v + q g / 2 (g: the visits
  // of a draw from B were B to stay) and the figures with every line blocked
  // with weight q / 2; the error is summed as it goes.
  struct Sums {
    double weight = 0, mean = 0, hits = 0, half = 0, pruned = 0;
    std::array<double, kLines + 1> blocked{};  // the weights of the states that hold line L
    PaidSpin error;                            // triggerblocked aside: pthree x pruned
    void add(const Sums& o) {
      weight += o.weight;
      mean += o.mean;
      hits += o.hits;
      half += o.half;
      pruned += o.pruned;
      for (int L = 1; L <= kLines; ++L) blocked[L] += o.blocked[L];
      error.add(o.error, 1);
    }
  };

  // What a state passes on: its set and, per setting, the step of the chain
  // from it and how many run sets (in falling order) it follows before they
  // fall below the prune level.
  struct Passing {
    std::uint32_t B = 0, last = 0;  // last: the most run sets any setting follows
    std::array<std::uint32_t, 5> stop{};
    std::array<double, 5> step{};
  };

  struct Part {
    std::array<SetTable, kLines + 1> level;
    std::vector<SetTable::Arrays> spare;
    // What the part's states of the last two sizes pass on (by the parity of
    // the size): another part may still be reading one while this one fills
    // the other.
    std::array<std::vector<Passing>, 2> passing;
    std::vector<Sums> sums;
    std::vector<std::uint32_t> sets;
    std::vector<double> inflows;
  };

  // The lines of a set. (std::popcount is a library call on plain x86-64.)
  static std::size_t setsize(std::uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    return (((x + (x >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
  }

  static int owner(std::uint32_t key) {
    return static_cast<int>((((key + 1) * 0xD6E8FEB86659FD93ULL) >> 32) % kParts);
  }

  // The states of one size that part p holds: what they yield, and what
  // they pass on.
  void advance(std::vector<Part>& parts, int p, int size) const {
    Part& part = parts[static_cast<std::size_t>(p)];
    part.sums.resize(width_);
    part.level[static_cast<std::size_t>(size)].take(part.sets, part.inflows);
    std::vector<Passing>& passing = part.passing[static_cast<std::size_t>(size & 1)];
    passing.clear();
    passing.reserve(part.sets.size());
    for (std::size_t s = 0; s < part.sets.size(); ++s) {
      const std::uint32_t B = part.sets[s];
      long long inside = 0;
      const DrawUnder d = draw(B, &inside);
      // Per setting: the steps of the chain from B, and where its run sets
      // fall below the prune level (counts fall, so the rest do too).
      Passing& out = passing.emplace_back();
      out.B = B;
      for (std::size_t k = 0; k < width_; ++k) {
        const double inflow = part.inflows[s * width_ + k];
        if (inflow == 0) continue;
        const double f = static_cast<double>(payouts_[k] - 1) / payouts_[k];
        const double step = inflow / (1 - f * (d.runsinside + runless_ - d.nowin)) * f;
        out.step[k] = step;
        out.stop[k] = static_cast<std::uint32_t>(
            std::partition_point(runcounts_.begin(), runcounts_.end(),
                                 [&](long long n) { return !(step * static_cast<double>(n) / kOutcomes < kPrune); }) -
            runcounts_.begin());
        out.last = std::max(out.last, out.stop[k]);
      }
      // The run sets inside B that a setting follows go nowhere.
      std::array<long long, 5> insidetaken{};
      for (std::uint32_t i = 0; i < out.last; ++i)
        if ((runkeys_[i] & ~B) == 0)
          for (std::size_t k = 0; k < width_; ++k)
            if (i < out.stop[k]) insidetaken[k] += runcounts_[i];
      for (std::size_t k = 0; k < width_; ++k) {
        const double inflow = part.inflows[s * width_ + k];
        if (inflow == 0) continue;
        const int N = payouts_[k];
        const double f = static_cast<double>(N - 1) / N;
        const double visits = inflow / (1 - f * (d.runsinside + runless_ - d.nowin));
        // The rest is pruned: its counts less those of sets inside B.
        const long long rest = after_[out.stop[k]] - (inside - insidetaken[k]);
        const double step = out.step[k];
        const double pruned = step == 0 || rest == 0 ? 0.0 : step * static_cast<double>(rest) / kOutcomes;
        Sums& sum = part.sums[k];
        double weight = visits;
        if (pruned != 0) {
          // From a set beyond B the figures lie between their values with
          // every line blocked and their values from B were B to stay as it
          // is: the midpoint is taken and half the gap kept as the error.
          const PaidSpin up = stay(B, d, N);
          const PaidSpin& all = all_[N];
          weight += pruned * 0.5 / (1 - f * (1 - d.nowin));
          sum.half += 0.5 * pruned;
          sum.pruned += pruned;
          sum.error.win += pruned * (0.5 * up.win - 0.5 * all.win);
          sum.error.hits += pruned * (0.5 * up.hits - 0.5 * all.hits);
          sum.error.two += pruned * (0.5 * up.two - 0.5 * all.two);
          sum.error.three += pruned * (0.5 * up.three - 0.5 * all.three);
          sum.error.draws += pruned * (0.5 * up.draws - 0.5 * all.draws);
        }
        sum.weight += weight;
        sum.mean += weight * d.mean;
        sum.hits += weight * (1 - d.nowin);
        for (std::uint32_t b = B; b != 0; b &= b - 1) sum.blocked[static_cast<std::size_t>(std::countr_zero(b))] += weight;
      }
    }
  }

  // What the states of one size, in every part, pass to part p's sets: the
  // parts in order, each part's states in rising order, each state's run
  // sets largest first. The slots are fetched a few transitions ahead.
  void collect(std::vector<Part>& parts, int p, int size) const {
    Part& part = parts[static_cast<std::size_t>(p)];
    constexpr std::size_t kAhead = 16;
    struct Move {
      std::uint32_t next;
      std::uint32_t i;
      const Passing* from;
    };
    std::array<Move, kAhead> ring;
    std::size_t queued = 0;
    auto add = [&](const Move& m) {
      double* v = part.level[setsize(m.next)].at(m.next);
      const double n = static_cast<double>(runcounts_[m.i]);
      for (std::size_t k = 0; k < width_; ++k)
        if (m.i < m.from->stop[k]) v[k] += m.from->step[k] * n / kOutcomes;
    };
    for (const Part& from : parts)
      for (const Passing& state : from.passing[static_cast<std::size_t>(size & 1)])
        for (std::uint32_t i = 0; i < state.last; ++i) {
          const std::uint32_t r = runkeys_[i];
          if ((r & ~state.B) == 0) continue;
          const std::uint32_t next = state.B | r;
          if (owner(next) != p) continue;
          const auto [key, values] = part.level[setsize(next)].whereabouts(next);
          __builtin_prefetch(key);
          __builtin_prefetch(values);
          Move& slot = ring[queued++ % kAhead];
          if (queued > kAhead) add(slot);
          slot = {next, i, &state};
        }
    for (std::size_t n = queued > kAhead ? queued - kAhead : 0; n < queued; ++n) add(ring[n % kAhead]);
  }

  // The figures of payout setting N from its sums.
  PaidChain chain(const Sums& s, int N) const {
    const PaidSpin& all = all_[N];
    PaidChain c;
    PaidSpin& p = c.spin;
    p.win = s.mean / N + s.half * all.win;
    p.hits = s.hits / N + s.half * all.hits;
    p.two = s.weight * ptwo_ / N + s.half * all.two;
    p.three = s.weight * pthree_ / N + s.half * all.three;
    p.draws = s.weight + s.half * all.draws;
    for (int L = 1; L <= kLines; ++L) {
      const double free = s.weight - s.blocked[L];
      p.triggerblocked[L] = (s.blocked[L] * pthree_ + free * static_cast<double>(o_.runtrigger[L]) / kOutcomes) / N +
                            s.half * all.triggerblocked[L];
    }
    c.error = s.error;
    c.error.triggerblocked.fill(pthree_ * s.pruned);  // not monotone: its whole range
    return c;
  }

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
    // Four run sets at a time; every count and their sum are below 22^5.
    Lanes sum{};
    const Lanes outside = Lanes{} + static_cast<std::int32_t>(~B);
    for (const Block& b : blocks_) sum += ((b.keys & outside) == 0) & b.counts;
    long long in = 0;
    for (int i = 0; i < 4; ++i) in += sum[i];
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

  using Lanes = std::int32_t __attribute__((vector_size(16)));
  struct Block {
    Lanes keys, counts;
  };

  const Outcomes& o_;
  std::vector<int> payouts_;  // the settings solved, in the order of their values
  std::size_t width_ = 0;
  std::uint32_t pairlines_ = 0;
  std::vector<std::uint32_t> runkeys_;  // the run sets, falling counts
  std::vector<long long> runcounts_;
  std::vector<long long> after_;  // after_[i]: the counts of run sets i and on
  std::vector<Block> blocks_;     // the same, for draw()
  std::array<PaidSpin, 6> all_;   // with every line blocked
  double runless_ = 0, pthree_ = 0, ptwo_ = 0;
};
}  // namespace

const PaidChain& paidspin(const ParSheet::Chains& ch, const Outcomes& o, int N) {
  const int j = static_cast<int>(&o - outcomes().data());
  return ch.c[j][std::clamp(N, 1, 5)];
}

const ParSheet& defaultsheet() {
  static const ParSheet sheet;
  return sheet;
}

}  // namespace detail

using namespace detail;

ParSheet::ParSheet(const ExactOptions& options) {
  const auto w0 = std::chrono::steady_clock::now();
  const double c0 = cpuseconds();
  auto solved = std::make_shared<Chains>();
  Chains& ch = *solved;
  if (options.solver == ChainSolver::reference) {
    for (int j = 0; j < kSettings; ++j)
      for (int m = 1; m <= 5; ++m) ch.c[j][m] = ReferenceChainSolver(outcomes()[j], m).solve();
  } else {
    const int threads = options.threads > 0 ? options.threads
                                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int j = 0; j < kSettings; ++j) {
      // Setting 1 never redraws: its chain is the empty set alone. Settings
      // 2 to 5 go in one pass.
      for (const std::uint32_t payouts : {1u << 1, 0x3Cu}) {
        const auto result = FastChainSolver(outcomes()[j], payouts).solve(threads);
        for (int m = 1; m <= 5; ++m)
          if (payouts >> m & 1) ch.c[j][m] = result[m];
      }
    }
  }
  chains_ = std::move(solved);
  cpu_seconds = cpuseconds() - c0;
  wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
}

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

std::vector<ExactFigures> exact() {
  static const std::vector<ExactFigures> all = defaultsheet().exact();
  return all;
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

}  // namespace zarn::sim
