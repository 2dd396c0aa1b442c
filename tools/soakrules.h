// The rules the random player checks the machine against, written out again
// from the machine's published tables: reel strips, paylines, the pay table,
// scatter pays, the bonus-wheel balls and the jackpot board. Nothing here calls
// the machine's own evaluation, so a fault in either shows up as a difference.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace soak {

// Symbols as letters: S ship, C caravan, P passport, A plane, U suitcase,
// D dancer, B balloon, K, Q, J, W the wild island, X the scatter sunset.
using Strip = const char*;

struct LinePay {
  int line = 0;
  char symbol = 0;
  int run = 0;      // 2..5
  int coins = 0;    // betperline x pay
};

struct Evaluation {
  std::array<int, 6> stops{};   // reels 1..5
  int scatters = 0;
  int scattercoins = 0;         // total bet x scatter factor
  int linecoins = 0;
  std::array<std::int16_t, 26> lineresult{};  // L when line L paid
  std::array<LinePay, 26> pays{};
  int win() const { return scattercoins + linecoins; }
};

// What reel r (1..5) shows on row 0 (top), 1 (middle) or 2 (bottom) at stop.
char shown(int reel, int stop, int row);

// The stops 1..22 at which reel r (1..5) shows the scatter on some row.
std::vector<int> scatterstops(int reel);

// Pays one outcome. linecount holds the run lengths of lines that paid since
// the last spin start (a line that paid three or more does not pay two
// balloons again until then) and is updated as the machine updates it.
Evaluation evaluate(const std::array<int, 6>& stops, int lines, int betperline,
                    std::array<std::int16_t, 26>& linecount);

// Bonus-wheel balls 1..8.
int ballspins(int ball);
int ballmultiplier(int ball);

// Jackpot board cells 1..16: 'g' grand, 'j' major, 'm' minor, or the bet
// multiple 10, 20, 30 as a number.
enum class Cell { bet10, bet20, bet30, grand, major, minor };
Cell boardcell(int cell);

// Gamble: suits 1..4 are hearts, clubs, diamonds, spades; bets 1..4 on a
// suit, 5 red, 6 black.
bool gamblewon(int bet, int suit);
int gamblefactor(int bet);

}  // namespace soak
