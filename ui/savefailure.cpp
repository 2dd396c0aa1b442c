// A machine that cannot record its play takes no new stake: while the store
// cannot save, a panel over the reels says why in the player's words, paid
// spins, inserts and gamble bets are refused, and the save is tried again at
// every change and every few seconds. What is in progress (a free-spin
// series, an award, an open gamble's take win) goes on.
#include <QLabel>
#include <QLoggingCategory>

#include "zarn.h"

Q_LOGGING_CATEGORY(lcSave, "zarn.save")

namespace zarn {

namespace {
constexpr int kRetryMs = 3000;
const FontSpec kSavePanelFont{"Comic Sans MS", 14.25, true};
}  // namespace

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

void Zarn::buildsavepanel() {
  pansave = new QLabel(this);
  pansave->setWordWrap(true);
  pansave->setAlignment(Qt::AlignCenter);
  pansave->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pansave->setLineWidth(3);
  pansave->setAutoFillBackground(true);
  pansave->setStyleSheet("QLabel { background: #C0C0C0; color: #800000; border: 3px outset #E8E8E8; }");
  fonts_.push_back({pansave, kSavePanelFont});
  place(pansave, 2100, 900, 8040, 1300);
  pansave->hide();
  tmrsaveretry = sv_.clock.timer("tmrsaveretry", kRetryMs, [this] {
    sv_.settings.retry();
    checksave();
  });
}

void Zarn::checksave() {
  const SaveProblem p = sv_.settings.problem();
  if (p == SaveProblem::none) {
    if (pansave->isVisible()) qCInfo(lcSave) << "the game is saved again";
    pansave->hide();
    tmrsaveretry->stop();
    return;
  }
  pansave->setText(savefailuretext(p) + ".\nPlay stops until it can be saved.");
  if (!pansave->isVisible()) pansave->show();
  pansave->raise();
  if (!tmrsaveretry->active()) tmrsaveretry->start();
}

bool Zarn::recordable() {
  checksave();
  if (!pansave->isVisible()) return true;
  effect(103);
  if (st_.autoplay != 0) {
    // Autoplay ends as if switched off, so that the bar is usable again.
    st_.autoplaytoggle = 1;
    autoplayswitch();
  }
  return false;
}

bool Zarn::savedatexit(bool ask) {
  while (!sv_.settings.finish()) {
    const SaveProblem p = sv_.settings.problem();
    if (!ask) return false;
    const Answer a = sv_.messages.show("Slots_zarn",
                                       savefailuretext(p) + ".\n\nTry again, or quit and lose the play since it was last saved?",
                                       Icon::critical, Buttons::retryquit, Answer::retry);
    if (a != Answer::retry) return false;
    sv_.settings.retry();
  }
  return true;
}

}  // namespace zarn
