// The base game of one line setting as tables, for the Monte Carlo player: a
// paid spin's draw becomes its five stops and two lookups. Free spins, the
// award, jackpot time and anything rarer go through the whole machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "random.h"
#include "reels.h"
#include "slotmachine.h"

namespace zarn::sim {

class BaseKernel {
 public:
  // lines: 1, 5, 10, 15 or 25 (any other is taken as 25).
  explicit BaseKernel(int lines);

  // What one outcome of the five reels shows on the lines played, at one coin
  // a line and with nothing blocked.
  struct Draw {
    std::uint32_t runs = 0;   // lines (bit L) paying a run of three or more
    std::uint32_t pairs = 0;  // lines paying a balloon pair
    int runpay = 0;           // what the runs pay
    int scatters = 0;
  };
  // Stops 1..22.
  Draw at(int k1, int k2, int k3, int k4, int k5) const {
    const std::size_t k123 = static_cast<std::size_t>(((k1 - 1) * kStops + (k2 - 1)) * kStops + (k3 - 1));
    const Prefix p = prefix_[k123];
    const std::size_t k45 = static_cast<std::size_t>((k4 - 1) * kStops + (k5 - 1));
    Draw d;
    d.runs = masks_[k123].runs;
    d.pairs = masks_[k123].pairs;
    d.runpay = p.tail == kNoTail ? 0 : tail_[static_cast<std::size_t>(p.tail) * kTail + k45];
    d.scatters = p.scatters + scatters45_[k45];
    return d;
  }
  // The same in parts, for the player's inner loop: what reels 1 to 3 decide
  // (the run and pair sets are apart, as they are seldom needed), then what
  // the runs pay with reels 4 and 5.
  struct Prefix {
    std::uint16_t tail;     // the row of the tail table, kNoTail without a run
    std::uint8_t scatters;  // on reels 1 to 3
    std::uint8_t pairs;     // balloon pairs
  };
  struct Masks {
    std::uint32_t runs = 0, pairs = 0;
  };
  static constexpr std::uint16_t kNoTail = 0xFFFF;
  const Prefix& prefix(int k123) const { return prefix_[static_cast<std::size_t>(k123)]; }
  const Masks& masks(int k123) const { return masks_[static_cast<std::size_t>(k123)]; }
  int runpay(const Prefix& p, int k45) const {
    return p.tail == kNoTail ? 0 : tail_[static_cast<std::size_t>(p.tail) * kTail + static_cast<std::size_t>(k45)];
  }
  // Asks for the tail entry of an outcome ahead of its use.
  void prefetch(int k123, int k45) const {
    const Prefix& p = prefix_[static_cast<std::size_t>(k123)];
    if (p.tail != kNoTail) __builtin_prefetch(&tail_[static_cast<std::size_t>(p.tail) * kTail + static_cast<std::size_t>(k45)]);
  }
  int scatters45(int k45) const { return scatters45_[static_cast<std::size_t>(k45)]; }
  static constexpr int kTail = kStops * kStops;  // outcomes of reels 4 and 5

  int lines() const { return lines_; }
  std::size_t bytes() const {
    return prefix_.size() * sizeof(Prefix) + masks_.size() * sizeof(Masks) + tail_.size() * sizeof(std::uint16_t) + sizeof scatters45_;
  }

 private:
  // Reels 1 to 3 decide which lines can pay: runs through reel 3 and balloon
  // pairs. Only a prefix with a run needs reels 4 and 5 for its pay: a row of
  // the tail table, one entry per outcome of reels 4 and 5. Prefixes whose
  // runs pay alike share their row.
  int lines_ = 25;
  std::vector<Prefix> prefix_;
  std::vector<Masks> masks_;
  std::vector<std::uint16_t> tail_;
  std::array<std::uint8_t, kTail> scatters45_{};
};

// The kernel of a line setting, built once per process on first use.
const BaseKernel& basekernel(int lines);

// The machine's generator without the clock stir, with its draw in line: the
// same stream as ProductionRandom(seed, nullptr), draw for draw.
class StreamRandom final : public RandomSource {
 public:
  explicit StreamRandom(std::uint64_t seed) { gen_.seed(seed); }
  int draw(int n) override { return gen_.draw(n); }

 private:
  Xoshiro256 gen_;
};

// Plays the paid spins of one machine record on the kernel. The record's
// money, statistics, meters and the figures of the outcome that stands
// (spinwin, scattercount, keepdraw) are kept up to date; what only the window
// shows of a draw (reel positions, marks, line results, linecount, autopause)
// is brought up to date by bringup(), which replays the spin's draws on the
// machine.
// Every random draw is made in the machine's order, so a seed plays the same
// spins with the kernel as without it.
class KernelPlayer {
 public:
  KernelPlayer(const BaseKernel& kernel, MachineState& s) : k_(kernel), s_(s) {}

  // One paid spin after its spin start: draws until an outcome stands and
  // returns the draws made. On the kernel's own path (*settled true) the spin
  // is also settled, as settlespin() would; an outcome of three scatters or
  // more is left to the caller to settle (its award follows), with the whole
  // record up to date.
  // Rng: RandomSource, or StreamRandom for its draws in line.
  template <typename Rng>
  int paidspin(Rng& rng, bool& settled);

  // Brings the whole record up to date (before the machine acts on it).
  void bringup();

 private:
  struct Logged {
    std::array<std::uint8_t, kReels> stops;
    std::int16_t keep;  // the payout test's draw, 0 when there was none
    bool kept;
    std::int32_t win;
  };
  void replay(const Logged& d);

  const BaseKernel& k_;
  MachineState& s_;
  // The draws of the last spin that the record does not show yet.
  static constexpr std::size_t kLog = 32;
  std::array<Logged, kLog> log_{};
  std::size_t logged_ = 0;
};

}  // namespace zarn::sim
