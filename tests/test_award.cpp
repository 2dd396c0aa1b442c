// The free-spins award and the multiplier stage on the virtual clock: the
// scatter animation, the balloon flight, both chase lights, the offer with
// accept, reject and the reminder, and the multiplier display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chase.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

// A paid spin at 25 lines that shows three scatters; the award timer runs.
void winfreespins(Machine& m) {
  // Credit goes in before the bet and the spin; the scripted stops put a scatter on three reels,
  // which is what starts the award at 25 lines.
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});
  m.w->spin().pressspin();
  // The spin must leave freespinmode at -1 and start the scatter animation timer; every award test
  // builds on this state.
  ASSERT_EQ(m.st().freespinmode, -1);
  ASSERT_TRUE(m.clock.isRunning("tmrccatforfrees"));
}

// Runs the award up to the start of the spins chase, with the two award draws
// scripted; returns the time the chase started.
long long tochase(Machine& m, int spinsball, int multiplierball) {
  winfreespins(m);
  // The two draws are queued in the order the award takes them: first the spins ball, then the
  // multiplier ball.
  m.rng.push({spinsball, multiplierball});
  // Advancing 1 ms at a time makes now() the exact millisecond the spins chase timer started, so
  // chase durations can be compared with chasetime() without rounding.
  EXPECT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrdecidespins"); }, 20000, 1));
  return m.clock.now();
}

// Advances until the offer display is up; returns the time it took.
long long tooffer(Machine& m) {
  // The offer timer is polled at 1 ms, so the difference is the whole chase's length, which the
  // tests compare with chasetime(step).
  const long long start = m.clock.now();
  EXPECT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowspins"); }, 20000, 1));
  return m.clock.now() - start;
}

std::vector<std::string> since(const Machine& m, std::size_t from) {
  // The offset is cast to a signed type for iterator arithmetic; entries before from, logged by
  // earlier stages, are left out.
  return {m.sound.log.begin() + static_cast<long>(from), m.sound.log.end()};
}

}  // namespace

// The chase stops on the first lit step whose lamp is the drawn ball's first lamp 2*ball-1, once
// the minimum is met. For ball 3 the lamp is 5, reached at steps 5, 21 and 37; the spins minimum
// rules out 5, so the stop is 21.
TEST(Award, ChaseStepsRunClockwiseAndStopOnTheDrawnBall) {
  const struct { int ball, minsteps, stop; } cases[] = {
      {3, kSpinsChaseMinSteps, 21},      {1, kSpinsChaseMinSteps, 33},      {2, kSpinsChaseMinSteps, 35},
      {8, kSpinsChaseMinSteps, 31},      {5, kMultiplierChaseMinSteps, 41}, {4, kMultiplierChaseMinSteps, 55},
      {1, kMultiplierChaseMinSteps, 49}, {8, kMultiplierChaseMinSteps, 47},
  };
  for (const auto& c : cases) {
    // chasestep updates steps and lamp in place, so both start at zero as before a chase's first
    // step.
    std::int16_t steps = 0, lamp = 0;
    int n = 0;
    for (;;) {
      const ChaseStep s = chasestep(steps, lamp, c.ball, c.minsteps);
      ++n;
      ASSERT_EQ(steps, n);
      // Lamps wrap from 16 back to 1, two lamps per ball: step 17 lights lamp 1 again.
      ASSERT_EQ(lamp, (n - 1) % 16 + 1);
      ASSERT_EQ(s.ball, ((n - 1) % 16) / 2 + 1);
      // Only odd steps are lit, so a chase can only stop on a ball's odd lamp.
      ASSERT_EQ(s.lit, n % 2 == 1);
      if (s.stopped) break;
      // Bounds the loop if chasestep never reports a stop.
      ASSERT_LT(n, 100);
    }
    EXPECT_EQ(n, c.stop) << "ball " << c.ball << " min " << c.minsteps;
  }
}

