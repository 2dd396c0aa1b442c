// The win counter's roll-up and the win-line display's choices.
#include <gtest/gtest.h>

#include "winrules.h"

using namespace zarn;

// Each value shown is the previous one plus rollstep of that previous value, and the last is
// clipped to the count. For 3000, 611 gains 100 to 711, and 2611 would gain 500 but stops at 3000.
// With false, only the final count is returned.
TEST(RollUp, Sequences) {
  EXPECT_EQ(rollupsequence(25, true), (std::vector<std::int32_t>{1, 11, 21, 25}));
  EXPECT_EQ(rollupsequence(1, true), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(rollupsequence(1000, true).size(), 24u);
  EXPECT_EQ(rollupsequence(1000, false), (std::vector<std::int32_t>{1000}));
  const auto s500 = rollupsequence(500, true);
  ASSERT_GE(s500.size(), 3u);
  EXPECT_EQ((std::vector<std::int32_t>(s500.end() - 3, s500.end())), (std::vector<std::int32_t>{411, 491, 500}));
  const std::vector<std::int32_t> big = {1,   11,  21,  31,  41,  51,  61,   71,   81,   91,   101,  121,  151,
                                         191, 231, 281, 331, 411, 491, 551,  611,  711,  861,  1011, 1211, 1411,
                                         1611, 2111, 2611, 3000};
  EXPECT_EQ(rollupsequence(3000, true), big);
}

// Each pair checks one end of a band, so any shift of a boundary by one fails here; a count of 0
// gets a step of 0.
TEST(RollUp, StepTable) {
  const struct { std::int32_t count; std::int16_t step; } cases[] = {
      {0, 0},    {1, 10},   {100, 10}, {101, 20}, {120, 20}, {121, 30}, {150, 30},  {151, 40},   {200, 40},
      {201, 50}, {300, 50}, {301, 80}, {450, 80}, {451, 60}, {600, 60}, {601, 100}, {700, 100}, {701, 150},
      {1000, 150}, {1001, 200}, {1500, 200}, {1501, 500}};
  for (const auto& c : cases) EXPECT_EQ(rollstep(c.count), c.step) << c.count;
}

namespace {
// Marks each given line as won by setting lineresult to the line's own number and linecount to its
// run, with played setting how many lines are in play.
MachineState winning(std::initializer_list<std::pair<int, int>> lines, int played = 25) {
  MachineState s;
  s.lines = static_cast<std::int16_t>(played);
  for (auto [line, run] : lines) {
    s.lineresult[line] = static_cast<std::int16_t>(line);
    s.linecount[line] = static_cast<std::int16_t>(run);
  }
  return s;
}
}  // namespace

TEST(LineDisplay, OneLineBlinksOnOffOnOffOff) {
  MachineState s = winning({{1, 3}});
  LineDisplay d;
  // A five-tick cycle of on, off, on, off, off, repeated twice.
  const bool on[] = {true, false, true, false, false, true, false, true, false, false};
  for (int i = 0; i < 10; ++i) {
    const LineStep t = d.tick(s);
    EXPECT_EQ(t.line, 1);
    EXPECT_EQ(t.lineon, on[i]) << i;
    // The marker's visibility follows the display's own lineblink phase rather than lineon.
    EXPECT_EQ(t.markervisible, d.lineblink != 1);
  }
}

// Presetting showline and lineticks stands in for a display that stopped part way. Each winning
// line then holds for five ticks in all, for example 2 preset ticks plus 3 more.
TEST(LineDisplay, ContinuesFromWhereThePreviousDisplayStopped) {
  const struct {
    std::initializer_list<std::pair<int, int>> wins;
    int played, showline, lineticks;
    std::vector<int> lines;
  } cases[] = {
      // Lines 3 and 10 win after a display that stopped on 7: 10 first, then 3.
      {{{3, 3}, {10, 4}}, 25, 7, 2, {10, 10, 10, 10, 10, 3, 3, 3, 3, 3, 10}},
      // The display stopped on 3 after two ticks and 3 wins again: three more ticks of 3.
      {{{3, 3}, {10, 4}}, 25, 3, 2, {3, 3, 3, 10, 10, 10, 10, 10, 3}},
      // Fewer lines played than the line shown: back to line 1 (here the first win is 2).
      {{{2, 3}}, 5, 10, 3, {2, 2, 2, 2, 2, 2}},
  };
  for (const auto& c : cases) {
    MachineState s = winning(c.wins, c.played);
    LineDisplay d;
    d.showline = static_cast<std::int16_t>(c.showline);
    d.lineticks = static_cast<std::int16_t>(c.lineticks);
    std::vector<int> shown;
    for (std::size_t i = 0; i < c.lines.size(); ++i) shown.push_back(d.tick(s).line);
    EXPECT_EQ(shown, c.lines);
  }
}

TEST(LineDisplay, WildBoxStaysLitAndBoxesPastTheRunAreLeftAlone) {
  MachineState s;
  s.lines = 1;
  // The wild on reel 3 extends the J run to 4, so the fifth reel's box gets no step.
  setreels(s, {1, 5, 10, 16, 1});  // J, J, wild, J, plane on line 1
  ScriptedRandom none;
  evaluatespin(s, none);
  ASSERT_EQ(s.linecount[1], 4);
  ASSERT_EQ(s.wildbox[3], 8);
  LineDisplay d;
  const LineStep on = d.tick(s);
  const LineStep off = d.tick(s);
  ASSERT_EQ(on.boxes.size(), 4u);
  const int boxes[] = {2, 5, 8, 11};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(on.boxes[i].box, boxes[i]);
    EXPECT_TRUE(on.boxes[i].visible);
    EXPECT_EQ(off.boxes[i].box, boxes[i]);
    // On the off tick only the wild box, 8, stays visible; boxes 2, 5 and 11 blink.
    EXPECT_EQ(off.boxes[i].visible, boxes[i] == 8) << boxes[i];
  }
}

TEST(LineDisplay, NothingWonStops) {
  MachineState s;
  LineDisplay d;
  EXPECT_TRUE(d.tick(s).stop);
  s.lineresult[7] = 7;
  s.lines = 5;  // a win on a line no longer played does not count
  EXPECT_TRUE(d.tick(s).stop);
}

TEST(LineGeometry, SegmentCountsAndColours) {
  // The table is indexed by line number from 1 to 25, so it holds 26 entries.
  ASSERT_EQ(linegeometry.size(), 26u);
  const struct { int line; std::size_t segs; std::uint32_t colour; } cases[] = {
      {1, 1, 0x00FFFF}, {4, 2, 0xC000C0}, {8, 5, 0xC0C0FF}, {14, 6, 0xFFC0FF}, {22, 5, 0xC000C0},
      {24, 2, 0xC000C0}, {25, 2, 0xC000C0}};
  for (const auto& c : cases) {
    EXPECT_EQ(linegeometry[c.line].segs.size(), c.segs) << c.line;
    EXPECT_EQ(linegeometry[c.line].colour, c.colour) << c.line;
  }
  // Every line drawn has between 1 and 6 segments.
  for (int L = 1; L <= 25; ++L) {
    EXPECT_GE(linegeometry[L].segs.size(), 1u);
    EXPECT_LE(linegeometry[L].segs.size(), 6u);
  }
}
