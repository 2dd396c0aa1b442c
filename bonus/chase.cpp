/*
 * Pure step functions for the bonus displays: one step of a chase lamp, the two-phase blink, and
 * the balloon's position and banner for a time into its flight.
 */
#include "chase.h"

namespace zarn {

ChaseStep chasestep(std::int16_t& steps, std::int16_t& lamp, int drawnball, int minsteps) {
  // steps stops at 32767, so it cannot wrap the 16-bit counter.
  if (steps < 32767) ++steps;
  ++lamp;
  if (lamp > 16 || lamp < 1) lamp = 1;
  ChaseStep s;
  // Lamp 5 gives ball 3, lit; lamp 6 gives ball 3, dark.
  s.ball = (lamp + 1) / 2;
  s.lit = lamp % 2 == 1;
  s.stopped = s.lit && s.ball == drawnball && steps >= minsteps;
  return s;
}

int nextblink(int phase) {
  ++phase;
  return phase > 2 || phase < 1 ? 1 : phase;
}

FlightPose flightpose(int move) {
  if (move < 0) move = 0;
  if (move >= kFlightMoves) move = kFlightMoves - 1;
  const int x = kFlightFirstX + move;
  // The blink counter b runs 0..1724: the banner is on from 0 and goes off at 862.
  const int b = move % kBannerBlinkMoves;
  return FlightPose{x - 100, kFlightTop, b < kBannerBlinkMoves / 2};
}

int flightmove(long long elapsedms) {
  if (elapsedms <= 0) return 0;
  if (elapsedms >= kFlightMs) return kFlightMoves - 1;
  // Linear in time: 1650 ms gives 1650 x 16499 / 3300, truncated to move 8249.
  return static_cast<int>(elapsedms * (kFlightMoves - 1) / kFlightMs);
}

}  // namespace zarn
