// The whole return of one bet: the base game with its redraw chains, the
// free-spin series and jackpot time.
#pragma once

#include "exact.h"
#include "meters.h"

namespace zarn::sim {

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

}  // namespace zarn::sim
