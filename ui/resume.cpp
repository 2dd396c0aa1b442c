// Continuing on a record just read: what was in progress when the program
// ended (normally or not) goes on where it stood, so that the machine shows
// exactly what the player had won.
#include "resume.h"

#include "freespins.h"
#include "gamble.h"
#include "jackpottime.h"
#include "recording.h"

namespace zarn {

void Resume::resumefeature() {
  // A spin decided before the program ended has been shown: the record holds
  // it settled (its win paid or held, the series it won begun), so what
  // follows goes on from there.
  // An open gamble is collected at its amount, as at exit.
  if (m_.st.gamblestake > 0) {
    collectopen(m_.st);
    m_.player.history.gambleended(m_.st, m_.st.atrisk);
    m_.showwin(m_.st.atrisk);
  }
  // A decided jackpot prize is shown on its board, then paid; jackpot time
  // won but not yet decided runs again (it keeps the bet it was won at).
  if (m_.st.jackpotcell >= 1 && m_.st.jackpotcell <= 16) {
    m_.refreshbetmeters();
    m_.refreshcreditmeters();
    jackpot_.showjackpotprize();
    recording_.saveifchanged();
    return;
  } else {
    m_.st.jackpotcell = 0;
    if (m_.st.jackpottime == -1 && !seriesheld(m_.st)) {
      m_.refreshcreditmeters();
      jackpot_.startjackpottime();
      return;
    }
  }
  m_.st.jackpottime = 0;
  if (m_.st.awardpending == -1) {
    freespins_.resumeaward();
  } else if (seriesheld(m_.st)) {
    freespins_.resumeseries();
  } else if (m_.st.spinwin > 0 && m_.st.gamblestake == 0) {
    m_.showwin(m_.st.spinwin);  // the roll-up of the last win, completed
  }
  m_.refreshbetmeters();
  m_.setmarkers();
  m_.refreshcreditmeters();
  recording_.saveifchanged();
}

}  // namespace zarn
