// The window's win presentation, jackpot time and sounds on the virtual clock.
#include <gtest/gtest.h>

#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {
// Gives the top-left corner of a jackpot-board cell, scaled by zoom through px, so a test can
// compare the star's position with the cell it should rest on.
QPoint starat(int cell, double zoom = 1.0) {
  return {px(boardcells[cell].left, zoom), px(boardcells[cell].top, zoom)};
}
}  // namespace

// Credit goes in, then a 1 line × 20 bet: 5000 less 20 shows as 4980 before the win is added. The
// 400 win then makes 5380 and reads "$ 4", as 200000 reads "$ 2000" in the grand test below.
TEST(WinCounter, RollsUpThenShowsTheCredit) {
  Machine m;
  m.w->spin().insertcredit();
  m.st().winroll = 1;
  m.bet(1, 20);
  m.script({1, 1, 10, 10, 1});  // 400
  m.w->spin().pressspin();
  EXPECT_EQ(m.w->controls().panelbank->text(), "4980");  // the bet is taken, the win not shown yet
  std::vector<QString> shown;
  // Reads LABWIN once per 50 ms tick while the counter's timer runs, capped at 40 reads. One value
  // per tick means the list's length must equal rollupsequence(400, true).
  for (int i = 0; i < 40 && m.clock.isRunning("Timerwincounter"); ++i) {
    m.clock.advance(50);
    shown.push_back(m.w->controls().LABWIN->text());
  }
  EXPECT_FALSE(m.clock.isRunning("Timerwincounter"));
  EXPECT_EQ(shown.front(), "1");
  EXPECT_EQ(shown.back(), "400");
  EXPECT_EQ(shown.size(), rollupsequence(400, true).size());
  EXPECT_EQ(m.w->controls().panelbank->text(), "5380");
  EXPECT_EQ(m.w->controls().lblwin->text(), "$ 4");
}

// In a free-spin series the counter holds for 31 ticks of 50 ms. After 30 ticks (1500 ms) it shows
// featurewin 70 and the respin timer has not started. The 31st tick starts Timerrespin and ends
// Timerwincounter.
TEST(WinCounter, FreeSpinPauseIs31Ticks) {
  Machine m;
  m.st().freespinmode = -1;
  m.st().freespinsawarded = 5;
  m.st().featurewin = 70;
  m.w->present().wincounter(true);
  m.clock.advance(30 * 50);
  EXPECT_FALSE(m.clock.isRunning("Timerrespin"));
  EXPECT_EQ(m.w->controls().LABWIN->text(), "70");
  m.clock.advance(50);
  EXPECT_TRUE(m.clock.isRunning("Timerrespin"));
  EXPECT_FALSE(m.clock.isRunning("Timerwincounter"));
}

TEST(WinLines, WinningSpinCyclesItsLinesWithBoxesAndMarkers) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(1, 1);
  m.script({1, 5, 10, 16, 1});  // J, J, wild, J on line 1
  m.w->spin().pressspin();
  EXPECT_TRUE(m.clock.isRunning("tmrlineflash"));
  EXPECT_TRUE(m.clock.isRunning("Timer4"));
  m.clock.advance(kLineTickMs);  // first display tick: line on
  EXPECT_TRUE(m.w->controls().Lineflash[1].visible);
  EXPECT_EQ(m.w->controls().Lineflash[1].colour, QColor(0x00, 0xFF, 0xFF));
  EXPECT_FALSE(m.w->controls().lin[1]->pictureShown());
  EXPECT_FALSE(m.w->controls().lin[26]->pictureShown());
  for (int box : {2, 5, 8, 11}) EXPECT_TRUE(m.w->controls().flasher[box]->isVisible()) << box;
  EXPECT_FALSE(m.w->controls().flasher[14]->isVisible());
  m.clock.advance(kLineTickMs);  // next tick: line off
  EXPECT_FALSE(m.w->controls().Lineflash[1].visible);
  EXPECT_TRUE(m.w->controls().lin[1]->pictureShown());
  // The wild's box keeps animating on the off tick while the other winning boxes go dark.
  EXPECT_TRUE(m.w->controls().flasher[8]->isVisible());  // the wild stays lit, animating
  EXPECT_FALSE(m.w->controls().flasher[2]->isVisible());
  EXPECT_TRUE(m.w->controls().flasher[8]->picture().startsWith("wild."));
  // The next spin clears the display.
  m.clock.advance(60);
  m.script({3, 3, 3, 3, 3});
  m.w->spin().pressspin();
  EXPECT_FALSE(m.w->controls().Lineflash[1].visible);
  EXPECT_FALSE(m.w->controls().flasher[8]->isVisible());
}