// left is move - 1099 throughout, so the balloon crosses at a fixed height of 2500 while only the
// banner flag changes.
TEST(Award, FlightBannerBlinksOnTheMoveCounter) {
  // The banner is on for the first 862 moves of every 1725: a blink takes
  // 345 ms, under three a second.
  const struct { int move; bool banner; int left; } cases[] = {
      {0, true, -1099},   {861, true, -238},  {862, false, -237},   {1724, false, 625},   {1725, true, 626},
      {2586, true, 1487}, {2587, false, 1488}, {15525, true, 14426}, {16499, false, 15400},
  };
  for (const auto& c : cases) {
    const FlightPose p = flightpose(c.move);
    EXPECT_EQ(p.banner, c.banner) << c.move;
    EXPECT_EQ(p.left, c.left) << c.move;
    EXPECT_EQ(p.top, 2500);
  }
  // flightmove maps elapsed milliseconds to a move index, and anything past kFlightMs clamps to
  // the last move.
  EXPECT_EQ(flightmove(0), 0);
  EXPECT_EQ(flightmove(kFlightMs / 2), (kFlightMoves - 1) / 2);
  EXPECT_EQ(flightmove(kFlightMs + 500), kFlightMoves - 1);
}

// Free spins won again inside a series, on the free spin after one that
// showed two scatters: a series' spins do not start the animations afresh, so
// the award's frames go on from where the two scatters' animation stood.
void winfreespinsinaseries(Machine& m) {
  // The first award is spins ball 3 with multiplier ball 2. Accepting it starts the series in
  // which the second award is won.
  tochase(m, 3, 2);
  tooffer(m);
  m.w->freespins().acceptspins();
  m.rng.push({10, 7, 1, 1, 1});  // two scatters
  // Each free spin draws its reel stops from the queue; two scatters on the first spin leave the
  // animation frame counter part-way through.
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.st().freespinsplayed == 1; }, 60000, 10));
  ASSERT_EQ(m.st().scattercount, 2);
  m.rng.push({10, 7, 4, 1, 1});  // three
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrccatforfrees"); }, 60000, 1));
}

TEST(Award, AnimationShowsFrames1To23AndEndsOnThe31stTick) {
  for (bool series : {false, true}) {
    Machine m;
    if (series) winfreespinsinaseries(m);
    else winfreespins(m);
    // A fresh game starts the animation at frame 0, while a series continues from the frame the
    // two-scatter animation reached.
    const int startframe = m.w->present().scatterframe();
    EXPECT_EQ(startframe != 0, series) << startframe;
    std::vector<int> boxes;
    for (int r = 1; r <= 5; ++r)
      if (m.st().scatterbox[r] != 0) boxes.push_back(m.st().scatterbox[r]);
    ASSERT_EQ(boxes.size(), 3u);
    for (int tick = 1; tick <= 31; ++tick) {
      m.clock.advance(100);
      // Frames run 1..23 and wrap. From 0, tick 23 shows 23 and tick 24 shows 1; from 20, tick 4
      // shows 1.
      const int frame = (startframe + tick - 1) % 23 + 1;
      ASSERT_EQ(m.w->present().scatterframe(), frame) << tick;
      for (int b : boxes) EXPECT_EQ(m.w->controls().flasher[b]->picture(), QString("scatter.%1").arg(frame));
      // The award timer still runs through the first 30 ticks, and scatterticks counts them; the
      // 31st tick ends it and starts the balloon timer.
      if (tick <= 30) {
        EXPECT_TRUE(m.clock.isRunning("tmrccatforfrees")) << tick;
        EXPECT_EQ(m.w->freespins().view().scatterticks, tick);
        EXPECT_FALSE(m.w->controls().jackpotframe->isVisible());
      }
    }
    EXPECT_FALSE(m.clock.isRunning("tmrccatforfrees"));
    EXPECT_EQ(m.w->freespins().view().scatterticks, 0);
    EXPECT_TRUE(m.clock.isRunning("tmrchariot"));
    EXPECT_TRUE(m.w->controls().jackpotframe->isVisible());
    EXPECT_EQ(m.w->controls().jackpotframe->picture(), "palms");
    // While the award runs, the reels are hidden and the menu and options buttons are disabled.
    for (int r = 1; r <= 5; ++r) EXPECT_FALSE(m.w->controls().Picture[r]->isVisible());
    EXPECT_FALSE(m.w->controls().btnopenmenu->isEnabled());
    EXPECT_FALSE(m.w->controls().btnoptions->isEnabled());
  }
}

