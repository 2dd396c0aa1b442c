#include "autoplaylimits.h"

#include "slotmachine.h"
#include "speeds.h"

namespace zarn {

AutoplayLimits::AutoplayLimits(Shared& m, Presses& presses, Announcer& announcer)
    : m_(m), c_(m.c), presses_(presses), announcer_(announcer) {
  tmrstopped = m_.sv.clock.timer("tmrstopped", speeds::kAwardStopShownMs, [this] { hidestop(); });
}

void AutoplayLimits::build() {
  // The look of the machine's other panels (pansave), over the top row of
  // the reels.
  panstopped = c_.glasspanel("panel.stopped", FontSpec{"Comic Sans MS", 14.25, true}, 0, 2100, 900, 8040, 700);
}

QString AutoplayLimits::message() const {
  return stopshown_ ? panstopped->text() : QString();
}

void AutoplayLimits::autoplaystarted() {
  bankstart_ = m_.st.bank;
  investedstart_ = m_.st.amountinvested;
  gamesstart_ = m_.st.games;
  biggest_ = 0;
  jackpotseen_ = false;
  laststop_ = Stop::none;
  hidestop();
}

void AutoplayLimits::spinsettled(const Settlement& s, const MachineState& record) {
  if (!s.freespin) won(record.spinwin);
}

void AutoplayLimits::won(std::int32_t coins) {
  if (running() && coins > biggest_) biggest_ = coins;
}

void AutoplayLimits::freespinswon() {
  if (!running() || !m_.player.limits.feature) return;
  // Autoplay ends now and quietly: the award and the series run on as in
  // play by hand, the offer waits for Accept or Reject, and take win gives
  // the bar back.
  m_.st.autoplay = 0;
  m_.st.autoplaytoggle = 0;
  presses_.autospin(false);
  m_.effect(130);
  say(Stop::freespins);
  tmrstopped->start();
}

void AutoplayLimits::jackpotbegan() {
  if (running()) jackpotseen_ = true;
}

AutoplayLimits::Stop AutoplayLimits::reached() const {
  const PlayLimits& l = m_.player.limits;
  // Credit inserted meanwhile is neither won nor lost.
  const std::int64_t change = static_cast<std::int64_t>(m_.st.bank) - bankstart_ -
                              (static_cast<std::int64_t>(m_.st.amountinvested) - investedstart_);
  if (l.feature && jackpotseen_) return Stop::jackpot;
  if (l.bigwin > 0 && biggest_ >= l.bigwin) return Stop::bigwin;
  // The loss limit is never passed: autoplay also stops when one more bet
  // could take the credit below it.
  if (l.loss > 0 && (-change >= l.loss || -change + totalbet(m_.st) > l.loss)) return Stop::loss;
  if (l.gain > 0 && change >= l.gain) return Stop::gain;
  if (l.games > 0 && m_.st.games - gamesstart_ >= l.games) return Stop::games;
  return Stop::none;
}

bool AutoplayLimits::holdautopress() {
  const Stop stop = reached();
  if (stop == Stop::none) return false;
  presses_.autoplayoff();
  m_.effect(130);
  say(stop);
  return true;
}

void AutoplayLimits::say(Stop stop) {
  laststop_ = stop;
  panstopped->setText(stoptext(stop, m_.player.limits));
  announcer_.announce(panstopped->text());
  stopshown_ = true;
  panstopped->show();
  panstopped->raise();
}

void AutoplayLimits::spinstarting(bool paid) {
  if (paid) hidestop();
}

void AutoplayLimits::hidestop() {
  tmrstopped->stop();
  stopshown_ = false;
  if (panstopped) panstopped->hide();
}

QString AutoplayLimits::stoptext(Stop stop, const PlayLimits& l) {
  switch (stop) {
    case Stop::games: return QString("Autoplay stopped: %1 games played").arg(l.games);
    case Stop::freespins: return "Autoplay stopped: free spins won";
    case Stop::jackpot: return "Autoplay stopped: jackpot time";
    case Stop::bigwin: return QString("Autoplay stopped: a win of %1 or more").arg(l.bigwin);
    case Stop::loss: return QString("Autoplay stopped: loss limit %1").arg(l.loss);
    case Stop::gain: return QString("Autoplay stopped: credit up by %1").arg(l.gain);
    case Stop::none: break;
  }
  return {};
}

}  // namespace zarn
