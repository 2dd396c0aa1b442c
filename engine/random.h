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
  std::uint64_t next();
  void seed(std::uint64_t s);
  std::uint64_t s_[4]{};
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
