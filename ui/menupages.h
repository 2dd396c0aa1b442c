// The menu's pages and the windows opened over the machine: the pay table,
// the paylines view (with the line drawn under the marker the pointer is on),
// the about window, the options window and the History window.
//
// Drives menupic and its entries, jackpotframe (the pay table), btnunloadpays,
// Btnreturn2game, the markers lin, the payline segments Lineflash, the reels
// and panfreespin. It asks the win presentation to pause its line display, and
// holds autoplay while a page is up. The about and options windows are the
// machine's dialog and options modes.
#pragma once

#include "roles.h"
#include "shared.h"

namespace zarn {

class OptionsHost;

class MenuPages {
 public:
  MenuPages(Shared& m, WinPresentation& present, Recording& recording, Presses& presses, DialogHost& host,
            OptionsHost& options)
      : m_(m), c_(m.c), present_(present), recording_(recording), presses_(presses), host_(host), options_(options) {}

  // The menu's pop-up opens over MENU and closes; nobody else shows it.
  void showmenu(bool on);
  bool menushown() const { return m_.mode.in(Mode::menu); }

  void openpaytable();      // mnuviewpaytable Click
  void closepaytable();     // btnunloadpays Click
  void openpaylines();      // viewpaylines Click
  void closepaylines();     // Btnreturn2game Click
  void markerhover(int i);  // mouse move over lin(i)
  void openabout();         // about Click
  void openoptions();       // btnoptions Click
  // The options window closed; stored: it saved the record meanwhile.
  void optionsclosed(bool stored);
  bool optionsopen() const { return m_.mode.in(Mode::options); }
  // The History window (key H while nothing runs). Returns the window, or
  // nullptr when refused.
  QWidget* openhistory();
  // The History window over another window (the options window's button).
  void openhistory(QWidget* over);

 private:
  Shared& m_;
  Controls& c_;
  WinPresentation& present_;
  Recording& recording_;
  Presses& presses_;
  DialogHost& host_;
  OptionsHost& options_;
};

}  // namespace zarn
