#include "random.h"

#include <time.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <cmath>
#include <random>

namespace zarn {


int scaledraw(double u, int n) {
  if (n < 1) return 1;
  double v = std::floor(u * n);
  int k = static_cast<int>(v) + 1;
  if (k < 1) k = 1;
  if (k > n) k = n;
  return k;
}

ProductionRandom::ProductionRandom() : clock_(&steadyNanos) {
  std::random_device rd;
  std::uint64_t s = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  gen_.seed(s ^ steadyNanos());
}

ProductionRandom::ProductionRandom(std::uint64_t s, ClockFn clock) : clock_(clock) { gen_.seed(s); }

namespace {
// What std::chrono::steady_clock::now() reads (CLOCK_MONOTONIC in
// nanoseconds), without its call layer: the clock is read before every draw.
inline std::uint64_t monotonicnanos() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}
}  // namespace

std::uint64_t ProductionRandom::steadyNanos() { return monotonicnanos(); }

namespace {
// The clock the stir reads before every draw: the processor's time-stamp
// counter where there is one (a clock of sub-nanosecond resolution that costs
// a few nanoseconds to read), the monotonic clock elsewhere.
inline std::uint64_t stirclock() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return monotonicnanos();
#endif
}
}  // namespace


namespace {
// The stir, shared by stir() and draw() so that draw() has it in line.
inline void stirstate(std::uint64_t (&s)[4], ProductionRandom::ClockFn clock) {
  if (!clock) return;
  // The usual clock is read in place rather than through the pointer.
  std::uint64_t c = clock == &ProductionRandom::steadyNanos ? stirclock() : clock();
  // XOR a mixed clock reading into one word: the state keeps all it had.
  s[3] ^= Xoshiro256::splitmix(c);
  if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}
}  // namespace

void ProductionRandom::stir() { stirstate(gen_.s, clock_); }

double ProductionRandom::uniform() { return static_cast<double>(gen_.next() >> 11) * 0x1.0p-53; }

// scaledraw(uniform(), n), shortened: see Xoshiro256::draw.
int ProductionRandom::draw(int n) {
  stirstate(gen_.s, clock_);
  return gen_.draw(n);
}

int ScriptedRandom::draw(int n) {
  ++draws_;
  int v = fallback_;
  if (!queue_.empty()) {
    v = queue_.front();
    queue_.pop_front();
  }
  if (v < 1) v = 1;
  if (v > n) v = n;
  return v;
}

}  // namespace zarn
