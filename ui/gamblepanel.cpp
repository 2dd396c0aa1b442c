// The gamble panel of the machine window: the panel, the bets with their card
// reveal and history row, and take win.
#include "gamblepanel.h"

#include <QApplication>
#include <QLoggingCategory>

#include "accessibility.h"
#include "gamble.h"
#include "recording.h"
#include "speeds.h"
#include "winpresentation.h"

Q_LOGGING_CATEGORY(lcGamble, "zarn.gamble")

namespace zarn {

namespace {
// The WIN / LOSE picture slides down the panel from top to bottom.
constexpr int kSlideLeft = 700;
constexpr int kSlideFrom = 10;
constexpr int kSlideTo = 4800;

QString risktext(std::int32_t coins) { return "At Risk  " + QString::number(coins); }

}  // namespace

using namespace speeds;

// The six bet buttons: the four suits, RED, BLACK and TAKE WIN. They are off
// (and look it) while a card is revealed and after a loss. The focus stays
// in the panel meanwhile (a button turned off would hand it on down the
// screen), and the bet that had it has it again when they come back.
void GamblePanel::enablebets(bool on) {
  QWidget* focus = QApplication::focusWidget();
  if (!on && focus && c_.pandouble->isAncestorOf(focus)) {
    focusheld_ = focus;
    c_.pandouble->setFocus(Qt::OtherFocusReason);
  }
  for (PictureBox* b : {c_.suitbet[1], c_.suitbet[2], c_.suitbet[3], c_.suitbet[4], c_.betred, c_.betblack, c_.cancelbet})
    b->setEnabled(on);
  if (on && focusheld_ && QApplication::focusWidget() == c_.pandouble) focusheld_->setFocus(Qt::OtherFocusReason);
  if (on) focusheld_ = nullptr;
}

void GamblePanel::gamblestart() {
  // A press that is not an offer (button disabled, panel already open) would
  // take a stake that is not there.
  if (open() || !m_.bar.open(Bar::gamble) || m_.mode.in(Mode::resuming)) return;
  if (!recording_.recordable()) return;
  if (!stakepaid(m_.st)) {
    qCWarning(lcGamble) << "gamble refused: the stake" << stakeoffered(m_.st) << "is not in the credit" << m_.st.bank;
    m_.bar.offergamble(false);
    return;
  }
  m_.mode.enter(Mode::gamble);
  c_.doublebutton->setPictureShown(false);
  // Nothing may start a spin while the stake is out of the credit.
  m_.bar.gambleopens();
  m_.sv.clock.yield();
  m_.effect(kGambleClickSound);

  c_.piccardholder->setPicture(QString("card.%1").arg(kCardBack));
  if (gamble_.peel) gamble_.peel->hide();
  for (int k = 1; k <= 4; ++k) c_.suitbet[k]->setPicture(QString("suit.%1").arg(suitpicture(k)));

  present_.stoppresenting();

  enablebets(true);
  c_.pandouble->show();
  c_.pandouble->raise();
  c_.gamblewin->hide();
  c_.gamblelose->hide();

  gamble_.stake = openstake(m_.st);
  m_.player.history.gamblestarted(gamble_.stake);
  m_.showwin(m_.st.atrisk);
  c_.risklab->setText(risktext(m_.st.atrisk));
  c_.lblblackred->setMeter("Black/Red Win = " + QString::number(2LL * m_.st.atrisk));
  c_.lblsuit->setMeter("Suit Win = " + QString::number(4LL * m_.st.atrisk));
  c_.lblblackred->show();
  c_.lblsuit->show();
  m_.refreshcreditmeters();

  m_.st.spinready = false;
  m_.sv.clock.yield();
}

void GamblePanel::betcolour(bool red) { betsuit(static_cast<int>(red ? GambleBet::red : GambleBet::black)); }

// Every bet comes here: suits 1..4 from the suit buttons, and the colours as
// their GambleBet numbers.
void GamblePanel::betsuit(int betnumber) {
  if (betnumber < 1 || betnumber > 6) return;
  // One bet at a time: a press while a card is revealed (the reveal lets
  // events run) waits for nothing and is dropped.
  if (!open() || gamble_.deciding) return;
  // Take win stays open while the game cannot be saved; a new bet does not.
  if (!recording_.recordable()) return;
  const auto bet = static_cast<GambleBet>(betnumber);
  // A bet whose win the credit could not take is refused before the card.
  if (!canraise(m_.st, bet)) {
    qCWarning(lcGamble) << "bet refused:" << m_.st.atrisk << "x" << gamblefactor(bet) << "could not be credited";
    m_.effect(kGambleLoseSound);
    return;
  }
  gamble_.deciding = true;
  // What the bet found, for a card whose record cannot be stored.
  const MachineState before = m_.st;
  const PlayerText playerbefore = m_.player;
  const std::int16_t historybefore = gamble_.historycount;

  m_.effect(kGambleClickSound);
  c_.gamblewin->hide();
  gamble_.historycount = nexthistory(gamble_.historycount);
  c_.risklab->setText(risktext(m_.st.atrisk));

  const int suit = m_.sv.random.draw(4);
  enablebets(false);
  // The bet is booked, and stored, before the card is seen: a restart cannot
  // take a lost bet back. A bet whose record does not reach the disk is not
  // taken; the gamble stays open, and take win with it.
  const bool won = gamblewins(bet, suit);
  const bool raised = won && raisestake(m_.st, bet);
  m_.player.history.gamblecard();
  if (!won) {
    losestake(m_.st);
    m_.player.history.gambleended(m_.st, 0);
  }
  if (!recording_.savenow()) {
    recording_.stakerefused(before, playerbefore);
    gamble_.historycount = historybefore;
    c_.risklab->setText(risktext(m_.st.atrisk));
    enablebets(true);
    gamble_.deciding = false;
    return;
  }

  // The reveal: the back peels off the face, frame by frame.
  if (!gamble_.peel) {
    gamble_.peel = c_.picture(c_.piccardholder, QString(), 0, 0, 1560, 2355);
    gamble_.peel->setGeometry(c_.piccardholder->rect());
    gamble_.peel->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QString face = QString("card.%1").arg(suit);
  c_.piccardholder->setPicture(face);
  gamble_.peel->show();
  constexpr int peels = kLastPeel - kFirstPeel + 1;
  m_.pacer.run({
      "peel",
      peels,
      kRevealFrameMs,
      peels * kRevealFrameMs,
      [this](int i) {
        gamble_.peel->setPicture(QString("peel.%1").arg(kFirstPeel + i));
        return true;
      },
      [this] { m_.sv.clock.yield(); },
  });
  gamble_.peel->hide();
  c_.piccardholder->setPicture(face);

  // The card joins the history row once it is seen, not before.
  const HistoryStep h = historystep(gamble_.historycount);
  if (h.moved)
    for (int b = 1; b <= 5; ++b) c_.movetwips(c_.historypic[b], h.left[b], kHistoryTop);
  c_.historypic[h.button]->setPicture(QString("suit.%1").arg(suitpicture(suit)));
  c_.historypic[h.button]->show();
  access_.gamblecard(suit, won);

  // The result picture slides down the panel.
  auto slide = [this](PictureBox* pic) {
    pic->show();
    pic->raise();
    m_.pacer.run({
        "slide",
        kSlideFrames,
        kSlideFrameMs,
        kSlideFrames * kSlideFrameMs,
        [this, pic](int i) {
          c_.movetwips(pic, kSlideLeft, kSlideFrom + (kSlideTo - kSlideFrom) * i / (kSlideFrames - 1));
          return true;
        },
        [this] { c_.pandouble->repaint(); },
    });
  };

  if (won) {
    m_.effect(gamblewinsound(bet));
    if (!raised) qCWarning(lcGamble) << "won amount left as it was:" << m_.st.atrisk << "cannot be raised";
    enablebets(true);
    c_.risklab->setText(risktext(m_.st.atrisk));
    c_.lblblackred->setMeter("Black/Red Win = " + QString::number(2LL * m_.st.atrisk));
    c_.lblsuit->setMeter("Suit Win = " + QString::number(4LL * m_.st.atrisk));
    slide(c_.gamblewin);
    gamble_.deciding = false;
    return;
  }

  m_.bar.offergamble(false);
  m_.effect(kGambleLoseSound);
  slide(c_.gamblelose);
  c_.lblblackred->hide();
  c_.lblsuit->hide();
  c_.risklab->setText("    No Win  ");
  enablebets(false);
  m_.sv.clock.yield();
  m_.sv.clock.wait(kLostPauseMs);
  c_.pandouble->hide();
  m_.refreshcreditmeters();
  c_.LABWIN->setMeter("         No Win");
  c_.lblwin->setMeter(" ");
  m_.bar.gamblecloses();
  m_.window.setFocus();
  m_.st.spinready = true;
  m_.mode.leave(Mode::gamble);
  gamble_.deciding = false;
}

void GamblePanel::collectatexit() {
  if (!open()) return;
  gamble_.deciding = false;
  collect();
}

void GamblePanel::collect() {
  if (!open() || gamble_.deciding) return;
  c_.pandouble->hide();
  m_.bar.offergamble(false);
  collectstake(m_.st, gamble_.stake);
  m_.effect(kGambleCollectSound);
  m_.refreshcreditmeters();
  m_.showwin(m_.st.atrisk);
  m_.bar.gamblecloses();
  m_.window.setFocus();
  m_.st.spinready = true;
  m_.player.history.gambleended(m_.st, m_.st.atrisk);
  access_.gambletaken(m_.st.atrisk);
  m_.mode.leave(Mode::gamble);
}

}  // namespace zarn

