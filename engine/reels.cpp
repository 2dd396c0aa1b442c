/*
 * Fixed tables of the machine: five 29-cell reel strips, the row each of 25 paylines crosses on
 * each reel, those lines grouped by reel and row, and the highlight box over each visible cell.
 * Marking walks rowgroups while line evaluation reads paylines, so the two must agree.
 */
#include "reels.h"

namespace zarn {

namespace {
using S = Symbol;
}

// A resting reel shows cells stop..stop+2, so only cells 1..24 count: stop 22 puts the bottom row
// on cell 24, and the sunset in reel 4's cell 0 never rests in view.
const std::array<std::array<Symbol, kCells>, kReels + 1> strips = {{
    {},
    // reel 1
    {{S::balloon, S::passport, S::J, S::K, S::balloon, S::plane, S::J, S::suitcase, S::balloon, S::Q,
      S::dancer, S::balloon, S::sunset, S::J, S::dancer, S::Q, S::caravan, S::J, S::passport, S::K,
      S::plane, S::K, S::ship, S::balloon, S::plane, S::suitcase, S::Q, S::K, S::plane}},
    // reel 2
    {{S::K, S::balloon, S::island, S::K, S::Q, S::balloon, S::J, S::Q, S::dancer, S::sunset,
      S::suitcase, S::passport, S::Q, S::J, S::caravan, S::K, S::balloon, S::plane, S::caravan, S::Q,
      S::J, S::ship, S::dancer, S::balloon, S::suitcase, S::island, S::K, S::Q, S::J}},
    // reel 3
    {{S::plane, S::ship, S::balloon, S::Q, S::plane, S::passport, S::sunset, S::suitcase, S::plane, S::dancer,
      S::passport, S::island, S::balloon, S::plane, S::J, S::Q, S::suitcase, S::ship, S::caravan, S::balloon,
      S::suitcase, S::J, S::K, S::passport, S::balloon, S::suitcase, S::Q, S::plane, S::caravan}},
    // reel 4
    {{S::sunset, S::suitcase, S::passport, S::dancer, S::K, S::balloon, S::dancer, S::sunset, S::suitcase, S::passport,
      S::Q, S::island, S::J, S::balloon, S::K, S::plane, S::balloon, S::J, S::ship, S::caravan,
      S::balloon, S::suitcase, S::Q, S::plane, S::ship, S::island, S::K, S::suitcase, S::J}},
    // reel 5
    {{S::K, S::balloon, S::plane, S::K, S::Q, S::passport, S::suitcase, S::J, S::ship, S::sunset,
      S::suitcase, S::balloon, S::dancer, S::Q, S::passport, S::J, S::plane, S::suitcase, S::caravan, S::ship,
      S::dancer, S::K, S::J, S::balloon, S::plane, S::Q, S::ship, S::dancer, S::Q}},
}};

namespace {
constexpr Row T = top, M = middle, B = bottom;
}

const std::array<std::array<Row, kReels + 1>, kLines + 1> paylines = {{
    {},
    {{T, M, M, M, M, M}},  // 1
    {{T, T, T, T, T, T}},  // 2
    {{T, B, B, B, B, B}},  // 3
    {{T, T, M, B, M, T}},  // 4
    {{T, B, M, T, M, B}},  // 5
    {{T, T, T, M, T, T}},  // 6
    {{T, B, B, M, B, B}},  // 7
    {{T, M, T, T, T, M}},  // 8
    {{T, M, B, B, B, M}},  // 9
    {{T, M, M, T, M, M}},  // 10
    {{T, M, M, B, M, M}},  // 11
    {{T, T, M, M, M, T}},  // 12
    {{T, B, M, M, M, B}},  // 13
    {{T, T, M, T, M, T}},  // 14
    {{T, M, T, M, T, M}},  // 15
    {{T, B, M, B, M, B}},  // 16
    {{T, M, B, M, B, M}},  // 17
    {{T, T, B, T, B, T}},  // 18
    {{T, B, T, B, T, B}},  // 19
    {{T, M, T, B, T, M}},  // 20
    {{T, M, B, T, B, M}},  // 21
    {{T, M, T, M, B, M}},  // 22
    {{T, M, B, M, T, M}},  // 23
    {{T, T, T, T, M, B}},  // 24
    {{T, B, B, B, M, T}},  // 25
}};

const std::array<std::array<std::array<std::int16_t, 11>, kRows>, kReels + 1> rowgroups = {{
    {},
    {{{2, 4, 6, 12, 14, 18, 24}, {1, 8, 9, 10, 11, 15, 17, 20, 21, 22, 23}, {3, 5, 7, 13, 16, 19, 25}}},
    {{{2, 6, 8, 15, 19, 20, 22, 24}, {1, 4, 5, 10, 11, 12, 13, 14, 16}, {3, 7, 9, 17, 18, 21, 23, 25}}},
    {{{2, 5, 8, 10, 14, 18, 21, 24}, {1, 6, 7, 12, 13, 15, 17, 22, 23}, {3, 4, 9, 11, 16, 19, 20, 25}}},
    {{{2, 6, 8, 15, 19, 20, 23}, {1, 4, 5, 10, 11, 12, 13, 14, 16, 24, 25}, {3, 7, 9, 17, 18, 21, 22}}},
    {{{2, 4, 6, 12, 14, 18, 25}, {1, 8, 9, 10, 11, 15, 17, 20, 21, 22, 23}, {3, 5, 7, 13, 16, 19, 24}}},
}};

// Boxes run in a snake, down reels 1, 3 and 5 and up reels 2 and 4, so reel 2's middle cell is box
// 5 and reel 3's top is box 7.
const std::array<std::array<std::int16_t, kRows>, kReels + 1> flasherbox = {{
    {},
    {{1, 2, 3}},
    {{6, 5, 4}},
    {{7, 8, 9}},
    {{12, 11, 10}},
    {{13, 14, 15}},
}};

const char* symbolname(Symbol s) {
  static const char* const names[kSymbols] = {"ship",    "caravan", "passport", "plane", "suitcase", "dancer",
                                               "balloon", "K",       "Q",        "J",     "island",   "sunset"};
  // Guards the index so a value past the enum reads no entry of the table.
  return s < kSymbols ? names[s] : "";
}

}  // namespace zarn
