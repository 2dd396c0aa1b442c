// The base game's exact par sheet: every one of the 22^5 stop combinations
// counted once, and the redraw chains of the payout test solved over them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zarn::sim {

struct Meters;
struct WholeReturn;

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

// How the redraw chains of the paid spin are solved. Both give the same
// figures (to rounding); the reference is the first, plain solver, kept to
// measure the other against.
enum class ChainSolver { fast, reference };
struct ExactOptions {
  ChainSolver solver = ChainSolver::fast;
  int threads = 0;  // 0: every core; the fast solver uses two at most, the reference one
};

// The redraw chains of every line and payout setting, solved afresh when
// constructed (the enumeration of outcomes is done once per process and
// shared). exact() and wholereturn() use one made with the defaults.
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

}  // namespace zarn::sim
