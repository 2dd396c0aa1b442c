// What the features of the machine window ask of each other, each a small role
// given at construction. A feature knows the roles it uses, never the class
// behind them, so the calls run one way: a feature that starts another's work
// is not called back by it, except through a role.
#pragma once

#include <QWidget>

#include "slotmachine.h"

namespace zarn {

class Accessibility;
class AutoplayLimits;
class Recording;
class WinPresentation;

// The spin cycle's presses: autoplay's press timer, the timer of the next
// free spin of a series, and autoplay's end.
class Presses {
 public:
  // Autoplay's presses go on (true) or are held (false).
  virtual void autospin(bool on) = 0;
  // The next free spin of a series is pressed (true) or held (false).
  virtual void respin(bool on) = 0;
  // Autoplay ends as if AUTO ON/OFF were pressed.
  virtual void autoplayoff() = 0;

 protected:
  ~Presses() = default;
};

// Why a press of SPIN took no spin.
enum class Refusal {
  nocredit,    // the credit does not cover the bet
  creditfull,  // the largest win of the press could not be credited
};

// Who hears of the spins. Each call has a default that does nothing.
class SpinListener {
 public:
  // AUTO ON/OFF switched autoplay on.
  virtual void autoplaystarted() {}
  // Autoplay was switched off (by AUTO ON/OFF or by a limit).
  virtual void autoplayended() {}
  // SELECT LINES (lines true) or BET PER LINE chose a new stake.
  virtual void stakechanged(bool /*lines*/) {}
  // A spin's reels are about to be drawn; paid: not a free spin.
  virtual void spinstarting(bool /*paid*/) {}
  // A spin's outcome was settled into the record (its win paid or held).
  virtual void spinsettled(const Settlement& /*s*/, const MachineState& /*record*/) {}
  // A press of SPIN was refused.
  virtual void spinrefused(Refusal /*why*/) {}
  // Autoplay's next press is due: true holds it (and the listener has said
  // why on the screen).
  virtual bool holdautopress() { return false; }

 protected:
  ~SpinListener() = default;
};

// Says something to the player's screen reader, as the game's own
// announcement.
class Announcer {
 public:
  virtual void announce(const QString& text) = 0;

 protected:
  ~Announcer() = default;
};

// What the record just read holds in progress goes on.
class Resumer {
 public:
  virtual void resumefeature() = 0;

 protected:
  ~Resumer() = default;
};

// The window the dialogs open over.
class DialogHost {
 public:
  // A dialog opened over the machine: scaled with it in full screen (when
  // scale), centred over it, and given the keyboard focus.
  virtual void fitdialog(QWidget* dialog, bool scale = true) = 0;
  // The window hands the focus to a dialog it did not place.
  virtual void givefocus(QWidget* dialog) = 0;
  virtual bool fullscreen() const = 0;

 protected:
  ~DialogHost() = default;
};

// What a feature that takes the machine over (the free spins, jackpot time)
// uses of the others.
struct FeatureUses {
  Presses& presses;
  WinPresentation& present;
  Recording& recording;
  AutoplayLimits& limits;
  Accessibility& access;
};

}  // namespace zarn