TEST(Award, BalloonFlightBlocksThenTheWheelWaitsASecond) {
  Machine m;
  winfreespins(m);
  m.rng.push({3, 5});
  // 31 ticks of 100 ms end the scatter animation and start the balloon timer.
  m.clock.advance(3100);  // the 31st award tick
  ASSERT_TRUE(m.clock.isRunning("tmrchariot"));
  // waited() counts time the code spent blocked inside callbacks, which sets the flight's in-tick
  // run apart from ordinary timer time.
  const long long waited = m.clock.waited();
  const int draws = m.rng.draws();
  // The banner's blinks, as the flight's frames show them.
  int banners = 0;
  bool shown = false;
  // Counts rising edges of the banner's visibility, drawn only on flight frames.
  m.w->pacer().ondraw = [&](const std::string& run, int) {
    if (run != "flight") return;
    const bool now = m.w->controls().imgfreespinswon->isVisible();
    banners += now && !shown;
    shown = now;
  };
  // The balloon timer fires 600 ms after it starts; one millisecond earlier, no flight frame has
  // been drawn.
  m.clock.advance(599);
  EXPECT_EQ(m.w->pacer().drawn("flight"), 0);
  m.clock.advance(1);  // the flight, the wheel and its pause in one tick
  // The flight and the one-second wheel pause run in a single callback, so blocked time is at
  // least kFlightMs + 1000 and at most one frame more.
  EXPECT_GE(m.clock.waited() - waited, kFlightMs + 1000);
  EXPECT_LE(m.clock.waited() - waited, kFlightMs + kFlightFrameMs + 1000);
  EXPECT_GE(m.w->pacer().drawn("flight"), kFlightMs / kFlightFrameMs);
  EXPECT_GE(banners, 10);  // the banner blinks during the flight
  m.w->pacer().ondraw = nullptr;
  EXPECT_FALSE(m.w->controls().nefira2->isVisible());
  EXPECT_FALSE(m.w->controls().imgfreespinswon->isVisible());
  EXPECT_FALSE(m.clock.isRunning("tmrchariot"));
  // Both queued draws are taken inside the flight's tick: ball 3 gives 10 bonus spins and ball 5 a
  // multiplier of 5.
  EXPECT_EQ(m.rng.draws() - draws, 2);
  EXPECT_EQ(m.w->controls().jackpotframe->picture(), "wheel");
  for (int k = 1; k <= 8; ++k) {
    EXPECT_TRUE(m.w->controls().num[k]->isVisible());
    EXPECT_EQ(m.w->controls().num[k]->picture(), QString("ball.%1").arg(k));
  }
  EXPECT_TRUE(m.clock.isRunning("tmrdecidespins"));
  EXPECT_EQ(m.st().bonusspins, 10);
  EXPECT_EQ(m.st().multiplier, 5);
}

