// The free-spins award and the multiplier stage of the machine window.
#include "zarn.h"

namespace zarn {

// Free spins won: frames 1..23 for 31 ticks, then the award.
void Zarn::awardtick() {
  if (++scatterframe >= 24) scatterframe = 1;
  showscatterframe();
  if (++award.scatterticks <= 30) return;
  award.scatterticks = 0;
  tmrccatforfrees->stop();
  tmrautospin->stop();
  // The award: spins and multiplier are drawn and taken, the series begins.
  award_ = drawaward(sv_.random);
  acceptaward(st_, award_);
  spinsleft->setMeter(QString::fromStdString(spinslefttext(st_)));
  spinsleft->show();
  hideflashers();
  sv_.media.send("open " + musicpath + " type sequencer alias belvane1");
  if (st_.soundonoff == -1) sv_.media.send("play belvane1 ");
  Timerwincounter->start();
}

void Zarn::chariottick() {}
void Zarn::spingenerator() {}
void Zarn::decidespinstick() {}
void Zarn::showspinstick() {}
void Zarn::acceptspins() {}
void Zarn::rejectspins() {}
void Zarn::multipliertick() {}
void Zarn::showmultipliertick() {}

}  // namespace zarn
