// The button bar and the buttons beside it: INSERT CREDIT (coinsin), LINES
// (payline), BET (btnbet), SPIN (btnspin, and btnstartall that a press of it
// clicks), GAMBLE (doublebutton), AUTO ON/OFF (autoplayon), TAKE WIN
// (takewin), OPTIONS (btnoptions) and MENU (btnopenmenu), and the panel that
// asks for credit (pannomoney).
//
// Their one owner: whether the bar (panfreespin), TAKE WIN and the credit
// panel are up, and which of the buttons a press is open to, are kept here,
// and the widgets are drawn from it. The features say what happened; nobody else
// turns one of these buttons on or off, and nobody reads a button to learn
// what the game allows.
#pragma once

#include <bitset>
#include <initializer_list>

#include "machinecontrols.h"
#include "machinemode.h"

namespace zarn {

class Bar {
 public:
  enum Button { insert, lines, bet, spin, startall, gamble, autoplay, takewin, options, menu, count };

  // Everything open but GAMBLE, which opens with a win to gamble.
  Bar(Controls& c, MachineMode& mode);
  // The buttons as the bar holds them (once the controls are made).
  void draw();

  // Whether a press of the button is open.
  bool open(Button b) const { return open_[b]; }
  // The bar is up; a feature or a page of the menu puts it away meanwhile.
  bool shown() const { return shown_; }
  void showbar(bool on);
  // The panel that asks for credit (pannomoney), over the bar: the
  // no-credit mode.
  void asknocredit(bool on);
  // TAKE WIN up, waiting for a series' win to be taken: the take-win mode.
  void showtakewin(bool on);

  // ---- Credit, lines and bet ----
  void creditinserted();  // SPIN and AUTO ON/OFF open
  void affordable();      // the bet is covered again: SPIN opens
  void nocredit();        // a press found too little credit: insert or change the lines
  // ---- A spin ----
  void spinstarts();           // nothing but BET and AUTO ON/OFF while the reels turn
  void stakegivenback(bool gambleoffered);  // the press was not taken: OPTIONS back
  void spindone();             // a press by hand is played out: SPIN, LINES, INSERT back
  void spacepressed();         // the space bar pressed SPIN
  void settled();              // OPTIONS back once a paid spin is settled
  void offergamble(bool on);   // GAMBLE opens on a win to gamble, and closes
  // A decided spin of a record just read is shown: the bar holds still, then
  // stands as it was.
  void hold();
  void release();
  // ---- Autoplay ----
  void autoplaystarts();
  void autoplayends();
  // ---- The features ----
  void featureholds();  // free spins or jackpot time have the machine: no OPTIONS, no MENU
  void featureends();   // jackpot time paid its prize
  void offertakewin(bool on);
  // A series' win was taken: the bar is back, as autoplay goes on or not.
  void seriespaid(bool autoplaying);
  void handplay();  // and autoplay is off: every button for play by hand
  void gambleopens();   // no spin while the stake is out of the credit
  void gamblecloses();  // won and collected, or lost

 private:
  void set(std::initializer_list<Button> buttons, bool on);
  QWidget* widget(Button b) const;
  Controls& c_;
  std::bitset<count> open_;
  std::bitset<count> held_;  // what hold() found
  MachineMode& mode_;
  bool shown_ = true;
};

}  // namespace zarn