TEST(Award, SpinsChaseStopsOnTheDrawnBallWithItsSounds) {
  // Ball 5's lamp 9 is lit at steps 9 and 25; the minimum skips 9, so the chase stops at 25.
  const struct { int ball, step; } cases[] = {{3, 21}, {1, 33}, {5, 25}};
  for (const auto& c : cases) {
    Machine m;
    tochase(m, c.ball, 2);
    const std::size_t from = m.sound.log.size();
    EXPECT_EQ(tooffer(m), chasetime(c.step)) << c.ball;
    EXPECT_EQ(m.w->freespins().view().spinssteps, c.step);
    EXPECT_EQ(m.w->freespins().view().spinslamp, 2 * c.ball - 1);
    EXPECT_FALSE(m.clock.isRunning("tmrdecidespins"));
    EXPECT_EQ(m.w->controls().num[c.ball]->picture(), "ball.9");
    std::vector<std::string> want;
    // Each step logs a looped 114, and every even step also plays 130: 21 steps give 31 entries.
    for (int n = 1; n <= c.step; ++n) {
      want.push_back("loop 114");
      if (n % 2 == 0) want.push_back("play 130");
    }
    EXPECT_EQ(since(m, from), want);
  }
}

TEST(Award, OfferBlinksAndShowsTheButtons) {
  Machine m;
  tochase(m, 3, 2);
  tooffer(m);
  const std::size_t from = m.sound.log.size();
  // The offer blinks on a 200 ms tick. The first tick shows the 10 spins of ball 3 and both
  // buttons, and the second hides the label and dims the ball.
  m.clock.advance(200);
  EXPECT_EQ(m.w->controls().lblspinswon->text(), "10");
  EXPECT_TRUE(m.w->controls().flashfrees1->isVisible());
  EXPECT_TRUE(m.w->controls().lblspinswon->isVisible());
  EXPECT_EQ(m.w->controls().num[3]->picture(), "ball.3");
  EXPECT_TRUE(m.w->controls().btnaccept->isVisible());
  EXPECT_TRUE(m.w->controls().btnreject->isVisible());
  m.clock.advance(200);
  EXPECT_FALSE(m.w->controls().flashfrees1->isVisible());
  EXPECT_FALSE(m.w->controls().lblspinswon->isVisible());
  EXPECT_EQ(m.w->controls().num[3]->picture(), "ball.9");
  EXPECT_EQ(since(m, from), std::vector<std::string>{"play 130"});
  // Blinking alone awards nothing; freespinsawarded changes only when the offer is answered.
  EXPECT_EQ(m.st().freespinsawarded, 0);  // nothing taken before an answer
}

// Ball 3 offers 10 spins, ball 1 offers 30 and ball 6 offers 5. The multiplier stays at ball 5's 5
// whatever the rejects.
TEST(Award, RejectsRedrawTheSpinsAndKeepTheMultiplier) {
  // Draws: spins ball 3 and multiplier ball 5, then one ball per reject.
  const struct { std::vector<int> redraws; int rejects; int taken; bool message; } cases[] = {
      {{}, 0, 10, false},
      {{1}, 1, 30, false},
      {{1, 6}, 2, 5, false},
      {{1, 6}, 3, 5, true},  // the third reject takes the offer on screen
  };
  for (const auto& c : cases) {
    Machine m;
    tochase(m, 3, 5);
    tooffer(m);
    // Each of the first two rejects takes one queued ball; the third takes none.
    for (int v : c.redraws) m.rng.push(v);
    const int draws = m.rng.draws();
    for (int r = 1; r <= c.rejects; ++r) {
      // Buttons appear only on the offer's first blink tick, so each reject waits for it.
      m.clock.advance(200);  // the offer shows its buttons
      ASSERT_TRUE(m.w->controls().btnreject->isVisible());
      m.w->freespins().rejectspins();
      EXPECT_FALSE(m.w->controls().btnreject->isVisible());
      EXPECT_FALSE(m.w->controls().lblspinswon->isVisible());
      if (r < 3) {
        EXPECT_EQ(m.w->freespins().view().rejectcount, r);
        EXPECT_TRUE(m.clock.isRunning("tmrdecidespins"));
        EXPECT_FALSE(m.clock.isRunning("tmrshowspins"));
        const int ball = c.redraws[static_cast<std::size_t>(r - 1)];
        // The chase runs again in full.
        EXPECT_EQ(tooffer(m), chasetime(chasestopstep(ball, kSpinsChaseMinSteps)));
        m.clock.advance(200);
        EXPECT_EQ(m.w->controls().lblspinswon->text(), QString::number(kBallSpins[ball]));
      }
    }
    // Only two redraws are ever taken, so the third reject's turn shows the message instead of
    // drawing.
    EXPECT_EQ(m.rng.draws() - draws, std::min(c.rejects, 2));
    EXPECT_EQ(m.messages.shown.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(m.messages.shown[0].title, "Slots_zarn");
      EXPECT_EQ(m.messages.shown[0].icon, Icon::information);
      EXPECT_EQ(m.messages.shown[0].text,
                " You can only reject the outcome twice.\r The generator will now decide the amount \r"
                " by which you bonus spins will be multiplied by .\r");
    } else {
      m.w->freespins().acceptspins();
    }
    EXPECT_EQ(m.st().freespinsawarded, c.taken);
    EXPECT_EQ(m.st().multiplier, 5);
    // Answering resets rejectcount to 0, the multiplier stage starts, and the balls switch to
    // pictures ball.10 to ball.17.
    EXPECT_EQ(m.w->freespins().view().rejectcount, 0);
    EXPECT_TRUE(m.clock.isRunning("tmrmultiplier"));
    EXPECT_FALSE(m.clock.isRunning("tmrshowspins"));
    EXPECT_FALSE(m.w->controls().btnaccept->isVisible());
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(m.w->controls().num[k]->picture(), QString("ball.%1").arg(9 + k));
    // A second answer to the same offer does nothing.
    m.w->freespins().acceptspins();
    m.w->freespins().rejectspins();
    EXPECT_EQ(m.st().freespinsawarded, c.taken);
  }
}

