// The last games of a player slot and the course of its credit, kept with the
// player's record so that a player (or an inspector) can recall what the
// reels showed, what was bet and what was paid.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "slotmachine.h"

namespace zarn {

// One game: a paid spin (with the free-spin series it started and the gamble
// of its win), or a press of spin that became jackpot time.
struct GameRecord {
  enum Kind : std::int16_t { spin = 1, jackpot = 2 };
  Kind kind = spin;
  std::int64_t time = 0;  // seconds since the epoch
  std::int16_t lines = 0;
  std::int16_t betperline = 0;
  std::array<std::int16_t, kReels + 1> stops{};  // 1..5: where each reel stopped (0: no spin)
  std::int32_t win = 0;                          // line and scatter pay of the spin
  std::uint32_t paylines = 0;                    // bit L: line L paid
  std::int32_t scatterpay = 0;
  // The free-spin series it started: spins awarded (0: none), the multiplier
  // and what the series paid at take win; open until then.
  std::int16_t freespins = 0;
  std::int16_t multiplier = 0;
  std::int32_t seriestotal = 0;
  bool seriesopen = false;
  // Jackpot time: the board cell and the prize paid.
  std::int16_t jackpotcell = 0;
  std::int32_t jackpotprize = 0;
  // The gamble of the win: the stake, the cards drawn, what came back (0 lost).
  std::int32_t gamblestake = 0;
  std::int16_t gamblecards = 0;
  std::int32_t gamblereturn = 0;
  std::int32_t creditbefore = 0;
  std::int32_t creditafter = 0;

  std::int32_t totalbet() const { return static_cast<std::int32_t>(lines) * betperline; }
  bool operator==(const GameRecord&) const = default;
};

// The credit after a game, with what happened on the way there.
struct ChartPoint {
  enum Mark : std::uint8_t { inserted = 1, series = 2, jackpot = 4 };
  std::int32_t credit = 0;
  std::uint8_t marks = 0;
  bool operator==(const ChartPoint&) const = default;
};

class GameHistory {
 public:
  static constexpr std::size_t kGames = 10;
  static constexpr std::size_t kChart = 500;

  std::deque<GameRecord> games;  // newest first
  std::deque<ChartPoint> chart;  // oldest first
  bool inserted = false;         // credit inserted since the last game
  // Chart points added since the slot was loaded (not stored).
  std::size_t session = 0;

  bool empty() const { return games.empty() && chart.empty() && !inserted; }
  void clear() { *this = GameHistory{}; }

  // What the machine reports. A paid spin once its outcome stood and was
  // settled (creditbefore: the credit before its bet was taken).
  void paidspin(const MachineState& s, std::int32_t creditbefore, std::int64_t now);
  // Take win ended the series the newest game started.
  void seriesended(const MachineState& s, std::int16_t spins, std::int16_t multiplier, std::int32_t seriestotal);
  // Jackpot time paid its prize (creditbefore: the credit before the press).
  void jackpotpaid(const MachineState& s, int cell, std::int32_t creditbefore, std::int64_t now);
  // The newest game's win went into a gamble, a card was drawn, it ended.
  void gamblestarted(std::int32_t stake);
  void gamblecard();
  void gambleended(const MachineState& s, std::int32_t returned);
  void creditinserted() { inserted = true; }

  // The stored part is equal.
  bool operator==(const GameHistory& o) const {
    return games == o.games && chart == o.chart && inserted == o.inserted;
  }

 private:
  void push(const GameRecord& g, std::uint8_t marks);
  void settlelast(const MachineState& s);
};

// Stored texts: one line per game, one for the chart. A text that does not
// read back gives nothing (the entry is dropped, never half-read).
std::string encodegame(const GameRecord& g);
std::optional<GameRecord> decodegame(const std::string& text);
std::string encodechart(const std::deque<ChartPoint>& chart);
std::deque<ChartPoint> decodechart(const std::string& text);

// The keys of the history in the player's section.
std::string historykey(std::size_t index);  // "history1" .. "history10", newest first
inline const char* chartkey() { return "creditchart"; }

}  // namespace zarn
