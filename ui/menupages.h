// The menu's pages and the windows opened over the machine: the pay table,
// the paylines view (with the line drawn under the marker the pointer is on),
// the about window, the options window and the History window.
//
// Drives menupic and its entries, jackpotframe (the pay table), btnunloadpays,
// Btnreturn2game, the markers lin, the payline segments Lineflash, the reels
// and panfreespin. It asks the win presentation to pause its line display and
// the spin cycle to hold autoplay while a page is up.
#pragma once

#include "shared.h"

namespace zarn {

class Zarn;

class MenuPages {
 public:
  MenuPages(Shared& m, Zarn& window) : m_(m), c_(m.c), w_(window) {}

  void openpaytable();      // mnuviewpaytable Click
  void closepaytable();     // btnunloadpays Click
  void openpaylines();      // viewpaylines Click
  void closepaylines();     // Btnreturn2game Click
  void markerhover(int i);  // mouse move over lin(i)
  void openabout();         // about Click
  void openoptions();       // btnoptions Click
  // The options window closed; stored: it saved the record meanwhile.
  void optionsclosed(bool stored);
  bool optionsopen() const { return optionsopen_; }
  // The History window (key H while nothing runs). Returns the window, or
  // nullptr when refused.
  QWidget* openhistory();
  // The History window over another window (the options window's button).
  void openhistory(QWidget* over);

 private:
  Shared& m_;
  Controls& c_;
  Zarn& w_;
  bool optionsopen_ = false;  // the options window saves the record meanwhile
};

}  // namespace zarn
