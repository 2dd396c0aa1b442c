// State of the gamble, kept on the window.
#pragma once

#include <cstdint>

namespace zarn {

struct GambleState {
  std::int16_t historycount = 0;  // cards drawn since start-up: 1..10, then 6..10 again
  bool deciding = false;          // a card is being revealed
};

}  // namespace zarn
