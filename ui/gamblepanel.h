// The gamble panel: a won amount staked on the colour or the suit of a card,
// the card's reveal, the history row, and take win.
//
// Drives pandouble and the controls inside it (risklab, lblsuit, lblblackred,
// piccardholder, suitbet, betred, betblack, cancelbet, historypic, gamblewin,
// gamblelose), doublebutton, and the bar's buttons it turns off while a stake
// is out of the credit. It asks the win presentation to stop presenting.
#pragma once

#include <cstdint>

#include "shared.h"

namespace zarn {

class Accessibility;
class Recording;
class WinPresentation;

struct GambleState {
  std::int16_t historycount = 0;  // cards drawn since start-up: 1..10, then 6..10 again
  bool deciding = false;          // a card is being revealed or its result shown
  std::int32_t stake = 0;         // what left the credit when the panel opened
  PictureBox* peel = nullptr;     // the peeling back, laid over the card face (made on first use)
};

class GamblePanel {
 public:
  GamblePanel(Shared& m, WinPresentation& present, Recording& recording, Accessibility& access)
      : m_(m), c_(m.c), present_(present), recording_(recording), access_(access) {}

  void gamblestart();        // doublebutton MouseDown
  void betcolour(bool red);  // betred / betblack Click
  void betsuit(int suit);    // suitbet(1..4) Click
  void collect();            // cancelbet Click
  // At exit: a gamble left open is collected, its stake back in the credit.
  void collectatexit();

  // The panel is open and a stake is out of the credit: the gamble mode.
  bool open() const { return m_.mode.in(Mode::gamble); }
  const GambleState& view() const { return gamble_; }

 private:
  void enablebets(bool on);
  Shared& m_;
  Controls& c_;
  WinPresentation& present_;
  Recording& recording_;
  Accessibility& access_;
  GambleState gamble_;
  QWidget* focusheld_ = nullptr;  // the bet button that had the focus while the bets are off
};

}  // namespace zarn
