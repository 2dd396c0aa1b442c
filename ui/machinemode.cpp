/*
 * Holds one bit per mode and tells the single registered listener only of real changes.
 */
#include "machinemode.h"

namespace zarn {

void MachineMode::set(Mode m, bool on) {
  const auto i = static_cast<std::size_t>(m);
  // Repeating a mode's current state is ignored, so the listener never hears a non-change.
  if (on_[i] == on) return;
  on_[i] = on;
  if (changed_) changed_(m, on);
}

bool MachineMode::resting() const {
  for (Mode m : {Mode::spinning, Mode::presenting, Mode::award, Mode::offer, Mode::jackpottime, Mode::gamble, Mode::dialog,
                 Mode::options, Mode::reminder, Mode::takewin})
    if (in(m)) return false;
  return true;
}

}  // namespace zarn
