#include "meters.h"

#include "slotmachine.h"

namespace zarn::sim {

Meters longrunmeters() {
  // Looking back from a jackpot time, each earlier press was a paid spin
  // (109 in 110) or a jackpot time that won the meter (1 in 110 x cells/16):
  // the paid spins since the meter was last won number (109/110) / that chance
  // on average, and each grew the meter once.
  const double paid = 109.0 / 110.0;
  auto level = [&](double floor, double growth, int cells) {
    return floor + growth * paid / (cells / (110.0 * 16.0));
  };
  return {level(kGrandFloor, 50, 1), level(kMajorFloor, 30, 1), level(kMinorFloor, 20, 2)};
}

// The board: bet x 10 on 6 cells, x 20 on 4, x 30 on 2; grand and major on
// one each, minor on two.
double jackpotprize(int totalbet, const Meters& m) {
  return (6 * 10.0 + 4 * 20.0 + 2 * 30.0) * totalbet / 16 + (m.grand + m.major + 2 * m.minor) / 16;
}

}  // namespace zarn::sim
