// The modes the machine is in. Each feature enters its mode when it begins
// and leaves it when it ends; whoever must know whether something runs (the
// session reminder, the menu, the keys, the spin request) asks the mode, not
// the feature and not a widget.
//
// Modes overlap: a free spin spins inside its series, a dialog may open over
// a win's roll-up. Each mode has exactly one feature that enters and leaves it.
#pragma once

#include <bitset>
#include <cstddef>
#include <functional>

namespace zarn {

enum class Mode {
  spinning,     // the spin cycle: reels drawn and turning (a decided spin shown too)
  presenting,   // the win presentation: a win rolls up on the meters
  award,        // the free spins won: the award's scatter animation runs
  offer,        // the free-spin offer waits for Accept or Reject
  jackpottime,  // jackpot time: the bell rings until the board's prize is paid
  gamble,       // the gamble panel is open and a stake is out of the credit
  menu,         // the menu's pop-up (menupic) is open
  paytable,     // the menu's pay table is up (jackpot time puts it away)
  lineview,     // the menu's paylines view is up
  dialog,       // the menu: the about window over the machine
  options,      // the options window over the machine (it saves the record itself)
  reminder,     // the session reminder waits for its answer
  takewin,      // TAKE WIN is up: a series' win waits to be taken (the bar's)
  nocredit,     // the panel that asks for credit is up over the bar (the bar's)
  resuming,     // a record just read: what it holds in progress goes on first
  cannotrecord, // the store cannot save: pansave says why, no stake is taken
  switching,    // the window changes to or from full screen: input refused
  count
};

class MachineMode {
 public:
  void enter(Mode m) { set(m, true); }
  void leave(Mode m) { set(m, false); }
  void set(Mode m, bool on);
  bool in(Mode m) const { return on_[static_cast<std::size_t>(m)]; }

  // Nothing runs that a player waits for: no spin, roll-up, award, offer,
  // jackpot time, gamble, dialog, options window, reminder or win to take.
  // (A free-spin series is the record's: the caller asks it.)
  bool resting() const;

  // Called with each mode entered or left (what is drawn from the modes
  // follows them).
  void onchange(std::function<void(Mode, bool)> f) { changed_ = std::move(f); }

 private:
  std::bitset<static_cast<std::size_t>(Mode::count)> on_;
  std::function<void(Mode, bool)> changed_;
};

}  // namespace zarn
