// The machine state record and the rules of a spin: selectors, the reel draw,
// the line evaluation with its payout test, the settlement and the meters.
//
// Nothing here knows a window. What the window has to do after a rule ran
// (animate, sound, start a display timer) is returned to the caller.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "random.h"
#include "reels.h"

namespace zarn {

using Lines16 = std::array<std::int16_t, kLines + 1>;
using Reels16 = std::array<std::int16_t, kReels + 1>;
using Reels32 = std::array<std::int32_t, kReels + 1>;

// Jackpot floors, in coins.
constexpr std::int32_t kGrandFloor = 200000;
constexpr std::int32_t kMajorFloor = 20000;
constexpr std::int32_t kMinorFloor = 2000;

constexpr std::int32_t kCreditInsert = 5000;

// betperline for betlevel 1..6, lines for linestep 1..5.
constexpr std::array<std::int16_t, 7> kBetPerLevel = {1, 1, 2, 3, 5, 10, 20};
constexpr std::array<std::int16_t, 6> kLinesPerStep = {25, 1, 5, 10, 15, 25};

struct MachineState {
  // Credit and statistics (persisted with the player).
  std::int32_t bank = 0;
  std::int32_t wager = 0;
  std::int32_t total = 0;
  std::int32_t games = 0;
  std::int32_t amountinvested = 0;
  std::int16_t howmanyspins = 0;
  std::int16_t machinepay = 4;
  std::int16_t reelspeed = 1;
  std::int16_t soundonoff = 0;
  std::int16_t winroll = 0;

  // Progressive jackpots (persisted).
  std::int32_t grand = kGrandFloor;
  std::int32_t major = kMajorFloor;
  std::int32_t minor = kMinorFloor;
  std::int16_t grandwon = 0;
  std::int16_t majorwon = 0;
  std::int16_t minorwon = 0;
  std::int32_t jackpotbank = 0;
  std::int32_t jackpotprize = 0;

  // Bet.
  std::int16_t betlevel = 1;
  std::int16_t betperline = 1;
  std::int16_t linestep = 0;
  std::int16_t lines = 25;

  // Spin outcome.
  Reels16 reelstop{};
  Reels32 reeltop{};
  std::int16_t scattercount = 0;
  Reels16 scatterbox{};
  Reels16 wildbox{};
  // marks[symbol][line] for the ten paying symbols (markship ... markJ).
  std::array<Lines16, kPayingSymbols> marks{};
  Lines16 wildmark{};
  Lines16 lineresult{};
  Lines16 linecount{};
  std::int32_t spinwin = 0;
  std::int32_t featurewin = 0;
  std::int16_t keepdraw = 0;
  std::int16_t countstep = 0;

  // Free spins.
  std::int16_t freespinmode = 0;  // -1 during a series
  std::int16_t freespinsawarded = 0;
  std::int16_t freespinsplayed = 0;
  std::int16_t multiplier = 1;
  std::int16_t bonusspins = 0;

  // Spin control.
  bool spinready = true;
  std::int16_t tickcount = 0;
  std::int16_t autoplay = 0;  // 10 while on
  std::int16_t autoplaytoggle = 0;
  std::int16_t autoplaynotice = 0;
  std::int16_t autopause = 0;
  std::int16_t keycount = 0;
  std::int16_t jackpotchance = 0;

  // Gamble and win counter amounts that the spin start clears.
  std::int32_t atrisk = 0;
  std::int32_t takenwin = 0;
  std::int32_t rollcount = 0;

  // What proves the credit besides the statistics (persisted): jackpot-time
  // bet prizes paid into the credit, and gamble stakes lost.
  std::int32_t betprizes = 0;
  std::int32_t gamblelost = 0;

  // Features in progress, kept with the record so that a restart continues
  // them (persisted).
  std::int16_t awardpending = 0;    // -1 from free spins won until the award is accepted
  std::int16_t spinsball = 0;       // the award's drawn balls, 0 before the draw
  std::int16_t multiplierball = 0;
  std::int16_t rejectsused = 0;     // rejects of the award so far
  std::int16_t jackpottime = 0;     // -1 from jackpot time's start until its prize is paid
  std::int16_t jackpotcell = 0;     // jackpot time's decided cell until its prize is paid, else 0
  std::int32_t gamblestake = 0;     // the open gamble's stake (atrisk is its amount), else 0
  // In a record stored once a spin's outcome was decided and before its
  // reels were seen to stop on it (reelstop holds where they stop): -1 for a
  // paid spin, -2 for a free spin; else 0.
  std::int16_t spindecided = 0;

