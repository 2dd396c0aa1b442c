// The player record in the settings store: six slots, each a section
// "player1".."player6" under the application "marivelslot" (the record) and
// "allslot" (the jackpot meters).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history.h"
#include "playlimits.h"
#include "qtplatform.h"
#include "slotmachine.h"

namespace zarn {

// The two texts of the record (the numbers live in the machine state), and
// the slot's game history and autoplay limits, kept with it.
struct PlayerText {
  std::string sizescreen;     // "800", "600" or empty
  std::string currentplayer;  // 1 to 12 characters, empty for a vacant slot
  bool reducedmotion = false; // the preference "reducedmotion": still pictures instead of motion
  GameHistory history{};
  PlayLimits limits{};
};

std::string slotsection(int slot);

// Text to integer of a given width: plain decimal, an optional leading '-',
// blanks around it allowed. Empty text, other characters or a value outside
// the width give nothing.
std::optional<std::int32_t> toint32(const std::string& text);
std::optional<std::int16_t> toint16(const std::string& text);

// Writes the sixteen keys of the record and the three meters into the slot's
// sections. Without withname, currentplayer is not written. Returns false
// when any write failed (the others are still made).
bool saveplayer(SettingsMedium& store, int slot, const MachineState& s, const PlayerText& t, bool withname = true);

// Reads the slot into the variables; a key that is missing or does not
// convert leaves its variable as it was. Then every value the machine cannot
// run with takes its default: payout outside 1..5 becomes 4, a reel speed
// without animation steps 1, sound other than -1/0 on, win counter other than
// 0/1 off, a negative credit 0, meters below their floors the floor, an
// unknown screen size none. Large credit and any statistics stay. The game
// history is the slot's own: a slot without one reads as an empty history.
// Returns the number of integer keys that failed (missing or not a number).
int loadplayer(SettingsMedium& store, int slot, MachineState& s, PlayerText& t);

// Whether two records agree in every stored value (the sixteen keys, the
// three meters and the autoplay limits).
bool samerecord(const MachineState& a, const PlayerText& at, const MachineState& b, const PlayerText& bt);

// What the player is told, once, of settings files found damaged: the names
// of the copies kept (SettingsMedium::takedamaged).
std::string damagednotice(const std::vector<std::string>& kept);

// Start-up: every variable from zero, slot 1 read (with its fix-ups). A first
// start (nothing stored for the slot) turns the sound on.
void loadatstartup(SettingsMedium& store, MachineState& s, PlayerText& t);

}  // namespace zarn
