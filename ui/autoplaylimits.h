// The autoplay limits: what the player set in the options window (the
// player's PlayLimits) stops autoplay after a number of games, when a feature
// starts, on a large single win, or when the credit has fallen or risen by an
// amount since autoplay began. A limit stops autoplay as the AUTO ON/OFF
// button does, with the button's click, and says which limit it was: to the
// screen reader, and on a panel over the reels (panstopped) until the next
// spin, or, for free spins, while the award's scatters show.
//
// The base game's limits are looked at when autoplay's next press is due, so
// that a spin, its win and any feature it started are complete. Free spins
// stop autoplay as they are won, so that the player answers the offer and
// takes the win; jackpot time, which asks nothing of the player, stops it
// once its prize is paid.
#pragma once

#include <QLabel>
#include <QString>
#include <cstdint>
#include <memory>

#include "roles.h"
#include "shared.h"

namespace zarn {

class AutoplayLimits : public SpinListener {
 public:
  enum class Stop { none, games, freespins, jackpot, bigwin, loss, gain };

  // The announcer says each stop, as the panel shows it.
  AutoplayLimits(Shared& m, Presses& presses, Announcer& announcer);
  // Makes the panel, once the machine's controls are made.
  void build();

  // ---- What the spins report ----
  // Autoplay was switched on: the limits count from here.
  void autoplaystarted() override;
  // A paid spin starts: a stop's message goes.
  void spinstarting(bool paid) override;
  // A paid spin's win counts as a single win.
  void spinsettled(const Settlement& s, const MachineState& record) override;
  // Autoplay's next press is due. Stops autoplay and returns true when a
  // limit is reached.
  bool holdautopress() override;

  // ---- What the features report ----
  // A single win was paid: a free-spin series' at take win, or jackpot
  // time's prize.
  void won(std::int32_t coins);
  // Free spins were won (the award begins) or jackpot time began.
  void freespinswon();
  void jackpotbegan();

  // The limit that stopped autoplay last, and its message.
  Stop laststop() const { return laststop_; }
  static QString stoptext(Stop stop, const PlayLimits& limits);
  // The message on the screen now, empty when none.
  QString message() const;

 private:
  bool running() const { return m_.st.autoplay != 0; }
  Stop reached() const;
  void say(Stop stop);
  // The message of the last stop goes.
  void hidestop();
  Shared& m_;
  Controls& c_;
  Presses& presses_;
  Announcer& announcer_;
  std::int32_t bankstart_ = 0;   // the credit when autoplay began
  std::int32_t gamesstart_ = 0;  // games played when autoplay began
  std::int32_t investedstart_ = 0;  // credit inserted before autoplay began
  std::int32_t biggest_ = 0;     // the largest single win since
  bool jackpotseen_ = false;     // jackpot time ran since
  Stop laststop_ = Stop::none;
  QLabel* panstopped = nullptr;  // says which limit stopped autoplay
  bool stopshown_ = false;       // panstopped is up
  std::unique_ptr<Timer> tmrstopped;  // takes it away before the award's wheel comes
};

}  // namespace zarn