  std::int16_t& mark(Symbol s, int line) { return marks[s][line]; }
  std::int16_t mark(Symbol s, int line) const { return marks[s][line]; }
};

// ---- Checked arithmetic: a step that would leave its width is skipped. ----

// value += delta unless the result leaves int32; returns whether it was applied.
bool addchecked(std::int32_t& value, std::int64_t delta);
// The same for int16 fields.
bool addchecked16(std::int16_t& value, std::int32_t delta);

// ---- Bet and credit ----

// betperline x lines as the 16-bit product the machine uses (at most 500).
std::int16_t totalbet(const MachineState& s);
bool canafford(const MachineState& s);
// Bet button: betlevel 1..6 cycling, betperline from the table.
void nextbetlevel(MachineState& s);
// Lines button: linestep 1..5 cycling, lines from the table.
void nextlinecount(MachineState& s);
// Insert credit: ignored during free spins (returns false); otherwise bank and
// amountinvested grow by 5000 (skipped, returning false, where the credit
// would overflow) and the ready flag comes on.
bool insertcredit(MachineState& s);

// ---- Texts of the meters ----

// coins / 100 written plainly: no thousands separator, no trailing zeros, no
// decimal point for whole dollars; '.' as the separator whatever the locale.
std::string dollartext(std::int64_t coins);
// "$ " + dollartext (credit, win and jackpot meters).
std::string dollarmeter(std::int64_t coins);
// "$" + dollartext (the total-bet meter).
std::string totalbetmeter(std::int64_t coins);

// ---- The draw ----

// Clears the outcome of the previous draw (boxes, scatter count, marks).
void cleardraw(MachineState& s);
// Marks what reel r shows at its current reelstop.
void markreel(MachineState& s, int r);
// Draws all five reels (one stop of 22 each, reel 1 first) and marks the lines.
void drawreels(MachineState& s, RandomSource& rng);
// Places the reels on given stops and marks them, as a draw would (for tests
// and the simulator's enumeration).
void setreels(MachineState& s, const std::array<int, kReels>& stops);

// ---- The evaluation ----

// Pay for a run of 2..5 of a symbol, in multiples of betperline (0 = none).
std::int16_t linepay(Symbol s, int run);
// Scatter pay factor for a scatter count, in multiples of the total bet.
std::int16_t scatterfactor(int scattercount);
// Run length named by a mark value: 2 (balloon only), 3, 4, 5, or 0.
int runfrommark(int mark);

enum class Outcome { kept, voided };

// Pays scatters and lines, books the statistics, takes the bet and applies
// the payout test. A voided outcome has been taken back in full; the caller
// draws again. A kept paid outcome has grown the jackpot meters.
Outcome evaluatespin(MachineState& s, RandomSource& rng);

// Draws and evaluates until an outcome stands. before_draw runs before every
// draw (the window blanks its boxes there). Returns the number of draws.
int drawuntilkept(MachineState& s, RandomSource& rng, const std::function<void()>& before_draw = {});

// ---- Settlement ----

struct WinBand {
  std::int16_t autopause;
  int sound;  // resource number, 0 for none
};
WinBand winband(std::int32_t spinwin);

struct Settlement {
  bool freespin = false;        // the outcome was a free spin
  int winsound = 0;             // win-band sound to play (paid spins), 0 none
  bool twoscatters = false;     // start the two-scatter animation
  bool freespinswon = false;    // three or more scatters: the award takes over
  bool wildanimation = false;   // start the wild animation
  bool lineflash = false;       // start the win-line display
  bool wincounter = false;      // start the win counter
  bool nowin = false;           // paid spin without a win: "No Win"
  bool gambleoffered = false;   // enable the gamble button
  bool seriescomplete = false;  // the last free spin of a series was played
};

// The record changes of the settlement of a kept outcome, and what the window
// has to start. Free spins won: featurewin takes a paid spin's win and
// free-spin mode begins. A paid spin's win goes into the credit.
Settlement settlespin(MachineState& s);

// The record a kept outcome leaves once settled, marked as not yet shown
// (spindecided -1 or -2): what is stored before the reels turn, so that a
// restart shows those reels and pays what they won exactly once. The spin is
// counted (games, and howmanyspins for free spins won) only once its reels
// are seen to stop: until then the record counts it as not played.
MachineState decidedrecord(const MachineState& s);
// The reels of a decided spin, marked on reelstop, were seen to stop: it is
// counted, and no longer marked.
void decidedshown(MachineState& s);

// Take win: the feature's total goes into the credit and the series ends.
// Refused, changing nothing, when the credit cannot hold it; returns whether
// it was paid.
bool takewin(MachineState& s);

// ---- The credit ceiling ----

// Whether coins more in the credit still fit its 32 bits.
bool creditcanhold(const MachineState& s, std::int64_t coins);

// The most one press of spin can bring into the credit: the largest win of a
// spin at the current bet followed by a series of 30 free spins at x 10, or the
// largest prize of jackpot time.
std::int64_t largestreturn(const MachineState& s);
// Whether the credit can take that much; a press that cannot is refused.
bool roomforspin(const MachineState& s);

// A free-spin series is held from free spins won until take win: its award,
// its spins, or its total waiting on Take Win. Meanwhile featurewin is the
// part of the player's money outside the credit.
bool seriesheld(const MachineState& s);
// A series held and jackpot time not yet paid keep the bet they were won at.
bool betheld(const MachineState& s);

// "Freespins Remaining  N All wins X  M"
std::string spinslefttext(const MachineState& s);

// ---- Jackpot meters ----

// Each kept paid spin: a meter below its floor jumps to it, otherwise grows.
void growmeters(MachineState& s);
// Start-up and load: raise each meter to its floor.
void floormeters(MachineState& s);

}  // namespace zarn
