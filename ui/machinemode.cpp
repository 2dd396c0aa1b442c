#include "machinemode.h"

namespace zarn {

bool MachineMode::resting() const {
  for (Mode m : {Mode::spinning, Mode::presenting, Mode::award, Mode::jackpottime, Mode::gamble, Mode::dialog,
                 Mode::options, Mode::reminder})
    if (in(m)) return false;
  return true;
}

}  // namespace zarn
