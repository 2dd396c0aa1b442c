// The free spins of the machine window: the award (the scatter animation, the
// balloon flight, the wheel with its spins and multiplier chases, the offer
// with Accept and Reject) and the series that follows, to its take win.
#include "freespins.h"

#include <QLoggingCategory>

#include "accessibility.h"
#include "autoplaylimits.h"
#include "chase.h"
#include "recording.h"
#include "speeds.h"
#include "winpresentation.h"
#include "winrules.h"

// The spin cycle's category: take win is refused as a spin is.
Q_DECLARE_LOGGING_CATEGORY(lcSpin)

namespace zarn {

using namespace speeds;

FreeSpins::FreeSpins(Shared& m, const FeatureUses& h)
    : m_(m), c_(m.c), u_(h) {
  tmrccatforfrees = m_.sv.clock.timer("tmrccatforfrees", kAwardFrameMs, [this] { awardtick(); });
  tmrdecidespins = m_.sv.clock.timer("tmrdecidespins", kDecideSpinsMs, [this] { decidespinstick(); });
  tmrshowspins = m_.sv.clock.timer("tmrshowspins", kShowSpinsMs, [this] { showspinstick(); });
  tmrchariot = m_.sv.clock.timer("tmrchariot", kChariotMs, [this] { chariottick(); });
  tmrmultiplier = m_.sv.clock.timer("tmrmultiplier", kMultiplierMs, [this] { multipliertick(); });
  tmrshowmultiplier = m_.sv.clock.timer("tmrshowmultiplier", kShowMultiplierFirstMs, [this] { showmultipliertick(); });
}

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

constexpr int kLitSpinsBall = 9;
constexpr int kLitMultiplierBall = 18;

QString ballpicture(int index) { return QString("ball.%1").arg(index); }
bool validball(int k) { return k >= 1 && k <= 8; }
}  // namespace

// Free spins won: frames 1..23 of the scatter cells for 30 ticks; the 31st
// tick puts up the palm beach and hands on to the balloon flight.
void FreeSpins::awardtick() {
  u_.present.awardframe();
  if (++award.scatterticks <= kAwardTicks) return;
  m_.sv.media.prepare();  // the music comes after the award: its soundfont loads meanwhile
  u_.presses.autospin(false);
  m_.bar.featureholds();
  c_.showreels(false);
  m_.stage.show("palms");
  tmrchariot->start();
  award.scatterticks = 0;
  tmrccatforfrees->stop();
  m_.mode.leave(Mode::award);
}

// The balloon drifts across the palm beach under the blinking banner. The
// flight blocks the window, one frame a kFlightFrameMs; without motion the
// balloon stands over the beach under its banner for the flight's time (the
// middle of the banner's fifth blink).
void FreeSpins::chariottick() {
  tmrchariot->stop();
  c_.spinsleft->hide();
  const FlightPose first = flightpose(0);
  c_.movetwips(c_.nefira2, first.left, first.top);
  c_.nefira2->show();
  c_.nefira2->raise();
  c_.imgfreespinswon->setVisible(first.banner);
  c_.imgfreespinswon->raise();
  constexpr int frames = kFlightMs / kFlightFrameMs + 1;
  constexpr int stillmove = 4 * kBannerBlinkMoves + kBannerBlinkMoves / 4;
  m_.pacer.run({
      "flight",
      frames,
      kFlightFrameMs,
      kFlightMs,
      [this](int i) {
        const FlightPose pose = flightpose(flightmove(static_cast<long long>(i) * kFlightMs / (frames - 1)));
        c_.movetwips(c_.nefira2, pose.left, pose.top);
        c_.imgfreespinswon->setVisible(pose.banner);
        return true;
      },
      [this] { m_.window.repaint(); },
      stillmove * (frames - 1) / (kFlightMoves - 1) + 1,
  });
  c_.nefira2->hide();
  u_.presses.autospin(false);
  m_.bar.featureholds();
  c_.imgfreespinswon->hide();
  spingenerator();
}

// The bonus wheel: both outcomes are drawn now, spins first, then the
// multiplier; after a second's pause the spins chase starts.
void FreeSpins::spingenerator() {
  if (!tmrdecidespins->active())
    for (int k = 1; k <= 8; ++k) c_.num[k]->setPicture(ballpicture(k));
  m_.stage.show("wheel");
  for (int k = 1; k <= 8; ++k) c_.num[k]->show();
  tmrdecidespins->setInterval(kChaseStartInterval);
  award.spinslamp = award.spinssteps = 0;
  award.multiplierlamp = award.multipliersteps = 0;
  award.rejectcount = 0;
  offering(false);
  award_ = drawaward(m_.sv.random);
  m_.st.bonusspins = award_.bonusspins;
  m_.st.multiplier = award_.multiplier;
  keepaward();
  tmrshowspins->stop();
  tmrmultiplier->stop();
  tmrshowmultiplier->stop();
  m_.sv.clock.wait(kWheelPauseMs);
  tmrdecidespins->start();
}

