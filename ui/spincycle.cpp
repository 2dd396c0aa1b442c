// The spin cycle of the machine window: the selectors, the spin request, the
// space bar, autoplay, the reel draw and animation, and the settlement.
#include "spincycle.h"

#include <QDateTime>
#include <QLoggingCategory>

#include "animation.h"
#include "freespins.h"
#include "jackpottime.h"
#include "recording.h"
#include "speeds.h"
#include "winpresentation.h"

Q_LOGGING_CATEGORY(lcSpin, "zarn.spin")

namespace zarn {

using namespace speeds;

namespace {
const char* const kAutoplayNotice =
    " ..............PLEASE READ.................\r"
    " When you use this function all other Functions are\r"
    "   unavailable to you until you turn the Autoplay OFF \r"
    " To turn Autoplay OFF Click on the Auto On/Off button.\r"
    "  \r"
    "  This message will not appear again";
}  // namespace


SpinCycle::SpinCycle(Shared& m, Uses uses) : m_(m), c_(m.c), u_(std::move(uses)) {
  tmrtick = m_.sv.clock.timer("tmrtick", kTickMs, [this] { tick(); });
  tmrshowbuttons = m_.sv.clock.timer("tmrshowbuttons", kShowButtonsMs, [this] { showbuttons(); });
  tmrautospin = m_.sv.clock.timer("tmrautospin", kAutoSpinMs, [this] { autospintick(); });
  Timerrespin = m_.sv.clock.timer("Timerrespin", kRespinMs, [this] { respintick(); });
}

void SpinCycle::begin() {
  tmrtick->start();
  tmrshowbuttons->start();
}

void SpinCycle::autospin(bool on) { on ? tmrautospin->start() : tmrautospin->stop(); }
void SpinCycle::respin(bool on) { on ? Timerrespin->start() : Timerrespin->stop(); }

bool SpinCycle::resumeifpending() {
  if (!m_.mode.in(Mode::resuming)) return false;
  m_.mode.leave(Mode::resuming);
  showdecided();
  u_.resumer.resumefeature();
  return true;
}

void SpinCycle::autoplayoff() {
  // Autoplay ends as if switched off, so that the bar is usable again.
  m_.st.autoplaytoggle = 1;
  autoplayswitch();
}

// ---- Selectors ----

void SpinCycle::insertcredit() {
  if (m_.st.freespinmode == -1) return;
  if (!u_.recording.recordable()) return;
  m_.effect(130);
  m_.sv.sound.stop();  // the insert itself is silent
  m_.pressLook(c_.coinsin, true);
  // The win-line display goes on: stopping it here would freeze a line, its
  // boxes and a blinked-off marker on the screen.
  m_.sv.clock.yield();
  if (zarn::insertcredit(m_.st)) {
    m_.player.history.creditinserted();
    m_.bar.asknocredit(false);
    m_.refreshcreditmeters();
  }
  m_.st.spinready = true;
  m_.bar.creditinserted();
}

void SpinCycle::nextbetlevel() {
  m_.pressLook(c_.btnbet, true);
  // The bet of a running spin is fixed: a press while it runs is ignored.
  if (spinning()) return;
  zarn::nextbetlevel(m_.st);
  m_.effect(130);
  m_.refreshbetmeters();
  tell(&SpinListener::stakechanged, false);
  if (canafford(m_.st)) {
    m_.bar.affordable();
    m_.bar.asknocredit(false);
  }
  m_.sv.clock.yield();
}

void SpinCycle::nextlinecount() {
  if (spinning()) return;
  zarn::nextlinecount(m_.st);
  m_.pressLook(c_.payline, true);
  m_.effect(130);
  c_.lbllines->setMeter(QString::number(m_.st.lines));
  c_.lbllast->setMeter(QString::number(totalbet(m_.st)));
  c_.lbltotallast->setMeter(QString::fromStdString(totalbetmeter(totalbet(m_.st))));
  m_.setmarkers();
  c_.hideflashers();
  tell(&SpinListener::stakechanged, true);
  if (canafford(m_.st)) {
    m_.bar.affordable();
    m_.bar.asknocredit(false);
  }
}

// ---- The spin request ----

void SpinCycle::pressspin() { c_.btnstartall->click(); }

void SpinCycle::startspin() {
  m_.pressLook(c_.btnspin, true);
  if (!m_.st.spinready || spinning()) return;
  // The session reminder waits for its answer.
  if (m_.mode.in(Mode::reminder)) return;
  // A record just read (start-up, a slot chosen) is resumed at the next tick;
  // a press before that resumes it first, so that the resume cannot start a
  // second time what the press starts. A feature resumed takes the press.
  // A decided spin shown takes the press as well.
  const bool decided = m_.st.spindecided != 0;
  if (resumeifpending() && (decided || betheld(m_.st) || !m_.bar.shown())) return;
  // A paid spin (or jackpot time, which the press may open) is a stake.
  if (m_.st.freespinmode == 0 && !u_.recording.recordable()) return;
  // Near the credit's 32-bit ceiling a press whose largest win could not be
  // credited is refused, before it can open jackpot time or take a bet.
  if (m_.st.freespinmode == 0 && !roomforspin(m_.st)) {
    qCWarning(lcSpin) << "spin refused: the credit" << m_.st.bank << "could not hold" << largestreturn(m_.st) << "more";
    m_.effect(103);
    m_.st.autoplay = 0;
    tell(&SpinListener::spinrefused, Refusal::creditfull);
    return;
  }
  // What the press found, for a stake whose record cannot be stored.
  const MachineState before = m_.st;
  const bool offered = m_.bar.open(Bar::gamble);
  m_.showgoodluck();
  m_.refreshbetmeters();
  m_.refreshcreditmeters();

  m_.st.jackpotchance = static_cast<std::int16_t>(m_.sv.random.draw(110));
  if (m_.st.jackpotchance == 1) {
    // Jackpot time opens once it is stored: a restart runs it again.
    m_.st.jackpottime = -1;
    if (!u_.recording.savenow()) {
      u_.recording.stakerefused(before, m_.player);
      m_.refreshcreditmeters();
      return;
    }
    u_.jackpot.startjackpottime();
    return;
  }
  m_.pressLook(c_.btnspin, true);
  if (m_.st.freespinmode != -1) {
    m_.st.takenwin = m_.st.atrisk = m_.st.featurewin = m_.st.rollcount = 0;
    m_.effect(141);
    m_.st.tickcount = 0;
    u_.present.resetframes();
    m_.st.betperline = kBetPerLevel[m_.st.betlevel >= 1 && m_.st.betlevel <= 6 ? m_.st.betlevel : 1];
    if (!canafford(m_.st)) {
      m_.effect(103);
      tell(&SpinListener::spinrefused, Refusal::nocredit);
      m_.bar.asknocredit(true);
      m_.bar.nocredit();
      m_.st.autoplay = 0;
      m_.sv.clock.yield();
      return;
    }
  }
  m_.bar.spinstarts();
  u_.present.lineflash(false);
  u_.present.scatters(false);
  m_.st.tickcount = 0;
  u_.present.resetframes();
  if (m_.st.freespinmode == 0) {
    m_.showgoodluck();
    c_.lbllast->setMeter(QString::number(totalbet(m_.st)));
    m_.refreshcreditmeters();
    u_.present.wincounter(false);
  }
  m_.st.scatterbox.fill(0);
  m_.st.linecount.fill(0);
  m_.st.spinready = false;
  if (!runspin()) {
    // Not stored, not taken: the machine stands as before the press.
    u_.recording.stakerefused(before, m_.player);
    tmrtick->start();
    m_.refreshbetmeters();
    m_.refreshcreditmeters();
    m_.bar.stakegivenback(offered && m_.st.autoplay == 0);
  }
  m_.st.keycount = 0;
  for (int n = 1; n <= 25; ++n) c_.lin[n]->setEnabled(false);
  if (m_.st.autoplay != 0) return;
  m_.bar.spindone();
}

void SpinCycle::spacekey(int keycode) {
  if (!m_.st.spinready || m_.st.freespinmode == -1) return;
  // The stake of an open gamble is out of the credit: no spin until it ends.
  if (m_.mode.in(Mode::gamble)) return;
  if (!canafford(m_.st)) {
    m_.effect(103);
    tell(&SpinListener::spinrefused, Refusal::nocredit);
    m_.bar.asknocredit(true);
    m_.window.setFocus();
    return;
  }
  if (!m_.bar.shown() || m_.st.autoplay == 10) keycode = 0;
  m_.st.keycount = static_cast<std::int16_t>(m_.st.keycount + 1);
  if (m_.st.keycount > 1) return;
  if (keycode == 32) {
    c_.btnstartall->click();
    m_.st.keycount = 0;
  }
  m_.bar.spacepressed();
  m_.st.spinready = false;
}

void SpinCycle::autoplayswitch() {
  m_.pressLook(c_.autoplayon, true);
  m_.st.autoplaytoggle = static_cast<std::int16_t>(m_.st.autoplaytoggle + 1);
  m_.st.autopause = speeds::kAutoPauseTicks;
  if (m_.st.autoplaytoggle >= 2) m_.st.autoplaytoggle = 0;
  if (m_.st.autoplaytoggle == 1) {
    const std::string stored = m_.sv.settings.read("marivelslot", "notice", "autoplay");
    bool ok = false;
    const int notice = QString::fromStdString(stored).toInt(&ok);
    m_.st.autoplaynotice = static_cast<std::int16_t>(ok ? notice : 0);
    if (m_.st.autoplaynotice == 0) m_.sv.messages.show("Slots_zarn", kAutoplayNotice, Icon::information, Buttons::ok);
    m_.st.autoplaynotice = -1;
    m_.sv.settings.write("marivelslot", "notice", "autoplay", "-1");
    m_.sv.settings.flush();
    tmrautospin->start();
    m_.st.autoplay = 10;
    tell(&SpinListener::autoplaystarted);
    m_.bar.autoplaystarts();
    c_.btnstartall->click();
    m_.sv.clock.yield();
  } else {
    // Off before the yield: an autoplay tick that is due runs in it and must
    // find autoplay off, or it starts a spin after the press that stopped it.
    m_.st.autoplay = 0;
    tmrautospin->stop();
    m_.sv.clock.yield();
    m_.bar.autoplayends();
    tmrautospin->stop();
    m_.st.spinready = true;
    tell(&SpinListener::autoplayended);
  }
}

void SpinCycle::autospintick() {
  if (m_.st.autoplay > 0 && m_.st.tickcount >= m_.st.autopause) {
    for (SpinListener* l : u_.listeners)
      if (l->holdautopress()) return;
    m_.st.tickcount = 0;
    c_.btnstartall->click();
  }
}

void SpinCycle::respintick() {
  m_.sv.clock.yield();
  if (m_.st.spinwin > 0)
    for (int L = 1; L <= std::min<int>(m_.st.lines, kLines); ++L)
      if (m_.st.wildmark[L] >= 1) u_.present.wild(true);
  if (m_.st.tickcount < kRespinTicks) return;
  m_.st.tickcount = 0;
  runspin();
  m_.st.spinready = false;
}

// ---- Ticks ----

void SpinCycle::tick() {
  c_.autoplayon->setPictureShown(true);
  c_.btnspin->setPictureShown(true);
  m_.st.spinready = true;
  // A key other than space holds spinning off until this tick, no longer.
  m_.st.keycount = 0;
  if (m_.st.tickcount < 32767) ++m_.st.tickcount;
  u_.jackpot.boardtick();
  m_.refreshjackpotmeters();
  m_.sv.clock.yield();
}

void SpinCycle::showbuttons() {
  resumeifpending();
  // Between spins a changed record is saved (features in progress with it);
  // the options window saves at its own moments while it is open.
  if (!spinning() && !m_.mode.in(Mode::options)) u_.recording.saveifchanged();
  u_.recording.checksave();
  c_.btnoptions->setPictureShown(true);
  c_.btnoptions->show();
  c_.autoplayon->setPictureShown(true);
  c_.autoplayon->show();
  c_.doublebutton->setPictureShown(true);
  c_.doublebutton->show();
  c_.btnspin->setPictureShown(true);
  c_.btnspin->show();
  m_.sv.clock.yield();
}

// ---- The draw, the animation and the settlement ----

void SpinCycle::preparedraw() {
  m_.bar.offergamble(false);
  m_.bar.asknocredit(false);
  WinPresentation& present = u_.present;
  present.lineflash(false);
  present.scatters(false);
  tmrtick->stop();
  present.wild(false);
  Timerrespin->stop();
  for (int i = 1; i <= 26; ++i) c_.lin[i]->setPictureShown(true);
  present.hidelines();
  m_.sv.clock.yield();
  for (int b = 1; b <= 15; ++b) {
    c_.flasher[b]->hide();
    c_.flasher[b]->setPicture("cyan");
  }
  m_.sv.clock.yield();
  m_.sv.clock.yield();
}

bool SpinCycle::runspin() {
  m_.mode.enter(Mode::spinning);
  const bool paid = m_.st.freespinmode == 0;
  if (paid) creditbefore_ = m_.st.bank;
  tell(&SpinListener::spinstarting, paid);
  for (;;) {
    preparedraw();
    drawreels(m_.st, m_.sv.random);
    m_.sv.clock.yield();  // the evaluation starts by letting events run
    if (evaluatespin(m_.st, m_.sv.random) == Outcome::kept) break;
  }
  // The outcome is stored, as its settlement leaves the record, before any
  // reel comes to rest on it: a kill from then on shows these reels at the
  // next start and pays them once; it cannot draw them again. The store runs
  // beside the first frames, so that the disk does not hold up the press; a
  // failure is known at once (a full disk or a read-only folder refuses the
  // write), so a press on such a disk is refused before the reels turn. A
  // paid spin whose record does not reach the disk is not taken. A free spin
  // goes on, as a series in progress does while the game cannot be saved.
  {
    const MachineState record = decidedrecord(m_.st);
    PlayerText player = m_.player;
    if (paid) player.history.paidspin(record, creditbefore_, QDateTime::currentSecsSinceEpoch());
    u_.recording.beginstore(record, player);
    awaitstore_ = true;
    if (u_.recording.storeknown(speeds::kStakeStoreWaitMs) && !storeanswered() && paid) {
      m_.mode.leave(Mode::spinning);
      return false;
    }
  }
  std::array<int, 6> tops{};
  for (int r = 1; r <= 5; ++r) tops[r] = c_.Picture[r]->top();
  if (paid) m_.refreshcreditmeters();
  m_.sv.clock.yield();
  if (!animatereels() && paid) {
    // Not stored after all: the reels go back to where they stood.
    for (int r = 1; r <= 5; ++r) {
      c_.Picture[r]->setTop(tops[r]);
      c_.Picture[r]->repaint();
    }
    m_.mode.leave(Mode::spinning);
    return false;
  }
  m_.sv.clock.yield();
  settle();
  m_.mode.leave(Mode::spinning);
  return true;
}

bool SpinCycle::storeanswered() {
  if (!awaitstore_) return true;
  awaitstore_ = false;
  return u_.recording.stakestored();
}

void SpinCycle::showdecided() {
  if (m_.st.spindecided == 0) return;
  m_.mode.enter(Mode::spinning);
  // Nothing is pressed while the reels turn; the bar is left as it was.
  m_.bar.hold();
  const Reels16 stops = m_.st.reelstop;
  preparedraw();
  setreels(m_.st, {stops[1], stops[2], stops[3], stops[4], stops[5]});
  animatereels();
  tmrtick->start();
  decidedshown(m_.st);
  m_.mode.leave(Mode::spinning);
  m_.bar.release();
}

bool SpinCycle::animatereels() {
  const ReelAnimation a = animationframes(m_.st.reelspeed, m_.st.reeltop);
  // Only a paid spin is given back; a free spin goes on whatever the answer.
  const bool stake = m_.st.freespinmode == 0;
  std::array<std::int32_t, kReels + 1> seen{}, smear{};
  std::uint8_t set = 0;
  const bool ran = m_.pacer.run({
      "reels",
      static_cast<int>(a.frames.size()),
      a.delay,
      kStillSpinMs,
      [&](int i) {
        const ReelFrame& f = a.frames[i];
        // No reel rests on the outcome before its record is stored.
        if (awaitstore_) {
          bool rests = f.stopped != 0;
          for (int r = 1; r <= kReels; ++r)
            if (f.set & (1u << r)) rests = rests || f.top[r] == m_.st.reeltop[r];
          if (rests && !storeanswered() && stake) return false;
        }
        if (f.stopped)
          for (int id : reelstopsounds(m_.st, f.stopped)) m_.effect(id);
        for (int r = 1; r <= kReels; ++r)
          if (f.set & (1u << r)) {
            seen[r] = f.seen[r];
            smear[r] = f.smear[r];
          }
        set |= f.set;
        return true;
      },
      [&] {
        for (int r = 1; r <= kReels; ++r)
          if (set & (1u << r)) c_.Picture[r]->setTop(seen[r], smear[r]);
        for (int r = 1; r <= kReels; ++r)
          if (set & (1u << r)) c_.Picture[r]->repaint();
        set = 0;
      },
  });
  if (!ran) return false;
  // Whatever the frames were, the answer is in before the settlement.
  return storeanswered() || !stake;
}

void SpinCycle::settle() {
  tmrtick->start();
  const Settlement s = settlespin(m_.st);
  tell(&SpinListener::spinsettled, s, m_.st);
  if (!s.freespin) m_.player.history.paidspin(m_.st, creditbefore_, QDateTime::currentSecsSinceEpoch());
  if (!s.freespin && s.winsound) m_.effect(s.winsound);
  m_.sv.clock.yield();
  WinPresentation& present = u_.present;
  if (s.twoscatters) present.scatters(true);
  if (s.freespinswon) {
    u_.freespins.freespinswon();
    return;
  }
  if (s.wildanimation) present.wild(true);
  if (s.lineflash) present.lineflash(true);
  if (s.freespin) {
    u_.recording.saverecord();  // each free spin is kept at once as well
    c_.spinsleft->show();
    c_.spinsleft->setMeter(QString::fromStdString(spinslefttext(m_.st)));
    if (s.seriescomplete) u_.freespins.seriescomplete();
    else present.wincounter(true);
    return;
  }
  m_.bar.settled();
  u_.recording.saverecord();  // the settled spin is kept at once
  if (s.nowin) {
    c_.LABWIN->setMeter("No Win");
    c_.lblwin->setMeter("");
  } else {
    present.wincounter(true);
  }
  if (s.gambleoffered) m_.bar.offergamble(true);
}

}  // namespace zarn
