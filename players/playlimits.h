// The player's autoplay limits and session reminder, kept with the player's
// record in the slot's own section under keys of their own (autogames,
// autofeature, autowin, autoloss, autogain, reminder). A record without them
// reads with every limit and the reminder off.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "qtplatform.h"

namespace zarn {

struct PlayLimits {
  int games = 0;         // autoplay stops after this many games; 0: off
  bool feature = false;  // autoplay stops when free spins or jackpot time start
  int bigwin = 0;        // ... when a single win reaches this many coins; 0: off
  int loss = 0;          // ... when the credit has fallen by this many coins since autoplay began; 0: off
  int gain = 0;          // ... when the credit has risen by this many coins since autoplay began; 0: off
  int reminder = 0;      // minutes of play before the session reminder; 0: off

  bool operator==(const PlayLimits&) const = default;

  // The values each setting offers, off (0) first.
  static constexpr std::array<int, 6> kGames = {0, 10, 25, 50, 100, 250};
  static constexpr std::array<int, 5> kBigWins = {0, 100, 500, 2000, 10000};
  static constexpr std::array<int, 5> kLosses = {0, 500, 1000, 5000, 10000};
  static constexpr std::array<int, 5> kGains = {0, 500, 1000, 5000, 10000};
  static constexpr std::array<int, 4> kReminders = {0, 15, 30, 60};
};

// Read from the slot's section; a key missing, not a number or not one of
// its setting's values reads as off.
PlayLimits loadlimits(SettingsMedium& store, const std::string& section);
// Written into the slot's section (the caller flushes); false when a write failed.
bool savelimits(SettingsMedium& store, const std::string& section, const PlayLimits& l);

}  // namespace zarn
