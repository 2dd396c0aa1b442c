// The free-spins award and the multiplier stage of the machine window.
#include "chase.h"
#include "zarn.h"

namespace zarn {

namespace {
const char* const kReminderTitle = "Accept or Reject amount of spins won.";
const char* const kReminderText =
    " This is the amount of SPINS AWARDED. \r"
    " You may reject the outcome twice only. \r"
    " Please click either the \r"
    " ACCEPT or the REJECT button";
const char* const kThirdRejectText =
    " You can only reject the outcome twice.\r"
    " The generator will now decide the amount \r"
    " by which you bonus spins will be multiplied by .\r";

constexpr int kAwardTicks = 30;       // the award animation ends on the tick after these
constexpr int kReminderTicks = 30;    // the reminder comes on the tick after these
constexpr int kAutoAcceptTicks = 20;  // offer display ticks before autoplay accepts
constexpr int kMultiplierShowTicks = 30;
constexpr int kShowMultiplierInterval = 200;
constexpr int kLitSpinsBall = 9;
constexpr int kLitMultiplierBall = 18;

QString ballpicture(int index) { return QString("ball.%1").arg(index); }
bool validball(int k) { return k >= 1 && k <= 8; }
}  // namespace

// Free spins won: frames 1..23 of the scatter cells for 30 ticks; the 31st
// tick puts up the palm beach and hands on to the balloon flight.
void Zarn::awardtick() {
  if (++scatterframe >= 24) scatterframe = 1;
  showscatterframe();
  if (++award.scatterticks <= kAwardTicks) return;
  sv_.media.prepare();  // the music comes after the award: its soundfont loads meanwhile
  tmrautospin->stop();
  btnopenmenu->setEnabled(false);
  btnoptions->setEnabled(false);
  showreels(false);
  movetwips(jackpotframe, 1000, 675);
  jackpotframe->setPicture("palms");
  jackpotframe->show();
  tmrchariot->start();
  award.scatterticks = 0;
  tmrccatforfrees->stop();
}

// The balloon drifts across the palm beach under the blinking banner. The
// flight blocks the window: frames are paced by the clock and painted at once.
void Zarn::chariottick() {
  tmrchariot->stop();
  spinsleft->hide();
  award.flightframes = 0;
  award.flightbanners = 0;
  const FlightPose first = flightpose(0);
  movetwips(nefira2, first.left, first.top);
  nefira2->show();
  nefira2->raise();
  imgfreespinswon->hide();
  const long long start = sv_.clock.now();
  for (;;) {
    const int move = flightmove(sv_.clock.now() - start);
    const FlightPose pose = flightpose(move);
    movetwips(nefira2, pose.left, pose.top);
    if (pose.banner && !imgfreespinswon->isVisible()) {
      imgfreespinswon->show();
      imgfreespinswon->raise();
      ++award.flightbanners;
    } else if (!pose.banner && imgfreespinswon->isVisible()) {
      imgfreespinswon->hide();
    }
    repaint();
    ++award.flightframes;
    if (move >= kFlightMoves - 1) break;
    sv_.clock.wait(kFlightFrameMs);
  }
  nefira2->hide();
  tmrautospin->stop();
  btnopenmenu->setEnabled(false);
  btnoptions->setEnabled(false);
  imgfreespinswon->hide();
  spingenerator();
}

// The bonus wheel: both outcomes are drawn now, spins first, then the
// multiplier; after a second's pause the spins chase starts.
void Zarn::spingenerator() {
  if (!tmrdecidespins->active())
    for (int k = 1; k <= 8; ++k) num[k]->setPicture(ballpicture(k));
  movetwips(jackpotframe, 1000, 675);
  jackpotframe->setPicture("wheel");
  jackpotframe->show();
  for (int k = 1; k <= 8; ++k) num[k]->show();
  tmrdecidespins->setInterval(kChaseStartInterval);
  award.spinslamp = award.spinssteps = 0;
  award.multiplierlamp = award.multipliersteps = 0;
  award.rejectcount = 0;
  award.offer = false;
  award_ = drawaward(sv_.random);
  st_.bonusspins = award_.bonusspins;
  st_.multiplier = award_.multiplier;
  keepaward();
  tmrshowspins->stop();
  tmrmultiplier->stop();
  tmrshowmultiplier->stop();
  sv_.clock.wait(1000);
  tmrdecidespins->start();
}

// The draw goes into the record and is saved before the chase shows it: a
// restart offers the same spins again, it cannot draw anew.
void Zarn::keepaward() {
  st_.spinsball = static_cast<std::int16_t>(award_.spinsball);
  st_.multiplierball = static_cast<std::int16_t>(award_.multiplierball);
  st_.rejectsused = award.rejectcount;
  saverecord();
}

// A restart while the award was pending: the wheel again with the offer of the
// draw already made, or, when nothing was drawn yet, the draw now.
void Zarn::resumeaward() {
  st_.freespinmode = -1;
  sv_.media.prepare();
  panfreespin->hide();
  tmrautospin->stop();
  btnopenmenu->setEnabled(false);
  btnoptions->setEnabled(false);
  showreels(false);
  showwin(st_.featurewin);
  if (!validball(st_.spinsball) || !validball(st_.multiplierball)) {
    spingenerator();
    return;
  }
  movetwips(jackpotframe, 1000, 675);
  jackpotframe->setPicture("wheel");
  jackpotframe->show();
  for (int k = 1; k <= 8; ++k) {
    num[k]->setPicture(ballpicture(k));
    num[k]->show();
  }
  award_ = Award{st_.spinsball, kBallSpins[st_.spinsball], st_.multiplierball, kBallMultiplier[st_.multiplierball]};
  st_.bonusspins = award_.bonusspins;
  st_.multiplier = award_.multiplier;
  award = AwardState{};
  award.rejectcount = st_.rejectsused;
  award.offer = true;
  tmrshowspins->start();
}

// The spins chase: lit and dark in turn around the wheel, slowing, until it
// rests on the drawn ball.
void Zarn::decidespinstick() {
  const ChaseStep s = chasestep(award.spinssteps, award.spinslamp, award_.spinsball, kSpinsChaseMinSteps);
  tmrdecidespins->setInterval(tmrdecidespins->interval() + kChaseIntervalGrowth);
  effect(114, true);
  if (s.lit) {
    num[s.ball]->setPicture(ballpicture(kLitSpinsBall));
    if (s.stopped) {
      tmrdecidespins->stop();
      award.offer = true;
      tmrshowspins->start();
    }
  } else {
    num[s.ball]->setPicture(ballpicture(s.ball));
    effect(130);
  }
}

// The offer: the drawn ball and the banner with the number blink until the
// player answers (or autoplay accepts).
void Zarn::showspinstick() {
  if (++award.reminderticks > kReminderTicks) {
    award.reminderticks = 0;
    // The box is modal; the display holds still until it is answered.
    tmrshowspins->stop();
    sv_.messages.show(kReminderTitle, kReminderText, Icon::none, Buttons::ok);
    if (!award.offer) return;  // answered meanwhile
    tmrshowspins->start();
  }
  lblspinswon->setMeter(QString::number(award_.bonusspins));
  for (int k = 1; k <= 8; ++k) num[k]->setPicture(ballpicture(k));
  award.spinsblink = nextblink(award.spinsblink);
  if (award.acceptticks < 32767) ++award.acceptticks;
  const int ball = award_.spinsball;
  if (award.spinsblink == 1) {
    if (validball(ball)) num[ball]->setPicture(ballpicture(ball));
    effect(130);
    flashfrees1->show();
    flashfrees1->raise();
    lblspinswon->show();
    lblspinswon->raise();
  } else {
    if (validball(ball)) num[ball]->setPicture(ballpicture(kLitSpinsBall));
    flashfrees1->hide();
    lblspinswon->hide();
  }
  if (st_.autoplay != 0) {
    if (award.acceptticks >= kAutoAcceptTicks) {
      award.acceptticks = 0;
      award.reminderticks = 0;
      acceptspins();
    }
    return;
  }
  btnaccept->show();
  btnaccept->raise();
  btnreject->show();
  btnreject->raise();
}

// Accept: the spins offered join those still to play; the balls turn blue and
// the multiplier chase starts.
void Zarn::acceptspins() {
  if (!award.offer) return;
  award.offer = false;
  flashfrees1->hide();
  winsx1->hide();
  lblwinsx->hide();
  lblspinswon->hide();
  award.rejectcount = 0;
  for (int k = 1; k <= 8; ++k) num[k]->setPicture(ballpicture(9 + k));
  tmrdecidespins->stop();
  tmrshowspins->stop();
  acceptaward(st_, award_);
  btnaccept->hide();
  btnreject->hide();
  tmrmultiplier->setInterval(kChaseStartInterval);
  spinsleft->setMeter("     Freespins Remaining  " + QString::number(st_.freespinsawarded - st_.freespinsplayed));
  spinsleft->show();
  spinsleft->raise();
  tmrmultiplier->start();
}

// Reject: twice a new spins ball and the chase again (the multiplier stays);
// the third time the offer on screen is taken.
void Zarn::rejectspins() {
  if (!award.offer) return;
  if (award.rejectcount < 32767) ++award.rejectcount;
  if (award.rejectcount >= 3) {
    tmrshowspins->stop();
    btnaccept->hide();
    btnreject->hide();
    sv_.messages.show("Slots_zarn", kThirdRejectText, Icon::information, Buttons::ok);
    acceptspins();
    return;
  }
  award.offer = false;
  tmrdecidespins->stop();
  for (int k = 1; k <= 8; ++k) num[k]->setPicture(ballpicture(k));
  tmrdecidespins->setInterval(kChaseStartInterval);
  award.spinslamp = award.spinssteps = 0;
  award.multiplierlamp = award.multipliersteps = 0;
  award_.bonusspins = 0;
  award_.spinsball = 0;
  flashfrees1->hide();
  winsx1->hide();
  lblwinsx->hide();
  lblspinswon->hide();
  redrawspins(award_, sv_.random);
  st_.bonusspins = award_.bonusspins;
  keepaward();
  btnaccept->hide();
  btnreject->hide();
  tmrshowspins->stop();
  tmrmultiplier->stop();
  tmrshowmultiplier->stop();
  tmrdecidespins->start();
}

// The multiplier chase: like the spins chase, at least 40 steps, a tick sound
// every step and the click on every lit step.
void Zarn::multipliertick() {
  const ChaseStep s =
      chasestep(award.multipliersteps, award.multiplierlamp, award_.multiplierball, kMultiplierChaseMinSteps);
  tmrmultiplier->setInterval(tmrmultiplier->interval() + kChaseIntervalGrowth);
  effect(114);
  if (s.lit) {
    num[s.ball]->setPicture(ballpicture(kLitMultiplierBall));
    if (s.stopped) {
      tmrmultiplier->stop();
      tmrshowmultiplier->start();
    }
    effect(130);
  } else {
    num[s.ball]->setPicture(ballpicture(9 + s.ball));
  }
}

// The multiplier display: "All Wins Multiplied by" and the number blink for
// 29 ticks; on the 30th the reels come back, the music starts and the free
// spins follow.
void Zarn::showmultipliertick() {
  ++award.multiplierticks;
  const int ball = award_.multiplierball;
  if (award.multiplierticks < kMultiplierShowTicks) {
    tmrshowmultiplier->setInterval(kShowMultiplierInterval);
    lblwinsx->setMeter(QString::number(st_.multiplier));
    for (int k = 1; k <= 8; ++k) num[k]->setPicture(ballpicture(9 + k));
    award.multiplierblink = static_cast<std::int16_t>(nextblink(award.multiplierblink));
    if (award.multiplierblink == 1) {
      if (validball(ball)) num[ball]->setPicture(ballpicture(9 + ball));
      winsx1->show();
      winsx1->raise();
      lblwinsx->show();
      lblwinsx->raise();
      effect(147);
    } else {
      if (validball(ball)) num[ball]->setPicture(ballpicture(kLitMultiplierBall));
      winsx1->hide();
      lblwinsx->hide();
      effect(130);
    }
    return;
  }
  award.multiplierblink = 0;
  award.multiplierticks = 0;
  winsx1->hide();
  lblwinsx->hide();
  tmrshowmultiplier->stop();
  Timerwincounter->start();
  showreels(true);
  jackpotframe->hide();
  for (int k = 1; k <= 8; ++k) num[k]->hide();
  sv_.media.send("open " + musicpath + " type sequencer alias belvane1");
  if (st_.soundonoff == -1) sv_.media.send("play belvane1 ");
  spinsleft->setMeter(QString::fromStdString(spinslefttext(st_)));
  spinsleft->show();
}

}  // namespace zarn