// Calls scattertick directly 60 times and collects the pictures shown on the second scatter's box.
// This gives 22 distinct frames, and "scatter.23" never appears.
TEST(WinLines, TwoScattersAnimateWithoutTheBlankFrame) {
  Machine m;
  m.w->spin().insertcredit();
  m.script({10, 7, 1, 1, 1});
  m.w->spin().pressspin();
  ASSERT_EQ(m.st().scattercount, 2);
  EXPECT_TRUE(m.clock.isRunning("Timerscatters"));
  std::set<QString> frames;
  for (int i = 0; i < 60; ++i) {
    m.w->present().scattertick();
    frames.insert(m.w->controls().flasher[m.st().scatterbox[1]]->picture());
  }
  EXPECT_EQ(frames.size(), 22u);
  EXPECT_EQ(frames.count("scatter.23"), 0u);
  EXPECT_TRUE(m.w->controls().flasher[3]->isVisible());
  EXPECT_TRUE(m.w->controls().flasher[4]->isVisible());
}

// Opening the paylines view hides the reels picture and the free-spin panel, shows the return
// button and clears spinready. It also enables all 26 markers.
TEST(PaylinesView, EachLineIsDrawnWithItsSegments) {
  Machine m;
  m.w->menu().openpaylines();
  EXPECT_FALSE(m.w->controls().Picture[1]->isVisible());
  EXPECT_FALSE(m.w->controls().panfreespin->isVisible());
  EXPECT_TRUE(m.w->controls().Btnreturn2game->isVisible());
  EXPECT_FALSE(m.st().spinready);
  for (int i = 1; i <= 26; ++i) EXPECT_TRUE(m.w->controls().lin[i]->isEnabled());
  // Every line, in an order that makes shorter lines follow longer ones.
  for (int line : {14, 4, 25, 8, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}) {
    m.w->menu().markerhover(line);
    const LineGeometry& g = linegeometry[line];
    const int segs = static_cast<int>(g.segs.size());
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(m.w->controls().Lineflash[k].visible, k <= segs) << line << " " << k;
      if (k > segs) continue;
      EXPECT_EQ(m.w->controls().Lineflash[k].colour, QColor::fromRgb(g.colour));
      EXPECT_EQ(m.w->controls().Lineflash[k].a, QPoint(g.segs[k - 1].x1, g.segs[k - 1].y1));
      EXPECT_EQ(m.w->controls().Lineflash[k].b, QPoint(g.segs[k - 1].x2, g.segs[k - 1].y2));
    }
  }
  EXPECT_EQ(linegeometry[4].segs.size(), 2u);
  EXPECT_EQ(linegeometry[14].segs.size(), 6u);
  EXPECT_EQ(linegeometry[25].segs.size(), 2u);
  // Closing gives the game back. Only marker 26 stays enabled, and the line-flash timer runs
  // again.
  m.w->menu().closepaylines();
  EXPECT_TRUE(m.w->controls().Picture[1]->isVisible());
  EXPECT_TRUE(m.w->controls().panfreespin->isVisible());
  EXPECT_FALSE(m.w->controls().Btnreturn2game->isVisible());
  for (int i = 1; i <= 25; ++i) EXPECT_FALSE(m.w->controls().lin[i]->isEnabled());
  EXPECT_TRUE(m.w->controls().lin[26]->isEnabled());
  EXPECT_TRUE(m.clock.isRunning("tmrlineflash"));
}

