/*
 * Tests how reel stops become the state that evaluation reads. drawreels takes five stops from the
 * random source and setreels takes them directly. Both fill the reel positions, the scatter and
 * wild boxes, and each line's mark for each paying symbol. A mark is the sum of the weights of the
 * reels on which the line shows the symbol or the wild. A scatter in a row breaks every line
 * through it.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "slotmachine.h"

using namespace zarn;

namespace {
MachineState drawn(std::array<int, 5> stops) {
  MachineState s;
  ScriptedRandom rng;
  for (int k : stops) rng.push(k);
  drawreels(s, rng);
  // Every scripted value must be used, so one draw is taken for each reel.
  EXPECT_EQ(rng.pending(), 0u);
  return s;
}
}  // namespace

TEST(Draw, StopsThreeEverywhere) {
  MachineState s = drawn({3, 3, 3, 3, 3});
  // Each expected mark is written as a sum of reel weights, one term for each reel that shows the
  // symbol or the wild on that line.
  EXPECT_EQ(s.mark(K, 2), 8 + 7 + 20);
  EXPECT_EQ(s.mark(balloon, 9), 8 + 7 + 10);
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(s.reelstop[r], 3);
    // reeltop moves by 1875 per stop, so stop 3 gives -5625.
    EXPECT_EQ(s.reeltop[r], -1875 * 3);
  }
}

TEST(Draw, WildInTheMiddleOfReelTwo) {
  MachineState s = drawn({1, 1, 1, 1, 1});
  EXPECT_EQ(s.wildbox[2], 5);
  // These are the lines that pass through box 5 on reel two. The wild lifts every paying symbol's
  // mark to at least 7.
  for (int line : {1, 4, 5, 10, 11, 12, 13, 14, 16}) {
    EXPECT_EQ(s.wildmark[line], 7) << line;
    for (int sym = 0; sym < kPayingSymbols; ++sym) EXPECT_GE(s.marks[sym][line], 7) << line;
  }
  for (int line : {2, 3, 6, 7, 8, 9, 15}) EXPECT_EQ(s.wildmark[line], 0) << line;
  // Each of these marks includes the 7 that the reel-two wild adds.
  EXPECT_EQ(s.mark(J, 1), 15);
  EXPECT_EQ(s.mark(passport, 1), 17);
  EXPECT_EQ(s.mark(plane, 1), 27);
}

TEST(Draw, LaterWildOverwritesWildmark) {
  MachineState s = drawn({1, 1, 10, 10, 1});
  // With wilds on reels two to four, the last one written sets wildmark.
  EXPECT_EQ(s.wildmark[1], 10);
  EXPECT_EQ(s.mark(J, 1), 8 + 7 + 6 + 10);
  EXPECT_EQ(s.wildbox[2], 5);
  EXPECT_EQ(s.wildbox[3], 8);
  EXPECT_EQ(s.wildbox[4], 11);
}

TEST(Draw, ScatterBreaksEveryLineOfItsRow) {
  MachineState s = drawn({10, 3, 3, 3, 3});
  EXPECT_EQ(s.scattercount, 1);
  EXPECT_EQ(s.scatterbox[1], 3);
  // The seven lines through box 3 of reel one have no run for any symbol.
  for (int line : {3, 5, 7, 13, 16, 19, 25})
    for (int sym = 0; sym < kPayingSymbols; ++sym) EXPECT_EQ(runfrommark(s.marks[sym][line]), 0) << line;
}

TEST(Draw, FiveScatters) {
  MachineState s = drawn({10, 7, 4, 5, 7});
  EXPECT_EQ(s.scattercount, 5);
  // Index 0 is unused, so reels count from 1.
  const std::int16_t boxes[] = {0, 3, 4, 9, 10, 15};
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(s.scatterbox[r], boxes[r]);
}

// Where the scatter and the wild are in view at rest (bottom, middle, top
// row in the order of the stops).
TEST(Draw, ScatterAndWildStopsPerReel) {
  // Stop 3 shows neither a scatter nor a wild on any reel, so only the varied reel can set a box.
  const std::set<int> scatterstops[6] = {{}, {10, 11, 12}, {7, 8, 9}, {4, 5, 6}, {5, 6, 7}, {7, 8, 9}};
  const std::set<int> wildstops[6] = {{}, {}, {1, 2}, {9, 10, 11}, {9, 10, 11}, {}};
  for (int r = 1; r <= 5; ++r) {
    for (int stop = 1; stop <= kStops; ++stop) {
      std::array<int, 5> stops = {3, 3, 3, 3, 3};
      stops[r - 1] = stop;
      MachineState s;
      setreels(s, stops);
      EXPECT_EQ(s.scatterbox[r] != 0, scatterstops[r].count(stop) == 1) << "reel " << r << " stop " << stop;
      EXPECT_EQ(s.wildbox[r] != 0, wildstops[r].count(stop) == 1) << "reel " << r << " stop " << stop;
    }
  }
}

// The marks equal their definition: the sum of the weights of the reels on
// which the line shows the symbol or the wild.
TEST(Draw, MarksMatchTheirDefinitionOnRandomStops) {
  // A fixed seed makes any failure repeat.
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> stop(1, kStops);
  for (int trial = 0; trial < 3000; ++trial) {
    std::array<int, 5> stops{};
    for (int& k : stops) k = stop(gen);
    MachineState s;
    setreels(s, stops);
    for (int L = 1; L <= kLines; ++L) {
      for (int sym = 0; sym < kPayingSymbols; ++sym) {
        int want = 0;
        for (int r = 1; r <= 5; ++r) {
          // The shown symbol is the stop plus that reel's row offset for the line.
          const Symbol shown = strips[r][stops[r - 1] + paylines[L][r]];
          if (shown == sym || shown == island) want += reelweight[r];
        }
        ASSERT_EQ(s.marks[sym][L], want) << "line " << L << " symbol " << sym;
      }
    }
  }
}

// Redrawing at all 3s must clear the five scatters and restore the plain marks.
TEST(Draw, ClearsThePreviousDraw) {
  MachineState s = drawn({10, 7, 4, 5, 7});
  ScriptedRandom rng{3, 3, 3, 3, 3};
  drawreels(s, rng);
  EXPECT_EQ(s.scattercount, 0);
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(s.scatterbox[r], 0);
  EXPECT_EQ(s.mark(K, 2), 35);
}
