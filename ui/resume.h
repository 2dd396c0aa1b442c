// Resume: a feature in progress in the record just read continues. A decided
// spin's reels are shown, an open gamble is collected, a decided jackpot prize
// paid, jackpot time, an award or a series goes on where it stood, the last
// win is shown.
//
// Drives the meters and markers itself; the features resumed (jackpot time,
// the free spins) drive their own controls. A record just read waits in the
// machine's resuming mode; the spin cycle resumes it at its next tick, or at
// the press of spin that comes first, having shown the decided spin.
#pragma once

#include "roles.h"
#include "shared.h"

namespace zarn {

class FreeSpins;
class JackpotTime;

class Resume : public Resumer {
 public:
  Resume(Shared& m, FreeSpins& freespins, JackpotTime& jackpot, Recording& recording)
      : m_(m), freespins_(freespins), jackpot_(jackpot), recording_(recording) {}

  // What the record holds in progress continues now, once its decided spin
  // (if any) has been shown.
  void resumefeature() override;

 private:
  Shared& m_;
  FreeSpins& freespins_;
  JackpotTime& jackpot_;
  Recording& recording_;
};

}  // namespace zarn