// The draw goes into the record and is saved before the chase shows it: a
// restart offers the same spins again, it cannot draw anew.
void FreeSpins::keepaward() {
  m_.st.spinsball = static_cast<std::int16_t>(award_.spinsball);
  m_.st.multiplierball = static_cast<std::int16_t>(award_.multiplierball);
  m_.st.rejectsused = award.rejectcount;
  u_.recording.saverecord();
}

// A restart while the award was pending: the wheel again with the offer of the
// draw already made, or, when nothing was drawn yet, the draw now.
void FreeSpins::resumeaward() {
  m_.st.freespinmode = -1;
  m_.sv.media.prepare();
  m_.bar.showbar(false);
  u_.presses.autospin(false);
  m_.bar.featureholds();
  c_.showreels(false);
  m_.showwin(m_.st.featurewin);
  if (!validball(m_.st.spinsball) || !validball(m_.st.multiplierball)) {
    spingenerator();
    return;
  }
  m_.stage.show("wheel");
  for (int k = 1; k <= 8; ++k) {
    c_.num[k]->setPicture(ballpicture(k));
    c_.num[k]->show();
  }
  award_ = Award{m_.st.spinsball, kBallSpins[m_.st.spinsball], m_.st.multiplierball, kBallMultiplier[m_.st.multiplierball]};
  m_.st.bonusspins = award_.bonusspins;
  m_.st.multiplier = award_.multiplier;
  award = AwardState{};
  award.rejectcount = m_.st.rejectsused;
  u_.access.offer(award_.bonusspins);
  offering(true);
  tmrshowspins->start();
}

// The offer waits for its answer (the machine's mode follows it).
void FreeSpins::offering(bool on) {
  award.offer = on;
  m_.mode.set(Mode::offer, on);
}

// The spins chase: lit and dark in turn around the wheel, slowing, until it
// rests on the drawn ball.
void FreeSpins::decidespinstick() {
  const ChaseStep s = chasestep(award.spinssteps, award.spinslamp, award_.spinsball, kSpinsChaseMinSteps);
  tmrdecidespins->setInterval(tmrdecidespins->interval() + kChaseIntervalGrowth);
  m_.effect(114, true);
  if (s.lit) {
    c_.num[s.ball]->setPicture(ballpicture(kLitSpinsBall));
    if (s.stopped) {
      tmrdecidespins->stop();
      u_.access.offer(award_.bonusspins);
      offering(true);
      tmrshowspins->start();
    }
  } else {
    c_.num[s.ball]->setPicture(ballpicture(s.ball));
    m_.effect(130);
  }
}

// The offer: the drawn ball and the banner with the number blink until the
// player answers (or autoplay accepts).
void FreeSpins::showspinstick() {
  if (++award.reminderticks > kReminderTicks) {
    award.reminderticks = 0;
    // The box is modal; the display holds still until it is answered.
    tmrshowspins->stop();
    m_.sv.messages.show(kReminderTitle, kReminderText, Icon::none, Buttons::ok);
    if (!award.offer) return;  // answered meanwhile
    tmrshowspins->start();
  }
  c_.lblspinswon->setMeter(QString::number(award_.bonusspins));
  for (int k = 1; k <= 8; ++k) c_.num[k]->setPicture(ballpicture(k));
  award.spinsblink = nextblink(award.spinsblink);
  if (award.acceptticks < 32767) ++award.acceptticks;
  const int ball = award_.spinsball;
  if (award.spinsblink == 1) {
    if (validball(ball)) c_.num[ball]->setPicture(ballpicture(ball));
    m_.effect(130);
    c_.flashfrees1->show();
    c_.flashfrees1->raise();
    c_.lblspinswon->show();
    c_.lblspinswon->raise();
  } else {
    if (validball(ball)) c_.num[ball]->setPicture(ballpicture(kLitSpinsBall));
    // A blink of no duration stands still (its sounds go on).
    c_.flashfrees1->setVisible(m_.pacer.blink(false, kShowSpinsMs));
    c_.lblspinswon->setVisible(m_.pacer.blink(false, kShowSpinsMs));
  }
  if (m_.st.autoplay != 0) {
    if (award.acceptticks >= kAutoAcceptTicks) {
      award.acceptticks = 0;
      award.reminderticks = 0;
      acceptspins();
    }
    return;
  }
  c_.btnaccept->show();
  c_.btnaccept->raise();
  c_.btnreject->show();
  c_.btnreject->raise();
}