TEST(Award, ReminderEvery31TicksOfAnUnansweredOffer) {
  Machine m;
  tochase(m, 3, 2);
  tooffer(m);
  // No reminder shows in the first 30 blink ticks; the 31st shows it and the count restarts, so
  // the next comes 31 ticks later.
  m.clock.advance(30 * 200);
  EXPECT_TRUE(m.messages.shown.empty());
  m.clock.advance(200);
  ASSERT_EQ(m.messages.shown.size(), 1u);
  EXPECT_EQ(m.messages.shown[0].title, "Accept or Reject amount of spins won.");
  EXPECT_EQ(m.messages.shown[0].icon, Icon::none);
  EXPECT_EQ(m.messages.shown[0].buttons, Buttons::ok);
  EXPECT_EQ(m.messages.shown[0].text,
            " This is the amount of SPINS AWARDED. \r You may reject the outcome twice only. \r"
            " Please click either the \r ACCEPT or the REJECT button");
  // The reminder does not close the offer: the offer timer keeps running and nothing is awarded.
  EXPECT_TRUE(m.clock.isRunning("tmrshowspins"));
  m.clock.advance(30 * 200);
  EXPECT_EQ(m.messages.shown.size(), 1u);
  m.clock.advance(200);
  EXPECT_EQ(m.messages.shown.size(), 2u);
  EXPECT_EQ(m.st().freespinsawarded, 0);
}

