#include "random.h"

#include <time.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include <cmath>
#include <random>

namespace zarn {

namespace {
inline std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
inline std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
}  // namespace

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
  seed(s ^ steadyNanos());
}

ProductionRandom::ProductionRandom(std::uint64_t s, ClockFn clock) : clock_(clock) { seed(s); }

void ProductionRandom::seed(std::uint64_t s) {
  for (auto& w : s_) w = splitmix(s);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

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

std::uint64_t ProductionRandom::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

namespace {
// The stir, shared by stir() and draw() so that draw() has it in line.
inline void stirstate(std::uint64_t (&s)[4], ProductionRandom::ClockFn clock) {
  if (!clock) return;
  // The usual clock is read in place rather than through the pointer.
  std::uint64_t c = clock == &ProductionRandom::steadyNanos ? stirclock() : clock();
  // XOR a mixed clock reading into one word: the state keeps all it had.
  s[3] ^= splitmix(c);
  if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}
}  // namespace

void ProductionRandom::stir() { stirstate(s_, clock_); }

double ProductionRandom::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int ProductionRandom::draw(int n) {
  stirstate(s_, clock_);
  const std::uint64_t bits = next() >> 11;
  if (n < 1) return 1;
  // scaledraw(uniform(), n), shortened. (bits * 2^-53) * n and
  // bits * (n * 2^-53) are one rounding of the same exact product, since
  // scaling by a power of two is exact. The product is not negative, so
  // truncation is the floor, and it stays below n.
  const int k = static_cast<int>(static_cast<double>(bits) * (n * 0x1.0p-53)) + 1;
  return k > n ? n : k;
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