// Accept: the spins offered join those still to play; the balls turn blue and
// the multiplier chase starts.
void FreeSpins::acceptspins() {
  if (!award.offer) return;
  offering(false);
  c_.flashfrees1->hide();
  c_.winsx1->hide();
  c_.lblwinsx->hide();
  c_.lblspinswon->hide();
  award.rejectcount = 0;
  for (int k = 1; k <= 8; ++k) c_.num[k]->setPicture(ballpicture(9 + k));
  tmrdecidespins->stop();
  tmrshowspins->stop();
  acceptaward(m_.st, award_);
  c_.btnaccept->hide();
  c_.btnreject->hide();
  tmrmultiplier->setInterval(kChaseStartInterval);
  c_.spinsleft->setMeter("     Freespins Remaining  " + QString::number(m_.st.freespinsawarded - m_.st.freespinsplayed));
  c_.spinsleft->show();
  c_.spinsleft->raise();
  tmrmultiplier->start();
}

// Reject: twice a new spins ball and the chase again (the multiplier stays);
// the third time the offer on screen is taken.
void FreeSpins::rejectspins() {
  if (!award.offer) return;
  if (award.rejectcount < 32767) ++award.rejectcount;
  if (award.rejectcount >= 3) {
    tmrshowspins->stop();
    c_.btnaccept->hide();
    c_.btnreject->hide();
    m_.sv.messages.show("Slots_zarn", kThirdRejectText, Icon::information, Buttons::ok);
    acceptspins();
    return;
  }
  offering(false);
  tmrdecidespins->stop();
  for (int k = 1; k <= 8; ++k) c_.num[k]->setPicture(ballpicture(k));
  tmrdecidespins->setInterval(kChaseStartInterval);
  award.spinslamp = award.spinssteps = 0;
  award.multiplierlamp = award.multipliersteps = 0;
  award_.bonusspins = 0;
  award_.spinsball = 0;
  c_.flashfrees1->hide();
  c_.winsx1->hide();
  c_.lblwinsx->hide();
  c_.lblspinswon->hide();
  redrawspins(award_, m_.sv.random);
  m_.st.bonusspins = award_.bonusspins;
  keepaward();
  c_.btnaccept->hide();
  c_.btnreject->hide();
  tmrshowspins->stop();
  tmrmultiplier->stop();
  tmrshowmultiplier->stop();
  tmrdecidespins->start();
}

// The multiplier chase: like the spins chase, at least 40 steps, a tick sound
// every step and the click on every lit step.
void FreeSpins::multipliertick() {
  const ChaseStep s =
      chasestep(award.multipliersteps, award.multiplierlamp, award_.multiplierball, kMultiplierChaseMinSteps);
  tmrmultiplier->setInterval(tmrmultiplier->interval() + kChaseIntervalGrowth);
  m_.effect(114);
  if (s.lit) {
    c_.num[s.ball]->setPicture(ballpicture(kLitMultiplierBall));
    if (s.stopped) {
      tmrmultiplier->stop();
      tmrshowmultiplier->start();
    }
    m_.effect(130);
  } else {
    c_.num[s.ball]->setPicture(ballpicture(9 + s.ball));
  }
}

// The multiplier display: "All Wins Multiplied by" and the number blink for
// 29 ticks; on the 30th the reels come back, the music starts and the free
// spins follow.
void FreeSpins::showmultipliertick() {
  ++award.multiplierticks;
  const int ball = award_.multiplierball;
  if (award.multiplierticks < kMultiplierShowTicks) {
    tmrshowmultiplier->setInterval(kShowMultiplierMs);
    c_.lblwinsx->setMeter(QString::number(m_.st.multiplier));
    for (int k = 1; k <= 8; ++k) c_.num[k]->setPicture(ballpicture(9 + k));
    award.multiplierblink = static_cast<std::int16_t>(nextblink(award.multiplierblink));
    if (award.multiplierblink == 1) {
      if (validball(ball)) c_.num[ball]->setPicture(ballpicture(9 + ball));
      c_.winsx1->show();
      c_.winsx1->raise();
      c_.lblwinsx->show();
      c_.lblwinsx->raise();
      m_.effect(147);
    } else {
      if (validball(ball)) c_.num[ball]->setPicture(ballpicture(kLitMultiplierBall));
      c_.winsx1->setVisible(m_.pacer.blink(false, kShowMultiplierMs));
      c_.lblwinsx->setVisible(m_.pacer.blink(false, kShowMultiplierMs));
      m_.effect(130);
    }
    return;
  }
  award.multiplierblink = 0;
  award.multiplierticks = 0;
  c_.winsx1->hide();
  c_.lblwinsx->hide();
  tmrshowmultiplier->stop();
  u_.present.wincounter(true);
  c_.showreels(true);
  m_.stage.hide();
  for (int k = 1; k <= 8; ++k) c_.num[k]->hide();
  m_.sv.media.send("open " + m_.musicpath + " type sequencer alias belvane1");
  if (m_.st.soundonoff == -1) m_.sv.media.send("play belvane1 ");
  c_.spinsleft->setMeter(QString::fromStdString(spinslefttext(m_.st)));
  c_.spinsleft->show();
  u_.access.seriesstarts();
}

