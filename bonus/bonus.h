// Free-spin awards, the jackpot board and its prizes, and the chase lights.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "random.h"
#include "slotmachine.h"

namespace zarn {

// ---- Free-spin award ----

// Spins and multiplier on the bonus-wheel balls 1..8.
constexpr std::array<std::int16_t, 9> kBallSpins = {0, 30, 5, 10, 5, 15, 5, 10, 5};
constexpr std::array<std::int16_t, 9> kBallMultiplier = {0, 10, 2, 3, 2, 5, 2, 3, 2};

struct Award {
  int spinsball = 0;
  std::int16_t bonusspins = 0;
  int multiplierball = 0;
  std::int16_t multiplier = 0;
};

// Draws the spins ball, then the multiplier ball (both 1..8).
Award drawaward(RandomSource& rng);
// A reject draws a new spins ball; the multiplier stays.
void redrawspins(Award& a, RandomSource& rng);
// Accept: the offered spins join those still to play; the award's multiplier
// applies from now on. The award is no longer pending.
void acceptaward(MachineState& s, const Award& a);

// ---- Chase lights ----

// Lamp positions run 1..16, two a ball (2k-1 lit, 2k dark). The light stops on
// the lit position of the drawn ball at the first step >= minsteps.
int chasestopstep(int ball, int minsteps);
// Milliseconds from the start of a chase (100 ms, growing by 5 a tick) to step n.
int chasetime(int step);

// ---- Jackpot time ----

enum class Prize : std::uint8_t { betx10, betx20, betx30, grand, major, minor };

struct BoardCell {
  int left;   // star position, window twips
  int top;
  const char* label;
  Prize prize;
};

// boardcells[1..16], clockwise from the top-left corner.
extern const std::array<BoardCell, 17> boardcells;

// The prize of a cell for the current bet and meters; counts a won jackpot in
// grandwon, majorwon or minorwon and sets jackpotprize; jackpotcell holds the
// cell until the prize is paid.
std::int32_t decideprize(MachineState& s, int cell);
// Pays jackpotprize into the credit, and books it in jackpotbank (a meter
// prize) or betprizes (a bet multiple); returns the won meter to its floor.
// Nothing is pending afterwards (jackpotcell 0).
void payjackpot(MachineState& s, int cell);
// "BET X 10  = 5000" for a bet-multiple cell, "" for a meter cell.
std::string betprizetext(int cell, std::int32_t prize);

// The star's run around the board: fast laps at 100 ms a cell from the cell
// after the random start cell, one full lap more, then a slowing lap that
// stops on the drawn cell.
struct StarChase {
  std::int16_t boardcell = 0;
  std::int16_t boardlaps = 0;
  std::int16_t boardphase = 0;
  std::int16_t boardinterval = 0;
  std::int16_t jackpotcell = 0;

  struct Tick {
    int cell;       // where the star stands after the tick (1..16)
    int interval;   // the chase timer's interval from now on, ms
    bool stopped;   // the star has reached jackpotcell
  };
  // Start: a random start cell.
  void start(RandomSource& rng);
  Tick tick(RandomSource& rng);
};

}  // namespace zarn
