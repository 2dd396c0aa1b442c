// State of the gamble, kept on the window.
#pragma once

#include <cstdint>

namespace zarn {

class PictureBox;

struct GambleState {
  std::int16_t historycount = 0;  // cards drawn since start-up: 1..10, then 6..10 again
  bool deciding = false;          // a card is being revealed or its result shown
  bool open = false;              // the panel is open and a stake is out of the credit
  std::int32_t stake = 0;         // what left the credit when the panel opened
  PictureBox* peel = nullptr;     // the peeling back, laid over the card face (made on first use)
  int slideframes = 0;            // frames painted by the WIN / LOSE slides (read by tests)
};

}  // namespace zarn