TEST(Award, AutoplayAcceptsAfterTwentyTicksWithoutButtons) {
  // acceptticks carries over from an earlier offer (rejected here by hand
  // after that many ticks), so a later accept can come sooner.
  const struct { std::int16_t carried; int ticks; } cases[] = {{0, 20}, {15, 5}};
  for (const auto& c : cases) {
    Machine m;
    tochase(m, 5, 2);
    if (c.carried > 0) {
      tooffer(m);
      // 15 ticks of 200 ms push acceptticks to 15 before the hand reject.
      m.clock.advance(c.carried * 200);
      ASSERT_EQ(m.w->freespins().view().acceptticks, c.carried);
      m.rng.push(5);  // the new spins ball: 15 spins again
      m.w->freespins().rejectspins();
    }
    // Autoplay is set only after the hand reject, so the first offer still showed its buttons.
    m.st().autoplay = 10;
    tooffer(m);
    for (int t = 1; t < c.ticks; ++t) {
      m.clock.advance(200);
      EXPECT_FALSE(m.w->controls().btnaccept->isVisible());
      EXPECT_FALSE(m.w->controls().btnreject->isVisible());
    }
    EXPECT_EQ(m.st().freespinsawarded, 0);
    m.clock.advance(200);
    // Ball 5 is worth 15 spins. Accepting clears both tick counters and shows no reminder.
    EXPECT_EQ(m.st().freespinsawarded, 15);
    EXPECT_EQ(m.w->freespins().view().acceptticks, 0);
    EXPECT_EQ(m.w->freespins().view().reminderticks, 0);
    EXPECT_FALSE(m.w->controls().btnaccept->isVisible());
    EXPECT_TRUE(m.clock.isRunning("tmrmultiplier"));
    EXPECT_TRUE(m.messages.shown.empty());
  }
}

TEST(Award, AnAwardDuringFreeSpinsAddsToTheSpinsLeft) {
  // The remaining count is the awarded total minus spins played: 10 + 15 - 3 = 22.
  const struct { std::int16_t awarded, played; int ball; const char* line; std::int16_t total; } cases[] = {
      {10, 3, 5, "     Freespins Remaining  22", 25},
      {0, 0, 2, "     Freespins Remaining  5", 5},
  };
  for (const auto& c : cases) {
    Machine m;
    tochase(m, c.ball, 2);
    // State is set between the chase and the accept, so the accept adds 15 to a series three spins
    // in.
    m.st().freespinsawarded = c.awarded;
    m.st().freespinsplayed = c.played;
    tooffer(m);
    m.w->freespins().acceptspins();
    EXPECT_EQ(m.w->controls().spinsleft->text(), c.line);
    EXPECT_TRUE(m.w->controls().spinsleft->isVisible());
    EXPECT_EQ(m.st().freespinsawarded, c.total);
  }
}

TEST(Multiplier, ChaseStopsOnTheDrawnBallWithItsSounds) {
  // Ball 4's lamp 7 comes up at 7, 23 and 39, all under the multiplier minimum, so the stop is 55.
  // Balls 5, 4 and 1 give multipliers 5, 2 and 10.
  const struct { int ball, step, multiplier; } cases[] = {{5, 41, 5}, {4, 55, 2}, {1, 49, 10}};
  for (const auto& c : cases) {
    Machine m;
    tochase(m, 3, c.ball);
    tooffer(m);
    m.w->freespins().acceptspins();
    const std::size_t from = m.sound.log.size();
    const long long start = m.clock.now();
    ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowmultiplier"); }, 20000, 1));
    EXPECT_EQ(m.clock.now() - start, chasetime(c.step)) << c.ball;
    EXPECT_EQ(m.w->freespins().view().multipliersteps, c.step);
    EXPECT_EQ(m.w->controls().num[c.ball]->picture(), "ball.18");
    EXPECT_EQ(m.st().multiplier, c.multiplier);
    std::vector<std::string> want;
    // Unlike the spins chase, every step plays 114 and odd steps play 130.
    for (int n = 1; n <= c.step; ++n) {
      want.push_back("play 114");
      if (n % 2 == 1) want.push_back("play 130");
    }
    EXPECT_EQ(since(m, from), want);
  }
}

