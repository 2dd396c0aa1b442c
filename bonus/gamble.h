// The gamble on a win: the card decision, the stake and its doubling, and the
// row of the last five cards.
#pragma once

#include <array>
#include <cstdint>

#include "slotmachine.h"

namespace zarn {

// What the player bets on. The suits keep their numbers 1..4 (hearts, clubs,
// diamonds, spades), so a suit button's index is its bet.
enum class GambleBet : std::uint8_t { hearts = 1, clubs = 2, diamonds = 3, spades = 4, red = 5, black = 6 };

// Pictures of the card image list: faces 1..4, the back, the peeling frames,
// and the small suit pictures (suit s shows picture 5 + s).
constexpr int kCardBack = 5;
constexpr int kFirstPeel = 10;
constexpr int kLastPeel = 24;
constexpr int suitpicture(int suit) { return 5 + suit; }

// Sounds of the gamble.
constexpr int kGambleClickSound = 130;
constexpr int kGambleLoseSound = 103;
constexpr int kGambleCollectSound = 115;

// Hearts and diamonds are red, clubs and spades black.
bool redsuit(int suit);
// Whether the bet wins on the drawn suit 1..4.
bool gamblewins(GambleBet bet, int suit);
// x 2 for a colour, x 4 for a suit.
int gamblefactor(GambleBet bet);
// The sound a winning bet plays.
int gamblewinsound(GambleBet bet);

// The amount the gamble would stake now: the win of the series just taken when
// there is one, otherwise the last spin's win.
std::int32_t stakeoffered(const MachineState& s);
// Whether that stake is in the credit to be taken out; a gamble whose stake
// was never paid in is refused.
bool stakepaid(const MachineState& s);
// Whether a won bet could be paid: the raised amount fits 32 bits and the
// credit could take it at collect. A bet that could not is refused before the
// card is drawn.
bool canraise(const MachineState& s, GambleBet bet);

// Opens the gamble: the stake is the win of the series just taken when there
// is one, otherwise the last spin's win; it leaves the credit and becomes
// atrisk. takenwin is cleared. Returns the stake.
std::int32_t openstake(MachineState& s);
// A won bet multiplies atrisk. The raise fails, leaving atrisk as it was, when
// the new amount would not fit 32 bits or could not be paid into the credit;
// returns whether it was applied.
bool raisestake(MachineState& s, GambleBet bet);
// Take win: atrisk goes into the credit; the statistic of coins won grows by
// the gain over the stake only, since the stake was counted when it was won.
// No gamble is open afterwards (gamblestake 0).
void collectstake(MachineState& s, std::int32_t stake);
// A lost bet: the stake is booked in gamblelost and the gamble is over.
void losestake(MachineState& s);
// A gamble still open (gamblestake above 0), as read back with the record: it
// is collected at its amount (atrisk) as at exit.
void collectopen(MachineState& s);

// ---- The history row ----

constexpr int kHistoryTop = 3960;

// The card count after one more card: 1..10, then 6..10 again.
std::int16_t nexthistory(std::int16_t historycount);

// Where card number n (1..10) goes. Cards 1..5 fill the buttons where they
// stand; from the sixth on the row turns into a ring of the last five, oldest
// left, and the newest card replaces the oldest at the right.
struct HistoryStep {
  int button = 1;               // historypic that gets the card
  bool moved = false;           // the row is re-placed
  std::array<int, 6> left{};    // lefts of historypic(1..5), twips
};
HistoryStep historystep(int n);

}  // namespace zarn