void FreeSpins::freespinswon() {
  u_.access.freespinswon();
  tmrccatforfrees->start();
  m_.mode.enter(Mode::award);
  m_.bar.showbar(false);
  m_.sv.media.send("close belvane1");
  m_.effect(121);
  u_.presses.autospin(false);
  u_.limits.freespinswon();
  m_.showwin(m_.st.featurewin);
  c_.lblwin->setMeter(QString::fromStdString(dollarmeter(m_.st.spinwin)));
}

void FreeSpins::seriescomplete() {
  u_.access.seriesends();
  c_.spinsleft->setMeter("Freespins Completed          ");
  if (m_.st.autoplay == 10) {
    u_.presses.autospin(true);
    presstakewin();
    u_.present.wincounter(true);
  } else {
    c_.LABWIN->setMeter(QString::number(m_.st.featurewin));
    c_.lblwin->setMeter(QString::fromStdString(dollarmeter(m_.st.spinwin)));
    m_.bar.offertakewin(true);
    m_.bar.showtakewin(true);
  }
}

void FreeSpins::presstakewin() {
  // A win the credit cannot hold stays held, with take win offered, and
  // autoplay stops so that nothing starts over it.
  if (!creditcanhold(m_.st, m_.st.featurewin)) {
    qCWarning(lcSpin) << "take win refused: the credit" << m_.st.bank << "could not hold" << m_.st.featurewin << "more";
    m_.st.autoplay = 0;
    u_.presses.autospin(false);
    c_.LABWIN->setMeter(QString::number(m_.st.featurewin));
    m_.bar.offertakewin(true);
    m_.bar.showtakewin(true);
    return;
  }
  m_.sv.media.send("close belvane1");
  m_.effect(125);
  m_.sv.clock.yield();
  u_.presses.respin(false);
  const std::int32_t feature = m_.st.featurewin;
  c_.LABWIN->setMeter(QString::number(feature));
  c_.lblwin->setMeter(QString::fromStdString(dollarmeter(m_.st.spinwin)));
  const std::int16_t spins = m_.st.freespinsawarded, multiplier = m_.st.multiplier;
  zarn::takewin(m_.st);
  u_.access.tookwin(feature);
  m_.player.history.seriesended(m_.st, spins, multiplier, feature);
  u_.limits.won(feature);
  m_.refreshcreditmeters();
  c_.spinsleft->hide();
  m_.bar.seriespaid(m_.st.autoplay > 0);
  m_.bar.showbar(true);
  c_.lbllast->show();
  m_.bar.showtakewin(false);
  if (m_.st.autoplay > 0) m_.sv.clock.wait(kTakeWinAutoplayPauseMs);
  if (m_.st.autoplay != 0) return;
  m_.bar.handplay();
  u_.presses.autospin(false);
  m_.bar.showtakewin(false);
  m_.st.spinready = true;
}

// A series goes on with its remaining spins and multiplier: status line,
// music, the free-spin pause and the next spin; a series already played out
// waits on Take Win.
void FreeSpins::resumeseries() {
  m_.bar.showbar(false);
  u_.presses.autospin(false);
  m_.bar.featureholds();
  c_.showreels(true);
  m_.stage.hide();
  for (int k = 1; k <= 8; ++k) c_.num[k]->hide();
  c_.LABWIN->setMeter(QString::number(m_.st.featurewin));
  c_.lblwin->setMeter(QString::fromStdString(dollarmeter(m_.st.spinwin)));
  c_.spinsleft->show();
  if (m_.st.freespinmode == -1 && m_.st.freespinsplayed < m_.st.freespinsawarded) {
    c_.spinsleft->setMeter(QString::fromStdString(spinslefttext(m_.st)));
    m_.sv.media.send("open " + m_.musicpath + " type sequencer alias belvane1");
    if (m_.st.soundonoff == -1) m_.sv.media.send("play belvane1 ");
    u_.present.restartseriescount();
    return;
  }
  m_.st.freespinmode = 0;
  seriescomplete();
}

}  // namespace zarn
