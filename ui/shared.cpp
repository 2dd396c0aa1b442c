// The meters of the machine window, drawn from the record.
#include "shared.h"

#include "winrules.h"

namespace zarn {

// Sound is on only when soundonoff is -1; any other value leaves the effect unplayed.
void Shared::effect(int id, bool loop) {
  if (st.soundonoff == -1) sv.sound.play(id, loop);
}

// While the credit stored by blankcredit equals the bank, the meters stay empty; e.g. blanked at
// 500, a refresh at 500 draws nothing, one at 450 draws 450.
void Shared::refreshcreditmeters() {
  // Emptied meters stay blank until the credit changes.
  if (blankedcredit_ && *blankedcredit_ == st.bank) return;
  // Cleared once the credit differs, so a later return to the blanked value is drawn normally.
  blankedcredit_.reset();
  c.panelbank->setMeter(QString::number(st.bank));
  c.Lblcredit->setMeter(QString::fromStdString(dollarmeter(st.bank)));
}

void Shared::refreshbetmeters() {
  c.lblbet->setMeter(QString::number(st.betperline));
  c.lbllines->setMeter(QString::number(st.lines));
  c.lbllast->setMeter(QString::number(totalbet(st)));
  c.lbltotallast->setMeter(QString::fromStdString(totalbetmeter(totalbet(st))));
}

void Shared::refreshjackpotmeters() {
  c.lblgrand->setMeter(QString::fromStdString(dollarmeter(st.grand)));
  c.lblmajor->setMeter(QString::fromStdString(dollarmeter(st.major)));
  c.lblminor->setMeter(QString::fromStdString(dollarmeter(st.minor)));
}

void Shared::showwin(std::int32_t coins) {
  c.LABWIN->setMeter(QString::number(coins));
  c.lblwin->setMeter(QString::fromStdString(dollarmeter(coins)));
}

void Shared::showgoodluck() {
  c.LABWIN->setMeter("  Good luck");
  c.lblwin->setMeter(" ");
}

// All 25 markers are lit first, then those past st.lines are unlit: with 10 lines, markers 11 to
// 25; marker 26 always shows lit marker 1.
void Shared::setmarkers() {
  for (int n = 1; n <= 25; ++n) c.lin[n]->setPicture(QString("marker.lit.%1").arg(n));
  c.lin[26]->setPicture("marker.lit.1");
  for (int n = st.lines + 1; n <= 25; ++n) c.lin[n]->setPicture(QString("marker.unlit.%1").arg(n));
}

// floormeters runs on the record before any meter is drawn from it.
void Shared::showstate() {
  floormeters(st);
  refreshcreditmeters();
  refreshbetmeters();
  refreshjackpotmeters();
  setmarkers();
  for (int n = 1; n <= 25; ++n) c.lin[n]->setEnabled(false);
  c.lin[26]->setEnabled(true);
  for (int k = 1; k <= 8; ++k) c.num[k]->hide();
}

void Shared::blankcredit() {
  blankedcredit_ = st.bank;
  c.panelbank->setMeter("");
  c.Lblcredit->setMeter("");
}

}  // namespace zarn
