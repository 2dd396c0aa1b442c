// Continuing on a record just read: what was in progress when the program
// ended (normally or not) goes on where it stood, so that the machine shows
// exactly what the player had won.
#include "gamble.h"
#include "zarn.h"

namespace zarn {

void Zarn::resumefeature() {
  // An open gamble is collected at its amount, as at exit.
  if (st_.gamblestake > 0) {
    collectopen(st_);
    player.history.gambleended(st_, st_.atrisk);
    showwin(st_.atrisk);
  }
  // A decided jackpot prize is shown on its board, then paid; jackpot time
  // won but not yet decided runs again (it keeps the bet it was won at).
  if (st_.jackpotcell >= 1 && st_.jackpotcell <= 16) {
    refreshbetmeters();
    refreshcreditmeters();
    showjackpotprize();
    saveifchanged();
    return;
  } else {
    st_.jackpotcell = 0;
    if (st_.jackpottime == -1 && !seriesheld(st_)) {
      refreshcreditmeters();
      startjackpottime();
      return;
    }
  }
  st_.jackpottime = 0;
  if (st_.awardpending == -1) {
    resumeaward();
  } else if (seriesheld(st_)) {
    resumeseries();
  } else if (st_.spinwin > 0 && st_.gamblestake == 0) {
    showwin(st_.spinwin);  // the roll-up of the last win, completed
  }
  refreshbetmeters();
  setmarkers();
  refreshcreditmeters();
  saveifchanged();
}

// The board of jackpot time with the star on the decided cell and the prize,
// for the time the prize is shown after a chase; the show pays it.
void Zarn::showjackpotprize() {
  star.jackpotcell = st_.jackpotcell;
  tmrautospin->stop();
  btnopenmenu->setEnabled(false);
  btnoptions->setEnabled(false);
  panfreespin->hide();
  showreels(false);
  spinsleft->setMeter("****           JACKPOT TIME              ****");
  spinsleft->show();
  movetwips(jackpotframe, 1000, 675);
  jackpotframe->setPicture("board");
  jackpotframe->show();
  jackpotticks = 0;
  wonframe = 0;
  tmrshowjackpot->start();
}

// A series goes on with its remaining spins and multiplier: status line,
// music, the free-spin pause and the next spin; a series already played out
// waits on Take Win.
void Zarn::resumeseries() {
  panfreespin->hide();
  tmrautospin->stop();
  btnopenmenu->setEnabled(false);
  btnoptions->setEnabled(false);
  showreels(true);
  jackpotframe->hide();
  for (int k = 1; k <= 8; ++k) num[k]->hide();
  LABWIN->setMeter(QString::number(st_.featurewin));
  lblwin->setMeter(QString::fromStdString(dollarmeter(st_.spinwin)));
  spinsleft->show();
  if (st_.freespinmode == -1 && st_.freespinsplayed < st_.freespinsawarded) {
    spinsleft->setMeter(QString::fromStdString(spinslefttext(st_)));
    sv_.media.send("open " + musicpath + " type sequencer alias belvane1");
    if (st_.soundonoff == -1) sv_.media.send("play belvane1 ");
    rollpause = 0;
    Timerwincounter->start();
    return;
  }
  st_.freespinmode = 0;
  seriescomplete();
}

}  // namespace zarn
