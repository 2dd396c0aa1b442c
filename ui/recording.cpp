// A machine that cannot record its play takes no new stake: while the store
// cannot save, a panel over the reels says why in the player's words, paid
// spins, inserts and gamble bets are refused, and the save is tried again at
// every change and every few seconds. What is in progress (a free-spin
// series, an award, an open gamble's take win) goes on. A stake itself (a
// paid spin, a press that opens jackpot time, a gamble card) counts only once
// its record, with what it decided, is on the disk: the first press after the
// disk fills is refused like the ones after it.
#include <QLabel>
#include <QLoggingCategory>

#include "accessibility.h"
#include "recording.h"
#include "speeds.h"

Q_LOGGING_CATEGORY(lcSave, "zarn.save")

namespace zarn {

QString savefailuretext(SaveProblem p) {
  switch (p) {
    case SaveProblem::none: return {};
    case SaveProblem::full: return "Your game cannot be saved: the disk is full";
    case SaveProblem::readonly: return "Your game cannot be saved: its folder is read-only";
    case SaveProblem::changed: return "Your game cannot be saved: another program changed its record";
    case SaveProblem::failed: break;
  }
  return "Your game cannot be saved: the disk cannot be written";
}

Recording::Recording(Shared& m, Presses& presses, Accessibility& access)
    : m_(m), c_(m.c), presses_(presses), access_(access) {
  tmrsaveretry = m_.sv.clock.timer("tmrsaveretry", speeds::kSaveRetryMs, [this] {
    m_.sv.settings.retry();
    checksave();
  });
}

MemorySettings Recording::recordsnapshot() const {
  MemorySettings record;
  zarn::saveplayer(record, m_.currentslot, m_.st, m_.player);
  return record;
}

void Recording::saverecord() {
  // Saved at exit and, so that nothing is lost when the program does not end
  // normally, whenever the record has changed between spins, and at once where
  // a feature decides what it pays. A save that fails is reported by the
  // medium and tried again with the next change, not before.
  saved_ = recordsnapshot().values;
  zarn::saveplayer(m_.sv.settings, m_.currentslot, m_.st, m_.player);
}

void Recording::saveifchanged() {
  if (recordsnapshot().values != saved_) saverecord();
}

void Recording::stored() { saved_ = recordsnapshot().values; }

void Recording::checksave() {
  const SaveProblem p = m_.sv.settings.problem();
  if (p == SaveProblem::none) {
    if (m_.mode.in(Mode::cannotrecord)) qCInfo(lcSave) << "the game is saved again";
    m_.mode.leave(Mode::cannotrecord);
    c_.pansave->hide();
    tmrsaveretry->stop();
    return;
  }
  c_.pansave->setText(savefailuretext(p) + ".\nPlay stops until it can be saved.");
  m_.mode.enter(Mode::cannotrecord);
  c_.pansave->show();
  c_.pansave->raise();
  if (!tmrsaveretry->active()) tmrsaveretry->start();
}

bool Recording::recordable() {
  checksave();
  const SaveProblem p = m_.sv.settings.problem();
  if (p == SaveProblem::none) return true;
  refuse(p);
  return false;
}

void Recording::refuse(SaveProblem p) {
  m_.effect(103);
  access_.refused(savefailuretext(p) + ". Play stops until it can be saved.");
  if (m_.st.autoplay != 0) presses_.autoplayoff();
}

bool Recording::savenow() {
  saved_ = recordsnapshot().values;
  return savenow(m_.st, m_.player);
}

bool Recording::savenow(const MachineState& record, const PlayerText& player) {
  // Written on this thread and waited for: a few milliseconds before the
  // first frame that shows what the record holds.
  zarn::saveplayer(m_.sv.settings, m_.currentslot, record, player);
  const bool ok = m_.sv.settings.store();
  if (!ok) qCWarning(lcSave) << "the record of a stake could not be stored; the stake is not taken";
  checksave();
  return ok;
}

void Recording::beginstore(const MachineState& record, const PlayerText& player) {
  if (storing_.valid()) storing_.get();
  // saveplayer hands the values on (flush); the helper then waits for them,
  // or stores them itself where the low-priority writer has not begun.
  zarn::saveplayer(m_.sv.settings, m_.currentslot, record, player);
  SettingsMedium& store = m_.sv.settings;
  storing_ = std::async(std::launch::async, [&store] { return store.finish(); });
}

bool Recording::storeknown(int ms) {
  return !storing_.valid() || storing_.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

bool Recording::stakestored() {
  if (!storing_.valid()) return true;
  const bool ok = storing_.get();
  if (!ok) qCWarning(lcSave) << "the record of a stake could not be stored; the stake is not taken";
  checksave();
  return ok;
}

void Recording::stakerefused(const MachineState& before, const PlayerText& playerbefore) {
  m_.st = before;
  m_.player = playerbefore;
  saverecord();
  SaveProblem p = m_.sv.settings.problem();
  if (p == SaveProblem::none) p = SaveProblem::failed;
  checksave();
  refuse(p);
}

bool Recording::savedatexit(bool ask) {
  while (!m_.sv.settings.finish()) {
    const SaveProblem p = m_.sv.settings.problem();
    if (!ask) return false;
    // What quitting loses is what the record on the disk lacks: every game
    // since the last save; a feature that record holds as in progress is
    // played again from there.
    const Answer a = m_.sv.messages.show(
        "Slots_zarn",
        savefailuretext(p) +
            ".\n\nIf you quit now, the play since the game was last saved is lost: the games played since then, "
            "with their bets and wins. A feature that was in progress then (free spins, jackpot time or an award) "
            "is played again from that point at the next start.\n\nTry again, or quit and lose the play?",
        Icon::critical, Buttons::retryquit, Answer::retry);
    if (a != Answer::retry) return false;
    m_.sv.settings.retry();
  }
  return true;
}

}  // namespace zarn

