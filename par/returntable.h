// The machine's theoretical return for every setting the player can choose:
// lines, coins a line and payout setting. The figures are the exact solver's
// (wholereturn, long-run jackpot meters), worked out when the program is
// built by returntablegen and carried by the program as a table.
#pragma once

#include <span>

namespace zarn {

struct TheoreticalReturn {
  int lines = 0, bet = 0, machinepay = 0;
  // Per unit of the total bet: base game, free spins, jackpot time at the
  // long-run meter levels, and their sum.
  double basegame = 0, freespins = 0, jackpot = 0, total = 0;
};

// lines 1, 5, 10, 15 or 25; bet 1, 2, 3, 5, 10 or 20 coins a line; payout
// setting 1 to 5. Null for any other setting.
const TheoreticalReturn* theoreticalreturn(int lines, int bet, int machinepay);
// Every setting of the table.
std::span<const TheoreticalReturn> theoreticalreturns();

}  // namespace zarn
