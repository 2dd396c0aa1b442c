/*
 * Draws, redraws and accepts the free-spin award, prices and pays the sixteen cells of the jackpot
 * board, and steps the star that chases around it. decideprize fixes a cell's prize in
 * jackpotprize and jackpotcell, and payjackpot later pays that stored amount, so the two must run
 * in that order for the same cell. StarChase keeps its whole run in its own fields, and start must
 * run before the first tick.
 */
#include "bonus.h"

#include <limits>

namespace zarn {

Award drawaward(RandomSource& rng) {
  Award a;
  a.spinsball = rng.draw(8);
  // The ball drawn indexes both its table and the stored spinsball, so the award can be shown and
  // redrawn from the ball alone.
  a.bonusspins = kBallSpins[a.spinsball];
  a.multiplierball = rng.draw(8);
  a.multiplier = kBallMultiplier[a.multiplierball];
  return a;
}

void redrawspins(Award& a, RandomSource& rng) {
  a.spinsball = rng.draw(8);
  a.bonusspins = kBallSpins[a.spinsball];
}

void acceptaward(MachineState& s, const Award& a) {
  s.awardpending = 0;
  s.spinsball = s.multiplierball = s.rejectsused = 0;
  s.bonusspins = a.bonusspins;
  s.multiplier = a.multiplier;
  addchecked16(s.freespinsawarded, a.bonusspins);
}

// Lamp n cycles 1..16; for ball 3 (lit 5) and minsteps 20, lamps 5 fall on steps 5 and 21, so it
// returns 21.
int chasestopstep(int ball, int minsteps) {
  const int lit = 2 * ball - 1;
  for (int n = 1;; ++n) {
    const int lamp = (n - 1) % 16 + 1;
    if (lamp == lit && n >= minsteps) return n;
  }
}

// The sum of the step intervals 100, 105, 110, ...: step 3 gives 300 + 15 = 315 ms.
int chasetime(int step) { return 100 * step + 5 * step * (step - 1) / 2; }

// Entry 0 is a placeholder so cells index from 1.
const std::array<BoardCell, 17> boardcells = {{
    {0, 0, "", Prize::betx10},
    {850, 600, "BET X 20", Prize::betx20},
    {2600, 600, "BET X 10", Prize::betx10},
    {4350, 600, "BET X 20", Prize::betx20},
    {6150, 600, "Grand", Prize::grand},
    {7800, 600, "BET X 10", Prize::betx10},
    {9500, 600, "Minor", Prize::minor},
    {9500, 2150, "BET X 10", Prize::betx10},
    {9500, 3500, "BET X 30", Prize::betx30},
    {9500, 4900, "BET X 20", Prize::betx20},
    {7800, 4900, "BET X 10", Prize::betx10},
    {6150, 4900, "Minor", Prize::minor},
    {4350, 4900, "BET X 10", Prize::betx10},
    {2600, 4900, "Major", Prize::major},
    {850, 4900, "BET X 10", Prize::betx10},
    {850, 3500, "BET X 20", Prize::betx20},
    {850, 2150, "BET X 30", Prize::betx30},
}};

std::int32_t decideprize(MachineState& s, int cell) {
  // An out-of-range cell is priced as cell 1.
  if (cell < 1 || cell > 16) cell = 1;
  const std::int32_t bet = totalbet(s);
  std::int32_t prize = 0;
  switch (boardcells[cell].prize) {
    case Prize::betx10: prize = bet * 10; break;
    case Prize::betx20: prize = bet * 20; break;
    case Prize::betx30: prize = bet * 30; break;
    case Prize::grand: prize = s.grand; addchecked16(s.grandwon, 1); break;
    case Prize::major: prize = s.major; addchecked16(s.majorwon, 1); break;
    case Prize::minor: prize = s.minor; addchecked16(s.minorwon, 1); break;
  }
  s.jackpotprize = prize;
  s.jackpotcell = static_cast<std::int16_t>(cell);
  return prize;
}

void payjackpot(MachineState& s, int cell) {
  if (cell < 1 || cell > 16) return;
  // The pending cell and jackpottime are cleared before the checks, so a refused payment is
  // dropped, not retried.
  s.jackpotcell = 0;
  s.jackpottime = 0;
  // Paid only when it can be booked as well, so the credit keeps adding up.
  const Prize p = boardcells[cell].prize;
  const bool meter = p == Prize::grand || p == Prize::major || p == Prize::minor;
  std::int32_t& booked = meter ? s.jackpotbank : s.betprizes;
  // Both the credit and the book are checked before either changes, so the prize is booked only if
  // it can also be paid: jackpotbank or betprizes near the 32-bit limit refuses the whole payment.
  if (static_cast<std::int64_t>(booked) + s.jackpotprize > std::numeric_limits<std::int32_t>::max()) return;
  if (!addchecked(s.bank, s.jackpotprize)) return;
  addchecked(booked, s.jackpotprize);
  // The meter returns to its floor only after the prize is in the credit.
  if (p == Prize::grand) s.grand = kGrandFloor;
  if (p == Prize::major) s.major = kMajorFloor;
  if (p == Prize::minor) s.minor = kMinorFloor;
}

std::string betprizetext(int cell, std::int32_t prize) {
  if (cell < 1 || cell > 16) return "";
  switch (boardcells[cell].prize) {
    case Prize::betx10: return "BET X 10  = " + std::to_string(prize);
    case Prize::betx20: return "BET X 20  = " + std::to_string(prize);
    case Prize::betx30: return "BET X 30  = " + std::to_string(prize);
    default: return "";
  }
}

void StarChase::start(RandomSource& rng) {
  boardinterval = 0;
  jackpotcell = 0;
  boardphase = 0;
  boardlaps = 0;
  // The first tick moves on from this cell, so the star starts one cell after it.
  boardcell = static_cast<std::int16_t>(rng.draw(16));
}

StarChase::Tick StarChase::tick(RandomSource& rng) {
  if (boardphase == 0) {
    for (;;) {
      ++boardcell;
      // A wrap past 16 first sets boardlaps and goes round once more from cell 1; the second wrap
      // draws the stopping cell and switches to the slowing lap.
      if (boardcell <= 16) return {boardcell, 100, false};
      if (boardlaps == 0) {
        boardlaps = 1;
        boardcell = 0;
        continue;
      }
      boardcell = 0;
      boardphase = 1;
      jackpotcell = static_cast<std::int16_t>(rng.draw(16));
      break;
    }
  }
  // boardinterval starts at 0, so the slow lap ticks at 100, 200, 300 ms...: with jackpotcell 3
  // the star stops on cell 3 with a 300 ms interval.
  boardinterval = static_cast<std::int16_t>(boardinterval + 100);
  ++boardcell;
  if (boardcell > 16) boardcell = 16;  // cannot pass the drawn cell; guard only
  return {boardcell, boardinterval, boardcell == jackpotcell};
}

}  // namespace zarn
