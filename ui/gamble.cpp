// The gamble of the machine window: the panel, the bets with their card
// reveal and history row, and take win.
#include "gamble.h"

#include <QLoggingCategory>

#include "zarn.h"

Q_LOGGING_CATEGORY(lcGamble, "zarn.gamble")

namespace zarn {

namespace {
constexpr int kRevealFrameMs = 50;
// The WIN / LOSE picture slides down the panel in a blocking run of frames.
constexpr int kSlideFrames = 40;
constexpr int kSlideFrameMs = 16;
constexpr int kSlideLeft = 700;
constexpr int kSlideFrom = 10;
constexpr int kSlideTo = 4800;
constexpr int kLostPauseMs = 3000;

QString risktext(std::int32_t coins) { return "At Risk  " + QString::number(coins); }

// The six bet buttons: the four suits, RED, BLACK and TAKE WIN. They are off
// (and look it) while a card is revealed and after a loss.
void enablebets(Zarn& w, bool on) {
  for (PictureBox* b : {w.suitbet[1], w.suitbet[2], w.suitbet[3], w.suitbet[4], w.betred, w.betblack, w.cancelbet})
    b->setEnabled(on);
}
}  // namespace

void Zarn::gamblestart() {
  // A press that is not an offer (button disabled, panel already open) would
  // take a stake that is not there.
  if (gamble.open || !doublebutton->isEnabled() || resumepending_) return;
  if (!recordable()) return;
  if (!stakepaid(st_)) {
    qCWarning(lcGamble) << "gamble refused: the stake" << stakeoffered(st_) << "is not in the credit" << st_.bank;
    doublebutton->setEnabled(false);
    return;
  }
  gamble.open = true;
  doublebutton->setPictureShown(false);
  // Nothing may start a spin while the stake is out of the credit.
  for (PictureBox* b : {doublebutton, autoplayon, coinsin, payline, btnspin, btnbet}) b->setEnabled(false);
  btnstartall->setEnabled(false);
  sv_.clock.yield();
  effect(kGambleClickSound);

  piccardholder->setPicture(QString("card.%1").arg(kCardBack));
  if (gamble.peel) gamble.peel->hide();
  for (int k = 1; k <= 4; ++k) suitbet[k]->setPicture(QString("suit.%1").arg(suitpicture(k)));

  hideflashers();
  tmrlineflash->stop();
  Timerscatters->stop();
  Timer4->stop();
  Timerwincounter->stop();
  for (int i = 1; i <= 6; ++i) Lineflash[i].visible = false;
  for (int i = 1; i <= 26; ++i) lin[i]->setPictureShown(true);
  update();

  enablebets(*this, true);
  pandouble->show();
  pandouble->raise();
  gamblewin->hide();
  gamblelose->hide();

  gamble.stake = openstake(st_);
  player.history.gamblestarted(gamble.stake);
  showwin(st_.atrisk);
  risklab->setText(risktext(st_.atrisk));
  lblblackred->setMeter("Black/Red Win = " + QString::number(2LL * st_.atrisk));
  lblsuit->setMeter("Suit Win = " + QString::number(4LL * st_.atrisk));
  lblblackred->show();
  lblsuit->show();
  refreshcreditmeters();

  st_.spinready = false;
  sv_.clock.yield();
}

void Zarn::betcolour(bool red) { betsuit(static_cast<int>(red ? GambleBet::red : GambleBet::black)); }

// Every bet comes here: suits 1..4 from the suit buttons, and the colours as
// their GambleBet numbers.
void Zarn::betsuit(int betnumber) {
  if (betnumber < 1 || betnumber > 6) return;
  // One bet at a time: a press while a card is revealed (the reveal lets
  // events run) waits for nothing and is dropped.
  if (!gamble.open || gamble.deciding) return;
  // Take win stays open while the game cannot be saved; a new bet does not.
  if (!recordable()) return;
  const auto bet = static_cast<GambleBet>(betnumber);
  // A bet whose win the credit could not take is refused before the card.
  if (!canraise(st_, bet)) {
    qCWarning(lcGamble) << "bet refused:" << st_.atrisk << "x" << gamblefactor(bet) << "could not be credited";
    effect(kGambleLoseSound);
    return;
  }
  gamble.deciding = true;

  effect(kGambleClickSound);
  gamblewin->hide();
  gamble.historycount = nexthistory(gamble.historycount);
  risklab->setText(risktext(st_.atrisk));

  const int suit = sv_.random.draw(4);
  enablebets(*this, false);
  // The bet is booked, and saved, before the card is seen: a restart cannot
  // take a lost bet back.
  const bool won = gamblewins(bet, suit);
  const bool raised = won && raisestake(st_, bet);
  player.history.gamblecard();
  if (!won) {
    losestake(st_);
    player.history.gambleended(st_, 0);
  }
  saverecord();

  // The reveal: the back peels off the face, frame by frame.
  if (!gamble.peel) {
    gamble.peel = picture(piccardholder, QString(), 0, 0, 1560, 2355);
    gamble.peel->setGeometry(piccardholder->rect());
    gamble.peel->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QString face = QString("card.%1").arg(suit);
  piccardholder->setPicture(face);
  gamble.peel->show();
  for (int f = kFirstPeel; f <= kLastPeel; ++f) {
    gamble.peel->setPicture(QString("peel.%1").arg(f));
    sv_.clock.yield();
    sv_.clock.wait(kRevealFrameMs);
  }
  gamble.peel->hide();
  piccardholder->setPicture(face);

  // The card joins the history row once it is seen, not before.
  const HistoryStep h = historystep(gamble.historycount);
  if (h.moved)
    for (int b = 1; b <= 5; ++b) movetwips(historypic[b], h.left[b], kHistoryTop);
  historypic[h.button]->setPicture(QString("suit.%1").arg(suitpicture(suit)));
  historypic[h.button]->show();

  // The result picture slides down the panel, paced by time.
  auto slide = [this](PictureBox* pic) {
    pic->show();
    pic->raise();
    long long deadline = sv_.clock.now();
    for (int i = 0; i < kSlideFrames; ++i) {
      movetwips(pic, kSlideLeft, kSlideFrom + (kSlideTo - kSlideFrom) * i / (kSlideFrames - 1));
      pandouble->repaint();
      ++gamble.slideframes;
      deadline += kSlideFrameMs;
      const long long left = deadline - sv_.clock.now();
      sv_.clock.wait(static_cast<int>(left > 0 ? left : 0));
    }
  };

  if (won) {
    effect(gamblewinsound(bet));
    if (!raised) qCWarning(lcGamble) << "won amount left as it was:" << st_.atrisk << "cannot be raised";
    enablebets(*this, true);
    risklab->setText(risktext(st_.atrisk));
    lblblackred->setMeter("Black/Red Win = " + QString::number(2LL * st_.atrisk));
    lblsuit->setMeter("Suit Win = " + QString::number(4LL * st_.atrisk));
    slide(gamblewin);
    gamble.deciding = false;
    return;
  }

  doublebutton->setEnabled(false);
  effect(kGambleLoseSound);
  slide(gamblelose);
  lblblackred->hide();
  lblsuit->hide();
  risklab->setText("    No Win  ");
  enablebets(*this, false);
  sv_.clock.yield();
  sv_.clock.wait(kLostPauseMs);
  pandouble->hide();
  refreshcreditmeters();
  LABWIN->setMeter("         No Win");
  lblwin->setMeter(" ");
  doublebutton->setEnabled(false);
  for (PictureBox* b : {autoplayon, coinsin, payline, btnspin, btnbet}) b->setEnabled(true);
  btnstartall->setEnabled(true);
  setFocus();
  st_.spinready = true;
  gamble.open = false;
  gamble.deciding = false;
}

void Zarn::collect() {
  if (!gamble.open || gamble.deciding) return;
  pandouble->hide();
  doublebutton->setEnabled(false);
  collectstake(st_, gamble.stake);
  effect(kGambleCollectSound);
  refreshcreditmeters();
  showwin(st_.atrisk);
  for (PictureBox* b : {autoplayon, coinsin, payline, btnspin, btnbet}) b->setEnabled(true);
  btnstartall->setEnabled(true);
  setFocus();
  st_.spinready = true;
  player.history.gambleended(st_, st_.atrisk);
  gamble.open = false;
}

}  // namespace zarn
