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
    const Prefix& p = prefix_[static_cast<std::size_t>(((k1 - 1) * kStops + (k2 - 1)) * kStops + (k3 - 1))];
    const std::size_t k45 = static_cast<std::size_t>((k4 - 1) * kStops + (k5 - 1));
    Draw d;
    d.runs = p.runs;
    d.pairs = p.pairs;
    d.runpay = p.tail < 0 ? 0 : tail_[static_cast<std::size_t>(p.tail) * kTail + k45];
    d.scatters = p.scatters + scatters45_[k45];
    return d;
  }
  int lines() const { return lines_; }
  std::size_t bytes() const {
    return prefix_.size() * sizeof(Prefix) + tail_.size() * sizeof(std::uint16_t) + sizeof scatters45_;
  }

 private:
  static constexpr int kTail = kStops * kStops;  // outcomes of reels 4 and 5
  // Reels 1 to 3 decide which lines can pay: runs through reel 3 and balloon
  // pairs. Only a prefix with a run needs reels 4 and 5 for its pay: its
  // rows of the tail table, one per outcome of reels 4 and 5.
  struct Prefix {
    std::uint32_t runs = 0, pairs = 0;
    std::int32_t tail = -1;
    std::uint8_t scatters = 0;
  };
  int lines_ = 25;
  std::vector<Prefix> prefix_;
  std::vector<std::uint16_t> tail_;
  std::array<std::uint8_t, kTail> scatters45_{};
};

// The kernel of a line setting, built once per process on first use.
const BaseKernel& basekernel(int lines);

// Plays the paid spins of one machine record on the kernel. The record's
// money, statistics, meters and the figures of the outcome that stands
// (spinwin, scattercount, keepdraw) are kept up to date; what only the window
// shows of a draw (reel positions, marks, line results, linecount) is brought
// up to date by bringup(), which replays the spin's draws on the machine.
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
  int paidspin(RandomSource& rng, bool& settled);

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
