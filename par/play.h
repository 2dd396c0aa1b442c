// The Monte Carlo player: the whole headless machine played in seeded chunks.
#pragma once

#include <cstdint>
#include <functional>

#include "slotmachine.h"

namespace zarn::sim {

struct PlayConfig {
  long long spins = 1000000;
  std::uint64_t seed = 1;
  int lines = 25;
  int bet = 1;  // coins a line: 1, 2, 3, 5, 10 or 20
  int machinepay = 1;
  bool stir = true;  // stir the generator with the clock before each draw
  int threads = 0;   // 0: every core
  // Paid spins per chunk. Each chunk is a machine of its own (fresh record,
  // meters at their floors) with a stream derived from the seed and the
  // chunk's number, so the result does not depend on the threads.
  long long chunk = 1LL << 24;
};

struct Share {
  double rtp = 0;
  double ci95 = 0;  // half-width of the 95% confidence interval
};

struct PlayFigures {
  long long spins = 0;          // paid spins
  long long presses = 0;        // presses of spin (paid spins + jackpot times)
  long long jackpot_times = 0;
  long long features = 0;       // free-spin series (awards counted once per series)
  long long awards = 0;         // awards including re-triggers
  long long free_spins = 0;     // free spins played
  long long hits = 0;           // paid spins whose own outcome paid
  long long two_scatters = 0;   // paid spins that showed exactly two scatters
  long long draws = 0;          // outcomes drawn, voided ones included
  long long chunks = 0;
  // Money, in coins, 64-bit.
  long long wagered = 0, inserted = 0;
  long long withdrawn = 0;  // credit taken out to keep the 32-bit meter far from its limit
  long long base_win = 0, free_win = 0, jackpot_win = 0;
  long long bank_start = 0, bank_end = 0;
  Share total, base, free_spins_share, jackpot;
  // Per free-spin series and per jackpot time, in coins (rtp holds the mean).
  Share series_value, jackpot_prize;
  double hit_frequency = 0, p_two_scatters = 0, p_free_spins = 0, sd = 0;
  double seconds = 0, spins_per_second = 0;
  int threads = 0;
  MachineState state;  // the record of the last chunk at its end
};

// Plays cfg.spins paid spins: the jackpot-time chance on every press, the
// payout test, free-spin series with their awards and multipliers, meter
// growth; credit is inserted whenever the bet cannot be paid. progress, when
// set, is called now and then (from the calling thread) with the spins played.
PlayFigures play(const PlayConfig& cfg, const std::function<void(long long)>& progress = {});

}  // namespace zarn::sim