// Marker 26 belongs to line one and draws a single horizontal segment at y 3825 from x 870 to
// 11165, with no other segments.
TEST(PaylinesView, RightMarkerOfLineOneDrawsItsOwnSegment) {
  Machine m;
  m.w->menu().markerhover(26);
  EXPECT_TRUE(m.w->controls().Lineflash[1].visible);
  EXPECT_EQ(m.w->controls().Lineflash[1].a, QPoint(870, 3825));
  EXPECT_EQ(m.w->controls().Lineflash[1].b, QPoint(11165, 3825));
  for (int k = 2; k <= 6; ++k) EXPECT_FALSE(m.w->controls().Lineflash[k].visible);
}

namespace {
// Runs jackpot time from the press until the prize is paid.
void runjackpot(Machine& m, int startcell, int prizecell) {
  // Queues 1, which opens jackpot time on the press as in the other tests, then the two cells. The
  // grand test shows the star coming to rest on prizecell.
  m.rng.push({1, startcell, prizecell});
  m.w->spin().pressspin();
}
}  // namespace

// A grand prize of 215350 is paid into the credit only when the display ends. The grand then drops
// back to 200000. The jackpot press counts as no game and adds no wager.
TEST(JackpotTime, GrandFromThePressToThePayment) {
  Machine m;
  m.st().bank = 100;
  m.st().grand = 215350;
  runjackpot(m, 16, 4);
  EXPECT_EQ(m.sound.log.front(), "play 139");
  EXPECT_TRUE(m.clock.isRunning("tmrbell"));
  EXPECT_EQ(m.clock.waited(), 2200);
  // The board slides in during 2.5 s, then the star starts on cell 1.
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrdecidejackpot"); }, 4000, 10));
  EXPECT_TRUE(m.w->controls().jackpotframe->isVisible());
  EXPECT_EQ(m.w->controls().jackpotframe->pos(), QPoint(px(1000, 1), px(675, 1)));
  EXPECT_FALSE(m.w->controls().Picture[3]->isVisible());
  m.clock.advance(100);
  EXPECT_EQ(m.w->controls().jackpotball11->pos(), starat(1));
  EXPECT_TRUE(m.w->controls().jackpotball11->isVisible());
  // Two fast laps of 16 cells, then the slowing lap to cell 4.
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 10000, 10));
  EXPECT_EQ(m.st().jackpotprize, 215350);
  EXPECT_EQ(m.st().grandwon, 1);
  EXPECT_EQ(m.w->controls().jackpotball11->pos(), starat(4));
  EXPECT_EQ(m.st().bank, 100);  // paid at the end of the display
  // The chase sound loops, stops at rest, then the prize fanfare.
  const auto& log = m.sound.log;
  // The first "stop" in the sound log must sit between the chase loop (123) and the prize fanfare
  // (125).
  const auto stop = std::find(log.begin(), log.end(), "stop");
  ASSERT_NE(stop, log.end());
  EXPECT_EQ(*(stop - 1), "loop 123");
  EXPECT_EQ(*(stop + 1), "play 125");
  ASSERT_TRUE(m.clock.advanceUntil([&] { return !m.clock.isRunning("tmrshowjackpot"); }, 10000, 50));
  EXPECT_EQ(m.st().bank, 100 + 215350);
  EXPECT_EQ(m.st().jackpotbank, 215350);
  EXPECT_EQ(m.st().grand, 200000);
  EXPECT_EQ(m.w->controls().lblgrand->text(), "$ 2000");
  EXPECT_EQ(m.w->controls().LABWIN->text(), "215350");
  EXPECT_TRUE(m.w->controls().panfreespin->isVisible());
  EXPECT_TRUE(m.w->controls().Picture[3]->isVisible());
  EXPECT_FALSE(m.w->controls().jackpotframe->isVisible());
  EXPECT_EQ(m.st().games, 0);
  EXPECT_EQ(m.st().wager, 0);
}

