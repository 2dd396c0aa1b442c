// Symbols, reel strips, stops, paylines, row groups and highlight-box numbers.
// Arrays over reels and lines are indexed from 1, as everywhere in the machine;
// index 0 is a spare that no reader looks at.
#pragma once

#include <array>
#include <cstdint>

namespace zarn {

// Paying symbols first (0..9, the order of the mark arrays), then the wild and
// the scatter.
enum Symbol : std::uint8_t {
  ship, caravan, passport, plane, suitcase, dancer, balloon, K, Q, J,
  island,  // wild, reels 2, 3 and 4 only
  sunset,  // scatter
};
constexpr int kPayingSymbols = 10;
constexpr int kSymbols = 12;

constexpr int kReels = 5;
constexpr int kRows = 3;
constexpr int kLines = 25;
constexpr int kStops = 22;
constexpr int kCells = 29;

// Twips: one reel cell is 1875 x 1875; a reel picture 1875 x 54375.
constexpr int kCellTwips = 1875;

enum Row : std::uint8_t { top = 0, middle = 1, bottom = 2 };

// Reel weights: every subset of reels has its own sum.
constexpr std::array<std::int16_t, kReels + 1> reelweight = {0, 8, 7, 6, 10, 20};

// strips[r][cell], r = 1..5, cell = 0..28 (cells 0 and 25..28 are only seen in motion).
extern const std::array<std::array<Symbol, kCells>, kReels + 1> strips;

// paylines[L][r]: the row line L crosses on reel r.
extern const std::array<std::array<Row, kReels + 1>, kLines + 1> paylines;

// rowgroups[r][row]: the lines crossing that row of reel r, 0 for an empty slot.
extern const std::array<std::array<std::array<std::int16_t, 11>, kRows>, kReels + 1> rowgroups;

// flasherbox[r][row]: the highlight box (1..15) over that cell.
extern const std::array<std::array<std::int16_t, kRows>, kReels + 1> flasherbox;

// The symbol reel r shows on a row when it rests at stop (1..22).
inline Symbol cellat(int reel, int stop, int row) { return strips[reel][stop + row]; }

// A symbol's system name ("ship", ..., "island", "sunset").
const char* symbolname(Symbol s);

}  // namespace zarn
