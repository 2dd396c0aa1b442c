// The machine's par sheet: exact figures over every stop combination, and
// measured figures from playing the whole headless machine.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "slotmachine.h"

namespace zarn::sim {

constexpr std::array<int, 5> kLineSettings = {1, 5, 10, 15, 25};

// The base game under one payout setting, per paid spin. A voided draw leaves
// its runs of three or more in linecount, which blocks balloon pairs on those
// lines for the redraws of the same spin; these figures include that.
struct PayoutFigures {
  double rtp = 0;             // per unit bet
  double hit_frequency = 0;   // the outcome that stands pays
  double p_two_scatters = 0;  // ... shows exactly two scatters
  double p_free_spins = 0;    // ... shows three or more
  double draws = 0;           // outcomes drawn per paid spin, voided ones included
  // The closed formula that treats every redraw as a fresh spin (ignores the
  // carry-over): a model, printed for comparison only.
  double rtp_without_carryover = 0;
};

struct ExactFigures {
  int lines = 0;
  double rtp = 0;             // base game, one coin a line, payout setting 1
  double hit_frequency = 0;   // share of outcomes that pay anything
  double p_two_scatters = 0;  // exactly two scatters
  double p_free_spins = 0;    // three or more
  double sd = 0;              // of the win per unit bet, payout setting 1
  std::array<double, 6> rtp_by_machinepay{};  // [1..5], payout[m].rtp
  std::array<PayoutFigures, 6> payout{};      // [1..5]
  // Bound on what the computation leaves out (redraw chains whose chance fell
  // below 1e-10), in units of rtp.
  double error_bound = 0;
};

// Enumerates all 22^5 stop combinations once and derives every line setting
// and payout setting from it (solved once, with the default options, and kept).
std::vector<ExactFigures> exact();

// The long-run meter levels at a jackpot time (a meter grows on every paid
// spin and returns to its floor when won).
struct Meters {
  double grand = 0, major = 0, minor = 0;
};
Meters longrunmeters();

// The whole return of the machine for one bet and payout setting, per paid
// spin unless said otherwise. Coins are of the given bet.
struct WholeReturn {
  int lines = 0, bet = 0, machinepay = 0;
  int totalbet = 0;
  ExactFigures base;  // the line setting's base-game figures
  double base_rtp = 0;
  double p_series = 0;  // a paid spin starts a free-spin series
  // One free-spin series, from the award of the paid spin that starts it to
  // its last free spin (the starting spin's own win is base game).
  double series_value = 0;           // coins: free-spin wins, multiplied
  double series_value_unblocked = 0; // the same without the carry-over, coins
  double series_free_spins = 0;      // free spins played
  double series_retriggers = 0;      // awards won inside the series
  double series_draws = 0;           // outcomes drawn, voided ones included
  double free_spins_rtp = 0;
  // Jackpot time: 1 press in 110; the prize of one jackpot time in coins at
  // the long-run meter levels, and its return per paid spin.
  Meters longrun;
  double jackpot_prize = 0;
  double jackpot_per_press = 0;
  double jackpot_rtp = 0;
  double total_rtp = 0;  // base + free spins + jackpot time (long-run meters)
  // With meters given: the prize of the next jackpot time and the total with it.
  bool meters_given = false;
  Meters given;
  double jackpot_prize_given = 0, jackpot_per_press_given = 0, jackpot_rtp_given = 0, total_rtp_given = 0;
  double error_bound = 0;  // in units of rtp
};

// lines: 1, 5, 10, 15 or 25; bet: coins a line; machinepay 1..5; meters may
// be null (long-run levels only). From the same kept solution as exact().
WholeReturn wholereturn(int lines, int bet, int machinepay, const Meters* meters = nullptr);

// How the redraw chains of the paid spin are solved. Both give the same
// figures (to rounding); the reference is the first, plain solver, kept to
// measure the other against.
enum class ChainSolver { fast, reference };
struct ExactOptions {
  ChainSolver solver = ChainSolver::fast;
  int threads = 0;  // 0: every core (the reference uses one)
};

// The redraw chains of every line and payout setting, solved afresh when
// constructed (the enumeration of outcomes is done once per process and
// shared). exact() and wholereturn() above use one made with the defaults.
class ParSheet {
 public:
  explicit ParSheet(const ExactOptions& options = {});
  std::vector<ExactFigures> exact() const;
  WholeReturn wholereturn(int lines, int bet, int machinepay, const Meters* meters = nullptr) const;
  // What solving the chains took (the enumeration, when it ran first, included).
  double cpu_seconds = 0, wall_seconds = 0;
  struct Chains;

 private:
  std::shared_ptr<const Chains> chains_;
};

// Every figure of the par sheet by name ("25 lines/pay 3/rtp", "whole 25x1
// pay 5/series value" ...): the table of all line settings and the whole
// return of every line setting at one coin and every payout setting. For
// comparing two solutions figure by figure.
std::vector<std::pair<std::string, double>> allfigures(const ParSheet& sheet);

// CPU time of the whole process so far, every thread, in seconds.
double cpuseconds();

// ---- Checks of the exact computation against the engine ----

// For the line setting and a set of lines whose linecount is 3 (bit L for
// line L): the mean win of one draw in coins at one coin a line, and the
// chance that it pays nothing, from the tables the exact figures use.
struct BlockedDraw {
  double mean_win = 0;
  double p_nowin = 0;
};
BlockedDraw blockeddraw(int lines, std::uint32_t blocked);

// ---- Play ----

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
