// The spin cycle: the selectors (insert credit, lines, bet), the spin request
// from SPIN, the space bar or autoplay, the draw with its re-draws, the reel
// animation and the settlement that hands a win on to its presentation.
//
// Drives the reels Picture, the bar (panfreespin and coinsin, payline, btnbet,
// btnspin, autoplayon, doublebutton), btnstartall, btnoptions, btnopenmenu,
// pannomoney, spinsleft and the bet meters. It asks the win presentation to
// stop and start, jackpot time to start, the free spins to take over, and the
// record to be saved; its listeners hear of each spin. It is the machine's
// spinning mode, and resumes a record just read (the resuming mode).
#pragma once

#include <QLoggingCategory>
#include <functional>
#include <memory>
#include <vector>

#include "roles.h"
#include "shared.h"

Q_DECLARE_LOGGING_CATEGORY(lcSpin)

namespace zarn {

class FreeSpins;
class JackpotTime;

class SpinCycle : public Presses {
 public:
  // What the spin cycle uses of the other features, and who hears of spins
  // (in this order; the first to hold autoplay's press holds it).
  struct Uses {
    Recording& recording;
    WinPresentation& present;
    FreeSpins& freespins;
    JackpotTime& jackpot;
    Resumer& resumer;
    std::vector<SpinListener*> listeners;
  };
  SpinCycle(Shared& m, Uses uses);
  // The ticks of the machine begin.
  void begin();

  // ---- Handlers ----
  void insertcredit();         // coinsin MouseDown
  void nextbetlevel();         // btnbet MouseDown
  void nextlinecount();        // payline MouseDown
  void pressspin();            // btnspin Click: presses btnstartall
  void startspin();            // btnstartall Click
  void spacekey(int keycode);  // KeyPress of the window
  void autoplayswitch();       // autoplayon MouseDown

  // ---- Ticks ----
  void tick();         // tmrtick
  void showbuttons();  // tmrshowbuttons
  void autospintick(); // tmrautospin
  void respintick();   // Timerrespin

  // ---- Presses: what other features ask ----
  void autospin(bool on) override;  // tmrautospin: autoplay held or going on
  void respin(bool on) override;    // Timerrespin: the next free spin
  // Autoplay ends as if switched off.
  void autoplayoff() override;
  // Timers stopped at exit.
  void stop() { tmrautospin->stop(); }

  // A spin decided and stored before a restart (spindecided in the record
  // just read): its reels turn to the stored stops and it is counted; what
  // they won is in the record already and is not paid again.
  void showdecided();

  bool spinning() const { return m_.mode.in(Mode::spinning); }
  // One more listener hears of the spins (after those given at construction).
  void listen(SpinListener* l) { u_.listeners.push_back(l); }
  bool autospinning() const { return tmrautospin->active(); }

 private:
  // Draw (with re-draws), the decided record stored, animation, settlement.
  // Returns false when a paid spin's record could not be stored: then
  // nothing was shown and the stake is for the caller to give back.
  bool runspin();
  void preparedraw();
  // False when the record of the running spin turned out not stored before
  // a reel came to rest (the frames stop there).
  bool animatereels();
  // The answer of the running spin's store, once: whether it reached the disk.
  bool storeanswered();
  void settle();
  // A record just read (the resuming mode): its decided spin is shown and
  // what it holds in progress goes on. Returns whether it did.
  bool resumeifpending();
  template <typename... Args, typename... Given>
  void tell(void (SpinListener::*event)(Args...), Given&&... given) {
    for (SpinListener* l : u_.listeners) (l->*event)(given...);
  }
  Shared& m_;
  Controls& c_;
  Uses u_;
  std::unique_ptr<Timer> tmrtick, tmrshowbuttons, tmrautospin, Timerrespin;
  std::int32_t creditbefore_ = 0;  // the credit before the running paid spin's bet
  bool awaitstore_ = false;  // the running spin's store has not answered yet
};

}  // namespace zarn