TEST(Multiplier, DisplayBlinks29TicksThenTheReelsAndTheMusicComeBack) {
  for (bool soundon : {true, false}) {
    Machine m;
    // The music file's name, without its extension, becomes the alias in the open command.
    m.w->setmusicpath("/tmp/zarn-test/belvane1.midi");
    tochase(m, 2, 3);  // 5 spins, x3
    // -1 is sound on and 0 is sound off.
    m.st().soundonoff = static_cast<std::int16_t>(soundon ? -1 : 0);
    tooffer(m);
    m.w->freespins().acceptspins();
    ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowmultiplier"); }, 20000, 1));
    const std::size_t from = m.sound.log.size();
    // The display's first tick comes after 100 ms and shows x3 with ball 3 as picture ball.12;
    // later ticks are 200 ms apart and alternate it with ball.18.
    m.clock.advance(100);  // the first display tick
    EXPECT_EQ(m.w->controls().lblwinsx->text(), "3");
    EXPECT_TRUE(m.w->controls().winsx1->isVisible());
    EXPECT_TRUE(m.w->controls().lblwinsx->isVisible());
    EXPECT_EQ(m.w->controls().num[3]->picture(), "ball.12");
    m.clock.advance(200);
    EXPECT_FALSE(m.w->controls().winsx1->isVisible());
    EXPECT_EQ(m.w->controls().num[3]->picture(), "ball.18");
    // With the first two, 27 more ticks make 29 shown.
    m.clock.advance(27 * 200);  // 29 ticks shown
    EXPECT_TRUE(m.clock.isRunning("tmrshowmultiplier"));
    EXPECT_TRUE(m.w->controls().jackpotframe->isVisible());
    EXPECT_FALSE(m.clock.isRunning("Timerwincounter"));
    // The 30th tick ends the display, brings back the reels, hides the balls and starts the win
    // counter. The spins line now carries the multiplier.
    m.clock.advance(200);  // the 30th
    EXPECT_FALSE(m.clock.isRunning("tmrshowmultiplier"));
    EXPECT_TRUE(m.clock.isRunning("Timerwincounter"));
    EXPECT_FALSE(m.w->controls().jackpotframe->isVisible());
    EXPECT_FALSE(m.w->controls().winsx1->isVisible());
    EXPECT_FALSE(m.w->controls().lblwinsx->isVisible());
    for (int r = 1; r <= 5; ++r) EXPECT_TRUE(m.w->controls().Picture[r]->isVisible());
    for (int k = 1; k <= 8; ++k) EXPECT_FALSE(m.w->controls().num[k]->isVisible());
    EXPECT_EQ(m.w->controls().spinsleft->text(), "Freespins Remaining  5 All wins X  3");
    EXPECT_EQ(m.w->freespins().view().multiplierticks, 0);
    EXPECT_EQ(m.w->freespins().view().multiplierblink, 0);
    std::vector<std::string> want;
    // Odd display ticks play 147 and even ticks play 130. The music is always opened but only
    // played with sound on.
    if (soundon)
      for (int t = 1; t <= 29; ++t) want.push_back(t % 2 == 1 ? "play 147" : "play 130");
    want.push_back("open /tmp/zarn-test/belvane1.midi type sequencer alias belvane1");
    if (soundon) want.push_back("play belvane1 ");
    EXPECT_EQ(since(m, from), want);
  }
}

TEST(Multiplier, WithSoundOffTheWholeAwardIsSilent) {
  Machine m;
  m.st().soundonoff = 0;
  winfreespins(m);
  const std::size_t from = m.sound.log.size();
  // Ball 1 offers 30 spins and ball 4 sets a multiplier of 2; the reject redraws ball 2, worth 5
  // spins.
  m.rng.push({1, 4});
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().btnaccept->isVisible(); }, 20000));
  m.w->freespins().rejectspins();
  m.rng.push(2);
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().btnaccept->isVisible(); }, 20000));
  m.w->freespins().acceptspins();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("Timerwincounter"); }, 30000));
  for (const std::string& e : since(m, from)) {
    // rfind(..., 0) == 0 is a prefix test. Open commands may still appear; only play and loop
    // entries count as sound.
    EXPECT_FALSE(e.rfind("play", 0) == 0 || e.rfind("loop", 0) == 0) << e;
  }
  EXPECT_EQ(m.st().freespinsawarded, 5);
  EXPECT_EQ(m.st().multiplier, 2);
}
