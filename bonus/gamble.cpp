/*
 * Decides gamble bets on a drawn suit, moves the stake between credit, atrisk and the statistics,
 * and places the history cards. openstake takes the stake out of the credit; raisestake multiplies
 * it on each won bet; collectstake or losestake then closes it by clearing gamblestake.
 * gamblestake above 0 is what marks a gamble as open.
 */
#include "gamble.h"

#include <limits>

namespace zarn {

bool redsuit(int suit) { return suit == 1 || suit == 3; }

bool gamblewins(GambleBet bet, int suit) {
  if (suit < 1 || suit > 4) return false;
  switch (bet) {
    case GambleBet::red:
      return redsuit(suit);
    case GambleBet::black:
      return !redsuit(suit);
    default:
      // A suit bet's enum value is its suit number.
      return static_cast<int>(bet) == suit;
  }
}

int gamblefactor(GambleBet bet) { return bet == GambleBet::red || bet == GambleBet::black ? 2 : 4; }

int gamblewinsound(GambleBet bet) {
  switch (bet) {
    case GambleBet::red:
      return 114;
    case GambleBet::diamonds:
      return 120;
    case GambleBet::spades:
      return 115;
    default:  // black, hearts, clubs
      return 117;
  }
}

std::int32_t stakeoffered(const MachineState& s) { return s.takenwin > 0 ? s.takenwin : s.spinwin; }

bool stakepaid(const MachineState& s) { return s.bank >= stakeoffered(s); }

bool canraise(const MachineState& s, GambleBet bet) {
  // The product is formed in 64 bits, so an overflow is caught rather than wrapped.
  const std::int64_t raised = static_cast<std::int64_t>(s.atrisk) * gamblefactor(bet);
  return raised <= std::numeric_limits<std::int32_t>::max() && creditcanhold(s, raised);
}

std::int32_t openstake(MachineState& s) {
  s.atrisk = stakeoffered(s);
  s.takenwin = 0;
  // gamblestake holds the stake only when it could be taken out of the credit; otherwise it is 0
  // and collectopen will not pay it back.
  s.gamblestake = addchecked(s.bank, -static_cast<std::int64_t>(s.atrisk)) ? s.atrisk : 0;
  return s.atrisk;
}

bool raisestake(MachineState& s, GambleBet bet) {
  if (!canraise(s, bet)) return false;
  s.atrisk = static_cast<std::int32_t>(static_cast<std::int64_t>(s.atrisk) * gamblefactor(bet));
  return true;
}

void collectstake(MachineState& s, std::int32_t stake) {
  addchecked(s.bank, s.atrisk);
  // For stake 50 doubled twice to 200, the credit gets 200 and total grows by 150.
  addchecked(s.total, static_cast<std::int64_t>(s.atrisk) - stake);
  s.gamblestake = 0;
}

void losestake(MachineState& s) {
  addchecked(s.gamblelost, s.gamblestake);
  s.gamblestake = 0;
}

void collectopen(MachineState& s) {
  if (s.gamblestake > 0) collectstake(s, s.gamblestake);
}

std::int16_t nexthistory(std::int16_t historycount) {
  const int n = historycount + 1;
  // A count of 10 goes to 6; a negative or overflowing count also restarts at 6.
  return static_cast<std::int16_t>(n > 10 || n < 1 ? 6 : n);
}

HistoryStep historystep(int n) {
  HistoryStep h;
  for (int b = 1; b <= 5; ++b) h.left[b] = 500 + 600 * (b - 1);
  if (n >= 1 && n <= 5) {
    h.button = n;
    return h;
  }
  const int k = (n >= 6 && n <= 10) ? n - 5 : 1;
  h.button = k;
  h.moved = true;
  // For n 6, k is 1: button 2 goes leftmost at 360 and button 1 rightmost at 2760; for n 7 the
  // ring turns one place, so button 2 is rightmost. An n outside 1..10 is placed as 6.
  for (int i = 1; i <= 5; ++i) h.left[(k + i - 1) % 5 + 1] = 360 + 600 * (i - 1);
  return h;
}

}  // namespace zarn
