// Resume: a feature in progress in the record just read continues. A decided
// spin's reels are shown, an open gamble is collected, a decided jackpot prize
// paid, jackpot time, an award or a series goes on where it stood, the last
// win is shown.
//
// Drives the meters and markers itself; the features resumed (jackpot time,
// the free spins) drive their own controls.
#pragma once

#include "shared.h"

namespace zarn {

class Resume {
 public:
  explicit Resume(Shared& m) : m_(m) {}

  // What the record holds in progress continues now.
  void resumefeature();
  // ... or at the next tick of the button keeper, or the press of spin that
  // comes first (a record just read).
  void later() { pending_ = true; }
  bool pending() const { return pending_; }
  // Resumes when pending; returns whether it did.
  bool runifpending();

 private:
  Shared& m_;
  bool pending_ = false;
};

}  // namespace zarn
