#include <gtest/gtest.h>

#include "animation.h"

using namespace zarn;

namespace {
Reels32 rest(std::array<int, 5> stops) {
  Reels32 t{};
  for (int r = 1; r <= 5; ++r) t[r] = -1875 * stops[r - 1];
  return t;
}
}  // namespace

TEST(Animation, FrameCountsAndDelays) {
  const struct { int speed; int frames; int delay; } cases[] = {
      {1, 169, 11}, {2, 181, 12}, {4, 211, 13}, {8, 269, 14}, {10, 229, 15},
  };
  for (const auto& c : cases) {
    const ReelAnimation a = animationframes(c.speed, rest({3, 7, 11, 15, 22}));
    EXPECT_EQ(static_cast<int>(a.frames.size()), c.frames) << c.speed;
    EXPECT_EQ(a.delay, c.delay) << c.speed;
  }
  // 169 frames of 11 ms: at least 1.86 s.
  EXPECT_GE(169 * 11, 1859);
}

TEST(Animation, SpeedOneReelOnePhaseAndSettle) {
  const ReelAnimation a = animationframes(1, rest({3, 3, 3, 3, 3}));
  // 18 frames for reel 1, 30 for each of reels 2..5, 31 for the final settle.
  int phase1 = 0;
  while (phase1 < static_cast<int>(a.frames.size()) && a.frames[phase1].stopped == 0) ++phase1;
  EXPECT_EQ(phase1, 18);
  EXPECT_EQ(a.frames[18].stopped, 1);
  EXPECT_EQ(a.frames[48].stopped, 2);
  EXPECT_EQ(a.frames[78].stopped, 3);
  EXPECT_EQ(a.frames[108].stopped, 4);
  EXPECT_EQ(a.frames[138].stopped, 5);
  EXPECT_EQ(a.frames.size() - 138, 31u);
}

TEST(Animation, EveryReelEndsAtRestAndSettlesUpward) {
  for (int speed : {1, 2, 4, 8, 10, 0, 3, 99}) {
    const Reels32 target = rest({1, 9, 22, 5, 13});
    const ReelAnimation a = animationframes(speed, target);
    std::array<std::int32_t, 6> top{};
    std::array<int, 6> lastchange{};
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
      const ReelFrame& f = a.frames[i];
      for (int r = 1; r <= 5; ++r)
        if (f.set & (1u << r)) {
          top[r] = f.top[r];
          lastchange[r] = static_cast<int>(i);
        }
    }
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(top[r], target[r]) << "speed " << speed << " reel " << r;
    // Reels stop in order.
    for (int r = 2; r <= 5; ++r) EXPECT_LT(lastchange[r - 1], lastchange[r]) << "speed " << speed;
  }
  // The settle of reel 1 during reel 2's phase: 580 twips below rest, up to rest.
  const Reels32 target = rest({4, 4, 4, 4, 4});
  const ReelAnimation a = animationframes(1, target);
  EXPECT_EQ(a.frames[18].top[1], target[1] + 580);
  EXPECT_EQ(a.frames[18 + 29].top[1], target[1]);
  EXPECT_FALSE(a.frames[18 + 30].set & (1u << 1));
}

// What the eye is shown: a running reel stands still, smeared over its pass
// (the very picture at every frame of a phase, whatever the strip's top);
// a settling reel is smeared over the way it has left, and its last frame is
// sharp at rest.
TEST(Animation, ARunningReelIsSeenStillAndSmearedAndComesSharpAtRest) {
  for (int speed : {1, 2, 4, 8, 10}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    const Reels32 target = rest({1, 9, 22, 5, 13});
    const ReelAnimation a = animationframes(speed, target);
    const int step = reelspeedparams(speed).step;
    std::array<std::int32_t, 6> seen{}, smear{}, top{};
    std::array<int, 6> pictures{};  // pictures shown while the reel runs
    for (const ReelFrame& f : a.frames)
      for (int r = 1; r <= 5; ++r) {
        if (!(f.set & (1u << r))) continue;
        const bool settling = f.smear[r] < 4050;
        if (settling) {
          // Its strip, smeared over the way left to its rest.
          EXPECT_EQ(f.seen[r], f.top[r]);
          EXPECT_EQ(f.smear[r], f.top[r] - target[r]);
        } else {
          // Never less than the pass it goes round, never more than a step over.
          EXPECT_GE(f.smear[r], 4050);
          EXPECT_LT(f.smear[r], 4050 + step);
          if (f.seen[r] != seen[r] || f.smear[r] != smear[r]) ++pictures[r];
        }
        seen[r] = f.seen[r];
        smear[r] = f.smear[r];
        top[r] = f.top[r];
      }
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(smear[r], 0) << "reel " << r;
      EXPECT_EQ(seen[r], target[r]) << "reel " << r;
      // Reel r runs in the phases of reels 1 to r: one still picture each.
      EXPECT_EQ(pictures[r], r) << "reel " << r;
    }
  }
}

TEST(Animation, UnknownSpeedsMapToTheNearestKnownOne) {
  const struct { int given; int step; } cases[] = {{-3, 1875}, {0, 1875}, {1, 1875}, {2, 1000}, {3, 800},
                                                   {4, 800},   {6, 600},  {8, 600},  {9, 400},  {10, 400}, {500, 400}};
  for (const auto& c : cases) EXPECT_EQ(reelspeedparams(c.given).step, c.step) << c.given;
}

TEST(Animation, ReelStopSounds) {
  MachineState s;
  s.scatterbox = {0, 3, 0, 0, 10, 0};
  s.scattercount = 2;
  EXPECT_EQ(reelstopsounds(s, 1), (std::vector<int>{104, 142}));
  EXPECT_EQ(reelstopsounds(s, 2), (std::vector<int>{104}));
  EXPECT_EQ(reelstopsounds(s, 4), (std::vector<int>{104, 145}));
  // A scatter on reel 4 as the only one: no scatter sound.
  s.scatterbox = {0, 0, 0, 0, 10, 0};
  s.scattercount = 1;
  EXPECT_EQ(reelstopsounds(s, 4), (std::vector<int>{104}));
  s.scatterbox = {0, 0, 0, 9, 0, 0};
  EXPECT_EQ(reelstopsounds(s, 3), (std::vector<int>{104, 144}));
  s.freespinmode = -1;
  EXPECT_TRUE(reelstopsounds(s, 3).empty());
}
