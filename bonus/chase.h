// The chase lights of the bonus wheel, the blink phases of the offer and
// multiplier displays, and the path of the balloon flight.
#pragma once

#include <cstdint>

namespace zarn {

// ---- Chase lights around the eight balls ----

constexpr int kChaseStartInterval = 100;  // ms, the first step
constexpr int kChaseIntervalGrowth = 5;   // ms added to the interval every step
constexpr int kSpinsChaseMinSteps = 20;
constexpr int kMultiplierChaseMinSteps = 40;

struct ChaseStep {
  int ball;      // the ball the lamp stands on, 1..8
  bool lit;      // lamp on (odd position 2k-1) or off (even position 2k)
  bool stopped;  // lit on the drawn ball after at least minsteps steps
};

// One step of a chase light: counts the step, moves the lamp on (1..16,
// clockwise, two positions a ball) and tells whether it has stopped.
ChaseStep chasestep(std::int16_t& steps, std::int16_t& lamp, int drawnball, int minsteps);

// Blink phases run 1, 2, 1, 2, ...
int nextblink(int phase);

// ---- Balloon flight ----

// The balloon crosses the window in kFlightMoves moves, from x = kFlightFirstX
// to kFlightFirstX + kFlightMoves - 1; the banner under it blinks on a counter
// of the moves. The flight is paced by time: kFlightMs from the first move to
// the last.
constexpr int kFlightMoves = 16500;
constexpr int kFlightFirstX = -999;
constexpr int kFlightTop = 2500;
constexpr int kFlightMs = 3300;
constexpr int kFlightFrameMs = 16;
// The banner's blink: on for the first half of every kBannerBlinkMoves moves
// (345 ms of the flight), under three blinks a second. Ten whole blinks fit in
// the flight, so it never ends on a banner cut short.
constexpr int kBannerBlinkMoves = 1725;

struct FlightPose {
  int left;     // balloon position, twips
  int top;
  bool banner;  // "You Have Won Free Games" shown
};

// The pose after move m (0 .. kFlightMoves - 1).
FlightPose flightpose(int move);
// The move due after elapsed ms of the flight (the last one from kFlightMs on).
int flightmove(long long elapsedms);

}  // namespace zarn
