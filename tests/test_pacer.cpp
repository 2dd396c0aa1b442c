// The frame pacer on the virtual clock: runs paced by deadlines, late frames
// stepped but not drawn, and reduced motion as a duration of zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock.h"
#include "motion.h"
#include "pacer.h"

using namespace zarn;

namespace {

struct Bench {
  VirtualClock clock;
  PlayerText player;
  Motion motion{player};
  Pacer pacer{clock, motion};
  std::vector<int> steps;           // the frames stepped, in order
  std::vector<long long> draws;     // when a frame was drawn
  int paintms = 0;                  // what drawing a frame costs
  int stopat = -1;                  // the step that ends the run

  bool run(int frames, int delayms, int stillms = 0, int stillframe = -1) {
    return pacer.run({
        "test",
        frames,
        delayms,
        stillms,
        [this](int i) {
          steps.push_back(i);
          return i != stopat;
        },
        [this] {
          draws.push_back(clock.now());
          if (paintms) clock.wait(paintms);
        },
        stillframe,
    });
  }
};

}  // namespace

TEST(Pacer, FramesAreDrawnOneDelayApartAndTheLastIsHeldADelay) {
  Bench b;
  EXPECT_TRUE(b.run(5, 10));
  EXPECT_EQ(b.steps, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(b.draws, (std::vector<long long>{0, 10, 20, 30, 40}));
  EXPECT_EQ(b.clock.now(), 50);
  EXPECT_EQ(b.pacer.drawn("test"), 5);
  EXPECT_EQ(b.pacer.drawn("other"), 0);
}

TEST(Pacer, PaintingTimeComesOutOfTheDelay) {
  Bench b;
  b.paintms = 4;
  b.run(3, 10);
  EXPECT_EQ(b.draws, (std::vector<long long>{0, 10, 20}));
  EXPECT_EQ(b.clock.now(), 30);
}

TEST(Pacer, ALateFrameIsSteppedButNotDrawnAndTheRunKeepsItsTime) {
  Bench b;
  b.paintms = 25;  // every frame costs two and a half delays
  b.run(10, 10);
  EXPECT_EQ(b.steps.size(), 10u);  // every step is taken (the reels' stop sounds)
  // Frame 0 always, then only frames still due when their turn comes, and the last.
  EXPECT_EQ(b.draws.front(), 0);
  EXPECT_LT(b.draws.size(), 10u);
  EXPECT_GE(b.draws.size(), 3u);
  EXPECT_EQ(b.pacer.drawn("test"), static_cast<int>(b.draws.size()));
  EXPECT_LE(b.clock.now(), 10 * 10 + 25 + 10);  // about its own time, not 10 x 25
}

TEST(Pacer, AStepThatSaysNoEndsTheRun) {
  Bench b;
  b.stopat = 2;
  EXPECT_FALSE(b.run(5, 10));
  EXPECT_EQ(b.steps, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(b.draws.size(), 2u);
}

TEST(Pacer, WithoutMotionARunStandsItsStillTimeAndDrawsOnlyItsEnd) {
  Bench b;
  b.player.reducedmotion = true;
  EXPECT_TRUE(b.run(5, 10, 300));
  EXPECT_EQ(b.steps, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(b.draws, (std::vector<long long>{300}));
  EXPECT_EQ(b.clock.now(), 300);
  EXPECT_EQ(b.pacer.drawn("test"), 1);

  Bench held;  // a still frame stands for the still time, then the end
  held.player.reducedmotion = true;
  EXPECT_TRUE(held.run(5, 10, 300, 2));
  EXPECT_EQ(held.steps, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(held.draws, (std::vector<long long>{0, 300}));
  EXPECT_EQ(held.pacer.drawn("test"), 2);

  Bench none;  // a run whose own delay is zero jumps the same way
  EXPECT_TRUE(none.run(4, 0));
  EXPECT_EQ(none.draws, (std::vector<long long>{0}));
  EXPECT_EQ(none.steps.size(), 4u);

  Bench stopped;  // and a step can still end it before anything is drawn
  stopped.player.reducedmotion = true;
  stopped.stopat = 1;
  EXPECT_FALSE(stopped.run(5, 10, 300));
  EXPECT_TRUE(stopped.draws.empty());
}

TEST(Pacer, TimedMotionsStandStillWithoutMotion) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "motion");
    Bench b;
    b.player.reducedmotion = reduced;
    EXPECT_EQ(b.pacer.ms(100), reduced ? 0 : 100);
    // A loop of frames 1..4 (still frame 1, or the one given).
    EXPECT_EQ(b.pacer.next(1, 4, 100), reduced ? 1 : 2);
    EXPECT_EQ(b.pacer.next(4, 4, 100), 1);
    EXPECT_EQ(b.pacer.next(0, 4, 100), 1);
    EXPECT_EQ(b.pacer.next(2, 23, 100, 7), reduced ? 7 : 3);
    // A blink stays on; a mover shows only at its end; a slide is at its end.
    EXPECT_TRUE(b.pacer.blink(true, 200));
    EXPECT_EQ(b.pacer.blink(false, 200), reduced);
    EXPECT_TRUE(b.pacer.shows(true, 50));
    EXPECT_EQ(b.pacer.shows(false, 50), !reduced);
    EXPECT_EQ(b.pacer.along(-500, 120, 50), reduced ? 120 : -500);
    EXPECT_EQ(b.pacer.jumps(30), reduced);

    // A looping timer runs, or shows its still frame and stays off.
    auto timer = b.clock.timer("loop", 100, [] {});
    int stills = 0;
    b.pacer.loop(*timer, true, [&] { ++stills; });
    EXPECT_EQ(timer->active(), !reduced);
    EXPECT_EQ(stills, reduced ? 1 : 0);
    b.pacer.loop(*timer, false, [&] { ++stills; });
    EXPECT_FALSE(timer->active());
    EXPECT_EQ(stills, reduced ? 1 : 0);
  }
}