// The bet is 25 lines × 20, so 500 a spin, and BET X 30 pays 500 × 30 = 15000. That sum goes to
// the credit alone: jackpotbank stays 0 and no grand, major or minor is counted.
TEST(JackpotTime, BetMultiplePrizeGoesToTheCreditOnly) {
  Machine m;
  m.st().bank = 1000;
  m.bet(25, 20);
  runjackpot(m, 5, 8);  // BET X 30
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 20000, 10));
  m.clock.advance(200);
  EXPECT_EQ(m.w->controls().lbljackpotwon->text(), "BET X 30  = 15000");
  ASSERT_TRUE(m.clock.advanceUntil([&] { return !m.clock.isRunning("tmrshowjackpot"); }, 10000, 50));
  EXPECT_EQ(m.st().bank, 1000 + 15000);
  EXPECT_EQ(m.st().jackpotbank, 0);
  EXPECT_EQ(m.st().grandwon + m.st().majorwon + m.st().minorwon, 0);
}

// The autospin timer stays stopped from the jackpot press while jackpot time runs. It runs again
// once the prize display ends, and autoplay then goes on spinning.
TEST(JackpotTime, AutoplayGoesOnAfterwards) {
  Machine m;
  m.w->spin().insertcredit();
  m.rng.push({1, 3, 2});  // the first autoplay press opens jackpot time
  m.w->spin().autoplayswitch();
  EXPECT_FALSE(m.clock.isRunning("tmrautospin"));
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 20000, 10));
  ASSERT_TRUE(m.clock.advanceUntil([&] { return !m.clock.isRunning("tmrshowjackpot"); }, 10000, 50));
  EXPECT_TRUE(m.clock.isRunning("tmrautospin"));
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() >= 2; }, 10000, 10));
  EXPECT_EQ(m.st().games, 2);
}

// Inserting credit plays click 130 and then stops the sound.
TEST(Sounds, InsertCreditClicksThenStops) {
  Machine m;
  m.w->spin().insertcredit();
  EXPECT_EQ(m.sound.log, (std::vector<std::string>{"play 130", "stop"}));
}

TEST(Sounds, SpinStartReelStopsAndWinBand) {
  // Every spin opens with sound 141 and plays 104 once for each of the five reel stops. The win
  // sound depends on the amount: 500 plays 123, 1000 plays 124 and 3500 plays 140.
  const struct { std::array<int, 5> stops; int lines, bet; const char* winsound; } cases[] = {
      {{1, 1, 10, 10, 6}, 1, 5, "play 123"},   // 500
      {{2, 1, 10, 3, 2}, 1, 20, "play 140"},   // 3500
      {{1, 1, 10, 10, 6}, 1, 10, "play 124"},  // 1000
  };
  for (const auto& c : cases) {
    Machine m;
    m.w->spin().insertcredit();
    m.w->spin().insertcredit();
    m.bet(c.lines, c.bet);
    m.sound.log.clear();
    m.script(c.stops);
    m.w->spin().pressspin();
    ASSERT_FALSE(m.sound.log.empty());
    EXPECT_EQ(m.sound.log.front(), "play 141");
    EXPECT_EQ(m.sound.count("play 104"), 5);
    EXPECT_EQ(m.sound.log.back(), c.winsound);
  }
}

// A lone scatter on reel 4 plays no 145. Scatters on reels 1 and 2 play 142 and 143.
TEST(Sounds, ScatterSoundsByReel) {
  Machine m;
  m.w->spin().insertcredit();
  m.script({3, 3, 3, 6, 3});  // a lone scatter on reel 4
  m.w->spin().pressspin();
  EXPECT_EQ(m.st().scattercount, 1);
  EXPECT_FALSE(m.sound.has("play 145"));
  m.clock.advance(60);
  m.sound.log.clear();
  m.script({10, 7, 3, 3, 3});  // scatters on reels 1 and 2
  m.w->spin().pressspin();
  EXPECT_TRUE(m.sound.has("play 142"));
  EXPECT_TRUE(m.sound.has("play 143"));
}
