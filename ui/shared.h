// What the features of the machine window share: the machine's record and the
// player's, the services of the outside world, the named controls, the panel
// over the reels, the button bar, the machine's modes, the pacing of frames,
// and the meters drawn from the record.
// What one feature asks of another is given to it at construction (roles.h).
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "bar.h"
#include "clock.h"
#include "machinecontrols.h"
#include "machinemode.h"
#include "motion.h"
#include "pacer.h"
#include "playerstore.h"
#include "qtplatform.h"
#include "slotmachine.h"
#include "sound.h"
#include "stage.h"

namespace zarn {

// Everything the window needs from outside, owned by the caller.
struct Services {
  Clock& clock;
  RandomSource& random;
  SoundPlayer& sound;
  MediaCommands& media;
  Messages& messages;
  SettingsMedium& settings;
};

class Shared {
 public:
  Shared(Services services, Controls& controls, QWidget& machinewindow)
      : sv(services), c(controls), window(machinewindow), stage(controls), bar(controls, mode), pacer(sv.clock, motion) {}

  Services sv;
  MachineState st;
  PlayerText player;
  int currentslot = 1;
  // The music file written at start-up (opened by free spins).
  std::string musicpath;
  Controls& c;
  QWidget& window;
  Stage stage;       // the panel over the reels
  MachineMode mode;  // what runs on the machine now
  Bar bar;           // the button bar: what can be pressed
  Motion motion{player};  // reduced or not
  Pacer pacer;       // the frames of every animation

  // A sound, when sound is on.
  void effect(int id, bool loop = false);

  // ---- Meters, bet and markers from the record ----
  void showstate();
  void refreshcreditmeters();
  void refreshbetmeters();
  void refreshjackpotmeters();
  void showwin(std::int32_t coins);
  void showgoodluck();
  void setmarkers();
  // Empties the credit meters until the credit changes.
  void blankcredit();
  static void pressLook(PictureBox* b, bool pressed) { b->setPictureShown(!pressed); }

 private:
  std::optional<std::int32_t> blankedcredit_;  // the credit when the meters were emptied
};

}  // namespace zarn
