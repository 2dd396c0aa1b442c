// The Monte Carlo player: the whole headless machine played in seeded chunks,
// with the base game on a kernel of tables. A run can be split by chunk
// ranges across processes or machines and its partial results merged into
// the figures of the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "slotmachine.h"

namespace zarn::sim {

// The largest run: 10^15 paid spins.
constexpr long long kMostSpins = 1000000000000000LL;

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
  // The chunks to play, first to end - 1; end -1: to the last chunk of the run.
  long long first_chunk = 0, end_chunk = -1;
  // The base game on the kernel's tables (the same spins, faster) or on the
  // machine's own draw and evaluation.
  bool kernel = true;
};

// The chunks of a run of `spins` in chunks of `chunk`.
long long chunkcount(long long spins, long long chunk);

// A sum of per-spin amounts and of their squares, in whole coins: exact, so
// that sums taken in any order and on any machine agree to the last digit.
__extension__ typedef __int128 CoinCount;
struct CoinSums {
  CoinCount sum = 0, sumsq = 0;
  void add(std::int64_t x) {
    sum += x;
    sumsq += static_cast<CoinCount>(x) * x;
  }
  void add(const CoinSums& o) {
    sum += o.sum;
    sumsq += o.sumsq;
  }
  bool operator==(const CoinSums&) const = default;
};

// What a range of chunks played: counts and sums only, which add up.
struct PlaySums {
  long long first_chunk = 0, end_chunk = 0;
  long long spins = 0;          // paid spins
  long long presses = 0;        // presses of spin (paid spins + jackpot times)
  long long jackpot_times = 0;
  long long features = 0;       // free-spin series (awards counted once per series)
  long long awards = 0;         // awards including re-triggers
  long long free_spins = 0;     // free spins played
  long long hits = 0;           // paid spins whose own outcome paid
  long long two_scatters = 0;   // paid spins that showed exactly two scatters
  long long draws = 0;          // outcomes drawn, voided ones included
  // Money, in coins.
  long long wagered = 0, inserted = 0;
  long long withdrawn = 0;  // credit taken out to keep the 32-bit meter far from its limit
  long long base_win = 0, free_win = 0, jackpot_win = 0;
  long long bank_start = 0, bank_end = 0;
  // Per paid spin: the whole win, base game, free spins, jackpot time; per
  // free-spin series; per jackpot time.
  CoinSums total, base, free, jackpot, series, prize;
  // What it cost: wall and CPU seconds, and the most threads of one process.
  double seconds = 0, cpu_seconds = 0;
  int threads = 0;
  void add(const PlaySums& o);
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
  long long chunks = 0;         // chunks played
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
  MachineState state;  // the record of the last chunk played at its end (play() only)
  PlaySums sums;       // what the figures are worked out from
};

// Plays the chunks of cfg: the jackpot-time chance on every press, the payout
// test, free-spin series with their awards and multipliers, meter growth;
// credit is inserted whenever the bet cannot be paid. progress, when set, is
// called now and then (from the calling thread) with the spins played.
PlayFigures play(const PlayConfig& cfg, const std::function<void(long long)>& progress = {});

// The figures of a run's sums, at the run's bet (lines x coins a line).
PlayFigures figures(const PlaySums& sums, int lines, int bet);

// ---- Partial results ----

// A partial result: the settings of the run and the sums of a chunk range.
struct Partial {
  PlayConfig run;  // spins, seed, lines, bet, machinepay, stir, chunk; threads and kernel aside
  PlaySums sums;   // sums.first_chunk .. sums.end_chunk - 1
};

// As text, one "key value" a line; the sums as whole numbers.
std::string partialtext(const Partial& p);
// Reads partialtext(); false with *error set on anything else.
bool parsepartial(const std::string& text, Partial& p, std::string* error);

// Combines partials that together hold every chunk of one run exactly once.
// names: what to call each partial in a message. False with *error set when
// the settings differ, two ranges overlap or a range is missing.
bool mergepartials(const std::vector<Partial>& parts, const std::vector<std::string>& names, Partial& whole,
                   std::string* error);

}  // namespace zarn::sim
