// Jackpot time of the machine window: the bell, the board sliding in, the
// star chasing round it to the drawn cell, and the prize shown and paid.
#include "jackpottime.h"

#include <QDateTime>

#include "accessibility.h"
#include "autoplaylimits.h"
#include "recording.h"
#include "speeds.h"
#include "winpresentation.h"

namespace zarn {

using namespace speeds;

JackpotTime::JackpotTime(Shared& m, const FeatureUses& h)
    : m_(m), c_(m.c), u_(h) {
  tmrbell = m_.sv.clock.timer("tmrbell", kBellMs, [this] { belltick(); });
  tmrshowjackpot = m_.sv.clock.timer("tmrshowjackpot", kShowJackpotMs, [this] { showjackpottick(); });
  tmrdecidejackpot = m_.sv.clock.timer("tmrdecidejackpot", kDecideJackpotMs, [this] { decidejackpottick(); });
}

void JackpotTime::boardtick() {
  if (boardticks < 32767) ++boardticks;
}

void JackpotTime::movestar(PictureBox* s, int cell) {
  if (cell < 1 || cell > 16) return;
  c_.movetwips(s, boardcells[cell].left, boardcells[cell].top);
}

void JackpotTime::startjackpottime() {
  // Won jackpot time is kept: a restart before its prize is paid runs it again.
  m_.st.jackpottime = -1;
  u_.recording.saverecord();
  u_.limits.jackpotbegan();
  m_.effect(139);
  u_.access.jackpottime();
  c_.spinsleft->setMeter("****           JACKPOT TIME              ****");
  c_.spinsleft->show();
  m_.sv.clock.wait(kJackpotBannerMs);
  WinPresentation& present = u_.present;
  present.hidelines();
  c_.hideflashers();
  present.scatters(false);
  present.wild(false);
  present.lineflash(false);
  m_.st.spinready = false;
  m_.st.jackpotchance = 0;
  m_.sv.clock.yield();
  u_.presses.autospin(false);
  m_.bar.featureholds();
  c_.btnunloadpays->hide();  // the board takes the pay table's place
  m_.mode.leave(Mode::paytable);
  tmrbell->start();
  m_.mode.enter(Mode::jackpottime);
  m_.sv.clock.wait(kBellStartPauseMs);
  boardticks = 0;
  tmrshowjackpot->stop();
  m_.st.jackpotprize = 0;
  star.start(m_.sv.random);
  jackpotcellshown_ = 0;
  for (auto* s : {c_.jackpotball11, c_.jackpotball21, c_.jackpotball31}) s->hide();
}

void JackpotTime::belltick() {
  m_.bar.showbar(false);
  m_.sv.clock.yield();
  c_.showreels(false);
  if (boardticks >= kBoardSlideTicks) {
    // A slide of no duration stands in its place at once.
    m_.stage.show("board", m_.pacer.along(boardticks * 130 - 5500, Stage::kTop, kBellMs));
  }
  if (boardticks >= kBoardInTicks) {
    m_.stage.show("board");
    boardticks = 0;
    tmrbell->stop();
    m_.mode.leave(Mode::jackpottime);
    tmrdecidejackpot->setInterval(kDecideJackpotFirstMs);
    tmrdecidejackpot->start();
  }
}

void JackpotTime::decidejackpottick() {
  m_.effect(123, true);
  if (star.boardphase == 0) {
    c_.jackpotpicture->hide();
    c_.jackpotball11->show();
    c_.jackpotball11->raise();
  }
  const StarChase::Tick t = star.tick(m_.sv.random);
  // The prize is decided, and saved, as soon as the cell is drawn, before the
  // slowing lap shows where the star will stop.
  if (star.jackpotcell != 0 && m_.st.jackpotcell != star.jackpotcell) {
    decideprize(m_.st, star.jackpotcell);
    u_.recording.savenow();  // on the disk before the next step of the star
  }
  jackpotcellshown_ = t.cell;
  movestar(c_.jackpotball11, t.cell);
  // A star of no motion shows only where it stops.
  c_.jackpotball11->setVisible(m_.pacer.shows(t.stopped, t.interval));
  if (t.interval != tmrdecidejackpot->interval()) tmrdecidejackpot->setInterval(t.interval);
  if (!t.stopped) return;
  u_.access.jackpotprize();
  c_.lbljackpotwon->hide();
  m_.sv.sound.stop();
  m_.effect(125);
  tmrshowjackpot->start();
  m_.st.spinready = true;
  tmrdecidejackpot->stop();
  m_.sv.clock.wait(kStarStoppedPauseMs);
}

void JackpotTime::showjackpottick() {
  ++jackpotticks;
  starpose = static_cast<std::int16_t>(m_.pacer.next(starpose, 4, kShowJackpotMs));
  const int cell = star.jackpotcell;
  PictureBox* shown = starpose == 2 ? c_.jackpotball21 : starpose == 3 ? c_.jackpotball31 : c_.jackpotball11;
  for (auto* s : {c_.jackpotball11, c_.jackpotball21, c_.jackpotball31}) {
    if (s == shown) {
      movestar(s, cell);
      s->show();
      s->raise();
    } else {
      s->hide();
    }
  }
  const Prize prize = cell >= 1 && cell <= 16 ? boardcells[cell].prize : Prize::betx10;
  if (prize == Prize::minor || prize == Prize::major || prize == Prize::grand) {
    const int first = prize == Prize::minor ? 1 : prize == Prize::major ? 5 : 9;
    // The won picture loops its four frames first .. first + 3.
    const int frame = wonframe >= first && wonframe <= first + 3 ? wonframe - first + 1 : 0;
    wonframe = static_cast<std::int16_t>(first - 1 + m_.pacer.next(frame, 4, kShowJackpotMs));
    c_.jackpotpicture->setPicture(QString("jackpotwon.%1").arg(wonframe));
    c_.jackpotpicture->show();
  } else {
    c_.lbljackpotwon->setMeter(QString::fromStdString(betprizetext(cell, m_.st.jackpotprize)));
    c_.lbljackpotwon->show();
  }
  m_.showwin(m_.st.jackpotprize);
  if (jackpotticks < kShowJackpotTicks) return;
  for (auto* s : {c_.jackpotball11, c_.jackpotball21, c_.jackpotball31}) s->hide();
  tmrshowjackpot->stop();
  c_.showreels(true);
  c_.spinsleft->hide();
  m_.stage.hide();
  c_.jackpotpicture->hide();
  c_.jackpotpicture->setPicture(QString());
  c_.lbljackpotwon->hide();
  m_.st.jackpotchance = 0;
  m_.bar.featureends();
  m_.sv.clock.yield();
  const std::int32_t creditbefore = m_.st.bank;
  payjackpot(m_.st, cell);
  m_.player.history.jackpotpaid(m_.st, cell, creditbefore, QDateTime::currentSecsSinceEpoch());
  u_.limits.won(m_.st.bank - creditbefore);
  m_.refreshcreditmeters();
  jackpotticks = 0;
  m_.bar.showbar(true);
  if (m_.st.autoplay > 0) u_.presses.autospin(true);
  m_.refreshjackpotmeters();
  m_.sv.clock.yield();
}

// The board of jackpot time with the star on the decided cell and the prize,
// for the time the prize is shown after a chase; the show pays it.
void JackpotTime::showjackpotprize() {
  star.jackpotcell = m_.st.jackpotcell;
  u_.presses.autospin(false);
  m_.bar.featureholds();
  m_.bar.showbar(false);
  c_.showreels(false);
  c_.spinsleft->setMeter("****           JACKPOT TIME              ****");
  c_.spinsleft->show();
  m_.stage.show("board");
  jackpotticks = 0;
  wonframe = 0;
  tmrshowjackpot->start();
}

}  // namespace zarn
