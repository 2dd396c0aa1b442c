// The free spins: the award that three scatters win (the scatter animation,
// the balloon flight over the palm beach, the wheel whose chases draw the
// spins and the multiplier, the offer answered with Accept or Reject) and the
// series that follows, to take win.
//
// Drives jackpotframe (palm beach and wheel), the balls num, nefira2,
// imgfreespinswon, flashfrees1, lblspinswon, winsx1, lblwinsx, btnaccept,
// btnreject, spinsleft, takewin, panfreespin and the bar's buttons. It asks
// the win presentation for the award's frames and the series' roll-up, and
// holds autoplay and the next free spin. The award's scatter animation is the
// machine's award mode.
#pragma once

#include <cstdint>
#include <memory>

#include "bonus.h"
#include "roles.h"
#include "shared.h"

namespace zarn {

// Where the award stands, for the ticks that show it.
struct AwardState {
  std::int16_t scatterticks = 0;
  std::int16_t rejectcount = 0;
  std::int16_t spinssteps = 0;
  std::int16_t spinslamp = 0;
  std::int16_t multipliersteps = 0;
  std::int16_t multiplierlamp = 0;
  std::int16_t reminderticks = 0;
  int spinsblink = 0;
  std::int16_t acceptticks = 0;
  std::int16_t multiplierblink = 0;
  std::int16_t multiplierticks = 0;
  // The offer display is up: Accept and Reject answer it, once.
  bool offer = false;
};

class FreeSpins {
 public:
  FreeSpins(Shared& m, const FeatureUses& uses);

  // ---- The award ----
  void freespinswon();        // the settled spin won free spins
  void awardtick();           // tmrccatforfrees
  void chariottick();         // tmrchariot: the balloon flight
  void spingenerator();       // sets up the wheel and draws spins and multiplier
  void decidespinstick();     // tmrdecidespins: the spins chase
  void showspinstick();       // tmrshowspins: the offer display
  void acceptspins();         // btnaccept Click
  void rejectspins();         // btnreject Click
  void multipliertick();      // tmrmultiplier: the multiplier chase
  void showmultipliertick();  // tmrshowmultiplier: the multiplier display
  // A restart while the award was pending: the wheel again with the offer of
  // the draw already made, or the draw now.
  void resumeaward();

  // ---- The series ----
  void seriescomplete();
  void presstakewin();        // takewin Click
  // A restart in a series: it goes on with its remaining spins and multiplier.
  void resumeseries();

  // The award is under way (its scatter animation runs).
  bool awarding() const { return m_.mode.in(Mode::award); }
  const AwardState& view() const { return award; }

 private:
  void keepaward();
  void offering(bool on);
  Shared& m_;
  Controls& c_;
  FeatureUses u_;
  std::unique_ptr<Timer> tmrccatforfrees, tmrdecidespins, tmrshowspins, tmrchariot, tmrmultiplier, tmrshowmultiplier;
  AwardState award;
  Award award_;
};

}  // namespace zarn
