// The random seam: every draw of the machine goes through one RandomSource.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace zarn {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Stirs the generator with the clock, then returns a value 1..n, equally
  // likely (floor(u * n) + 1 for a uniform u in [0, 1)).
  virtual int draw(int n) = 0;
};

// The generator itself, xoshiro256**: its state, seeded through splitmix64,
// and its step, in line for the machine's generator and the simulator's
// stream alike.
struct Xoshiro256 {
  std::uint64_t s[4]{};

  static std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  void seed(std::uint64_t x) {
    for (auto& w : s) w = splitmix(x);
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
  }
  std::uint64_t next() {
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
  // A value 1..n from the next 53 random bits: floor(u * n) + 1 with
  // u = bits * 2^-53. (bits * 2^-53) * n and bits * (n * 2^-53) are one
  // rounding of the same exact product, since scaling by a power of two is
  // exact; the product is not negative, so truncation is the floor, and it
  // stays below n.
  int draw(int n) {
    const std::uint64_t bits = next() >> 11;
    if (n < 1) return 1;
    const int k = static_cast<int>(static_cast<double>(bits) * (n * 0x1.0p-53)) + 1;
    return k > n ? n : k;
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
};

// xoshiro256** seeded once; every draw first mixes the clock into the state
// without resetting it, so two draws within one clock tick stay independent.
class ProductionRandom final : public RandomSource {
 public:
  using ClockFn = std::uint64_t (*)();
  // Seeds from std::random_device.
  ProductionRandom();
  // A fixed seed; clock == nullptr turns the stir off (reproducible runs).
  explicit ProductionRandom(std::uint64_t seed, ClockFn clock = &steadyNanos);

  int draw(int n) override;
  // A uniform double in [0, 1) with 53 random bits (no stir).
  double uniform();
  void stir();

  static std::uint64_t steadyNanos();

 private:
  Xoshiro256 gen_;
  ClockFn clock_;
};

// Scripted results for tests: each draw(n) returns the next queued value
// (clamped to 1..n); when the queue is empty it returns fallback, clamped.
class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom() = default;
  ScriptedRandom(std::initializer_list<int> values) : queue_(values) {}
  void push(int v) { queue_.push_back(v); }
  void push(std::initializer_list<int> vs) { queue_.insert(queue_.end(), vs); }
  void setFallback(int v) { fallback_ = v; }
  int draw(int n) override;
  std::size_t pending() const { return queue_.size(); }
  int draws() const { return draws_; }

 private:
  std::deque<int> queue_;
  int fallback_ = 1;
  int draws_ = 0;
};

// floor(u * n) + 1 kept within 1..n (n < 1 gives 1).
int scaledraw(double u, int n);

}  // namespace zarn
