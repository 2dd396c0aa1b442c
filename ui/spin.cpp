// The spin cycle of the machine window: selectors, the spin request, the
// space bar, autoplay, the reel draw and animation, and the settlement.
#include <QDateTime>
#include <QLoggingCategory>
#include <QMouseEvent>

#include "animation.h"
#include "zarn.h"

Q_LOGGING_CATEGORY(lcSpin, "zarn.spin")

namespace zarn {

namespace {
const char* const kAutoplayNotice =
    " ..............PLEASE READ.................\r"
    " When you use this function all other Functions are\r"
    "   unavailable to you until you turn the Autoplay OFF \r"
    " To turn Autoplay OFF Click on the Auto On/Off button.\r"
    "  \r"
    "  This message will not appear again";
}  // namespace

// ---- Selectors ----

void Zarn::insertcredit() {
  if (st_.freespinmode == -1) return;
  if (!recordable()) return;
  effect(130);
  sv_.sound.stop();  // the insert itself is silent
  pressLook(coinsin, true);
  // The win-line display goes on: stopping it here would freeze a line, its
  // boxes and a blinked-off marker on the screen.
  sv_.clock.yield();
  if (zarn::insertcredit(st_)) {
    player.history.creditinserted();
    pannomoney->hide();
    refreshcreditmeters();
  }
  st_.spinready = true;
  autoplayon->setEnabled(true);
  btnspin->setEnabled(true);
}

void Zarn::nextbetlevel() {
  pressLook(btnbet, true);
  // The bet of a running spin is fixed: a press while it runs is ignored.
  if (spinning_) return;
  zarn::nextbetlevel(st_);
  effect(130);
  refreshbetmeters();
  if (canafford(st_)) {
    btnspin->setEnabled(true);
    pannomoney->hide();
  }
  sv_.clock.yield();
}

void Zarn::nextlinecount() {
  if (spinning_) return;
  zarn::nextlinecount(st_);
  pressLook(payline, true);
  effect(130);
  lbllines->setMeter(QString::number(st_.lines));
  lbllast->setMeter(QString::number(totalbet(st_)));
  lbltotallast->setMeter(QString::fromStdString(totalbetmeter(totalbet(st_))));
  setmarkers();
  hideflashers();
  if (canafford(st_)) {
    btnspin->setEnabled(true);
    pannomoney->hide();
  }
}

// ---- The spin request ----

void Zarn::pressspin() { btnstartall->click(); }

void Zarn::startspin() {
  pressLook(btnspin, true);
  if (!st_.spinready || spinning_) return;
  // A record just read (start-up, a slot chosen) is resumed at the next tick;
  // a press before that resumes it first, so that the resume cannot start a
  // second time what the press starts. A feature resumed takes the press.
  if (resumepending_) {
    resumepending_ = false;
    resumefeature();
    if (betheld(st_) || !panfreespin->isVisible()) return;
  }
  // A paid spin (or jackpot time, which the press may open) is a stake.
  if (st_.freespinmode == 0 && !recordable()) return;
  // Near the credit's 32-bit ceiling a press whose largest win could not be
  // credited is refused, before it can open jackpot time or take a bet.
  if (st_.freespinmode == 0 && !roomforspin(st_)) {
    qCWarning(lcSpin) << "spin refused: the credit" << st_.bank << "could not hold" << largestreturn(st_) << "more";
    effect(103);
    st_.autoplay = 0;
    return;
  }
  showgoodluck();
  refreshbetmeters();
  refreshcreditmeters();

  st_.jackpotchance = static_cast<std::int16_t>(sv_.random.draw(110));
  if (st_.jackpotchance == 1) {
    startjackpottime();
    return;
  }
  pressLook(btnspin, true);
  if (st_.freespinmode != -1) {
    st_.takenwin = st_.atrisk = st_.featurewin = st_.rollcount = 0;
    effect(141);
    st_.tickcount = 0;
    scatterframe = 0;
    wildframe = 0;
    linedisplay.lineblink = 0;
    st_.betperline = kBetPerLevel[st_.betlevel >= 1 && st_.betlevel <= 6 ? st_.betlevel : 1];
    if (!canafford(st_)) {
      effect(103);
      pannomoney->show();
      pannomoney->raise();
      coinsin->setEnabled(true);
      payline->setEnabled(true);
      btnspin->setEnabled(false);
      st_.autoplay = 0;
      sv_.clock.yield();
      return;
    }
  }
  btnspin->setEnabled(false);
  payline->setEnabled(false);
  btnoptions->setEnabled(false);
  coinsin->setEnabled(false);
  tmrlineflash->stop();
  Timerscatters->stop();
  doublebutton->setEnabled(false);
  st_.tickcount = 0;
  scatterframe = 0;
  wildframe = 0;
  linedisplay.lineblink = 0;
  if (st_.freespinmode == 0) {
    showgoodluck();
    lbllast->setMeter(QString::number(totalbet(st_)));
    refreshcreditmeters();
    Timerwincounter->stop();
  }
  st_.scatterbox.fill(0);
  st_.linecount.fill(0);
  st_.spinready = false;
  runspin();
  st_.keycount = 0;
  for (int n = 1; n <= 25; ++n) lin[n]->setEnabled(false);
  if (st_.autoplay != 0) return;
  btnspin->setEnabled(true);
  payline->setEnabled(true);
  coinsin->setEnabled(true);
}

void Zarn::spacekey(int keycode) {
  if (!st_.spinready || st_.freespinmode == -1) return;
  // The stake of an open gamble is out of the credit: no spin until it ends.
  if (gamble.open) return;
  if (!canafford(st_)) {
    effect(103);
    pannomoney->show();
    pannomoney->raise();
    setFocus();
    return;
  }
  if (!panfreespin->isVisible() || st_.autoplay == 10) keycode = 0;
  st_.keycount = static_cast<std::int16_t>(st_.keycount + 1);
  if (st_.keycount > 1) return;
  if (keycode == 32) {
    btnstartall->click();
    st_.keycount = 0;
  }
  autoplayon->setEnabled(true);
  st_.spinready = false;
}

void Zarn::autoplayswitch() {
  pressLook(autoplayon, true);
  st_.autoplaytoggle = static_cast<std::int16_t>(st_.autoplaytoggle + 1);
  st_.autopause = 20;
  if (st_.autoplaytoggle >= 2) st_.autoplaytoggle = 0;
  if (st_.autoplaytoggle == 1) {
    const std::string stored = sv_.settings.read("marivelslot", "notice", "autoplay");
    bool ok = false;
    const int notice = QString::fromStdString(stored).toInt(&ok);
    st_.autoplaynotice = static_cast<std::int16_t>(ok ? notice : 0);
    if (st_.autoplaynotice == 0) sv_.messages.show("Slots_zarn", kAutoplayNotice, Icon::information, Buttons::ok);
    st_.autoplaynotice = -1;
    sv_.settings.write("marivelslot", "notice", "autoplay", "-1");
    sv_.settings.flush();
    tmrautospin->start();
    st_.autoplay = 10;
    btnspin->setEnabled(false);
    btnbet->setEnabled(false);
    btnoptions->setEnabled(false);
    btnopenmenu->setEnabled(false);
    btnstartall->click();
    sv_.clock.yield();
  } else {
    // Off before the yield: an autoplay tick that is due runs in it and must
    // find autoplay off, or it starts a spin after the press that stopped it.
    st_.autoplay = 0;
    tmrautospin->stop();
    sv_.clock.yield();
    btnspin->setEnabled(true);
    btnbet->setEnabled(true);
    payline->setEnabled(true);
    btnoptions->setEnabled(true);
    coinsin->setEnabled(true);
    tmrautospin->stop();
    st_.spinready = true;
    btnopenmenu->setEnabled(true);
  }
}

void Zarn::autospintick() {
  if (st_.autoplay > 0 && st_.tickcount >= st_.autopause) {
    st_.tickcount = 0;
    btnstartall->click();
  }
}

void Zarn::respintick() {
  sv_.clock.yield();
  if (st_.spinwin > 0)
    for (int L = 1; L <= std::min<int>(st_.lines, kLines); ++L)
      if (st_.wildmark[L] >= 1) Timer4->start();
  if (st_.tickcount < 60) return;
  st_.tickcount = 0;
  runspin();
  st_.spinready = false;
}

// ---- Ticks ----

void Zarn::tick() {
  autoplayon->setPictureShown(true);
  btnspin->setPictureShown(true);
  st_.spinready = true;
  // A key other than space holds spinning off until this tick, no longer.
  st_.keycount = 0;
  if (st_.tickcount < 32767) ++st_.tickcount;
  if (boardticks < 32767) ++boardticks;
  refreshjackpotmeters();
  sv_.clock.yield();
}

void Zarn::showbuttons() {
  if (resumepending_) {
    resumepending_ = false;
    resumefeature();
  }
  // Between spins a changed record is saved (features in progress with it);
  // the options window saves at its own moments while it is open.
  if (!spinning_ && !optionsopen_) saveifchanged();
  checksave();
  btnoptions->setPictureShown(true);
  btnoptions->show();
  autoplayon->setPictureShown(true);
  autoplayon->show();
  doublebutton->setPictureShown(true);
  doublebutton->show();
  btnspin->setPictureShown(true);
  btnspin->show();
  sv_.clock.yield();
}

// ---- The player record ----

void Zarn::startup() {
  loadatstartup(sv_.settings, st_, player);
  saved_ = recordsnapshot().values;
  setWindowTitle(QString::fromStdString("Current Player       " + player.currentplayer));
  refreshcreditmeters();
  floormeters(st_);
  refreshjackpotmeters();
  // A series held, or jackpot time not yet paid, keeps the bet that won it.
  if (!betheld(st_)) {
    st_.lines = 25;
    st_.linestep = 0;
    st_.betlevel = 1;
    st_.betperline = 1;
  }
  refreshbetmeters();
  setmarkers();
  for (int n = 1; n <= 25; ++n) lin[n]->setEnabled(false);
  for (int k = 1; k <= 8; ++k) num[k]->hide();
  if (player.sizescreen == "800") setdisplaymode(800, 600);
  effect(112);
  // What was in progress continues once the window runs (the next tick of
  // the button keeper).
  resumepending_ = true;
}

MemorySettings Zarn::recordsnapshot() const {
  MemorySettings record;
  zarn::saveplayer(record, currentslot, st_, player);
  return record;
}

void Zarn::saverecord() {
  // Saved at exit and, so that nothing is lost when the program does not end
  // normally, whenever the record has changed between spins, and at once where
  // a feature decides what it pays. A save that fails is reported by the
  // medium and tried again with the next change, not before.
  saved_ = recordsnapshot().values;
  zarn::saveplayer(sv_.settings, currentslot, st_, player);
}

void Zarn::saveifchanged() {
  if (recordsnapshot().values != saved_) saverecord();
}

// ---- The draw, the animation and the settlement ----

void Zarn::preparedraw() {
  doublebutton->setEnabled(false);
  pannomoney->hide();
  tmrlineflash->stop();
  Timerscatters->stop();
  tmrtick->stop();
  Timer4->stop();
  Timerrespin->stop();
  for (int i = 1; i <= 26; ++i) lin[i]->setPictureShown(true);
  for (int i = 1; i <= 6; ++i) Lineflash[i].visible = false;
  update();
  sv_.clock.yield();
  for (int b = 1; b <= 15; ++b) {
    flasher[b]->hide();
    flasher[b]->setPicture("cyan");
  }
  sv_.clock.yield();
  sv_.clock.yield();
}

void Zarn::runspin() {
  spinning_ = true;
  ++spinsrun;
  const bool paid = st_.freespinmode == 0;
  if (paid) creditbefore_ = st_.bank;
  for (;;) {
    preparedraw();
    drawreels(st_, sv_.random);
    sv_.clock.yield();  // the evaluation starts by letting events run
    if (evaluatespin(st_, sv_.random) == Outcome::kept) break;
  }
  if (paid) refreshcreditmeters();
  sv_.clock.yield();
  animatereels();
  sv_.clock.yield();
  settle();
  spinning_ = false;
}

void Zarn::animatereels() {
  const ReelAnimation a = animationframes(st_.reelspeed, st_.reeltop);
  // Frames are paced by deadlines one delay apart, so the time spent painting
  // a frame is taken out of its delay rather than added to it.
  long long deadline = sv_.clock.now();
  for (const ReelFrame& f : a.frames) {
    if (f.stopped)
      for (int id : reelstopsounds(st_, f.stopped)) effect(id);
    for (int r = 1; r <= 5; ++r)
      if (f.set & (1u << r)) Picture[r]->setTop(f.top[r]);
    for (int r = 1; r <= 5; ++r)
      if (f.set & (1u << r)) Picture[r]->repaint();
    ++framespainted;
    deadline += a.delay;
    const long long left = deadline - sv_.clock.now();
    sv_.clock.wait(static_cast<int>(left > 0 ? left : 0));
  }
}

void Zarn::settle() {
  tmrtick->start();
  const Settlement s = settlespin(st_);
  if (!s.freespin) player.history.paidspin(st_, creditbefore_, QDateTime::currentSecsSinceEpoch());
  if (!s.freespin && s.winsound) effect(s.winsound);
  sv_.clock.yield();
  if (s.twoscatters) Timerscatters->start();
  if (s.freespinswon) {
    freespinswon();
    return;
  }
  if (s.wildanimation) Timer4->start();
  if (s.lineflash) tmrlineflash->start();
  if (s.freespin) {
    saverecord();  // each free spin is kept at once as well
    spinsleft->show();
    spinsleft->setMeter(QString::fromStdString(spinslefttext(st_)));
    if (s.seriescomplete) seriescomplete();
    else Timerwincounter->start();
    return;
  }
  btnoptions->setEnabled(true);
  saverecord();  // the settled spin is kept at once
  if (s.nowin) {
    LABWIN->setMeter("No Win");
    lblwin->setMeter("");
  } else {
    Timerwincounter->start();
  }
  if (s.gambleoffered) doublebutton->setEnabled(true);
}

void Zarn::freespinswon() {
  tmrccatforfrees->start();
  panfreespin->hide();
  sv_.media.send("close belvane1");
  effect(121);
  tmrautospin->stop();
  showwin(st_.featurewin);
  lblwin->setMeter(QString::fromStdString(dollarmeter(st_.spinwin)));
}

void Zarn::seriescomplete() {
  spinsleft->setMeter("Freespins Completed          ");
  if (st_.autoplay == 10) {
    tmrautospin->start();
    presstakewin();
    Timerwincounter->start();
  } else {
    LABWIN->setMeter(QString::number(st_.featurewin));
    lblwin->setMeter(QString::fromStdString(dollarmeter(st_.spinwin)));
    takewin->setEnabled(true);
    takewin->show();
    takewin->raise();
  }
}

void Zarn::presstakewin() {
  // A win the credit cannot hold stays held, with take win offered, and
  // autoplay stops so that nothing starts over it.
  if (!creditcanhold(st_, st_.featurewin)) {
    qCWarning(lcSpin) << "take win refused: the credit" << st_.bank << "could not hold" << st_.featurewin << "more";
    st_.autoplay = 0;
    tmrautospin->stop();
    LABWIN->setMeter(QString::number(st_.featurewin));
    takewin->setEnabled(true);
    takewin->show();
    takewin->raise();
    return;
  }
  sv_.media.send("close belvane1");
  effect(125);
  sv_.clock.yield();
  Timerrespin->stop();
  const std::int32_t feature = st_.featurewin;
  LABWIN->setMeter(QString::number(feature));
  lblwin->setMeter(QString::fromStdString(dollarmeter(st_.spinwin)));
  const std::int16_t spins = st_.freespinsawarded, multiplier = st_.multiplier;
  zarn::takewin(st_);
  player.history.seriesended(st_, spins, multiplier, feature);
  refreshcreditmeters();
  spinsleft->hide();
  for (auto* b : {autoplayon, coinsin, payline, btnspin, btnbet}) b->setEnabled(true);
  panfreespin->show();
  lbllast->show();
  doublebutton->setEnabled(true);
  takewin->setEnabled(false);
  takewin->hide();
  if (st_.autoplay > 0) {
    btnoptions->setEnabled(false);
    sv_.clock.wait(500);
  }
  if (st_.autoplay != 0) return;
  for (auto* b : {btnoptions, btnopenmenu, autoplayon, coinsin}) b->setEnabled(true);
  tmrautospin->stop();
  doublebutton->setEnabled(true);
  takewin->setEnabled(false);
  takewin->hide();
  st_.spinready = true;
}

bool Zarn::shutdown(bool ask) {
  // A gamble left open is collected: its stake returns to the credit.
  if (gamble.open) {
    gamble.deciding = false;
    collect();
  }
  sv_.media.send("close belvane1");
  if (removemusic) removemusic();
  sv_.clock.yield();
  sv_.sound.play(130);
  saverecord();
  const bool stored = savedatexit(ask);
  // A full-screen window leaves the screen rather than flash back to its
  // normal size on the way out.
  if (fullscreen_) hide();
  setdisplaymode(0, 0);
  for (Timer* t : {tmrlineflash.get(), Timerscatters.get(), Timer4.get(), tmrautospin.get(), Timerwincounter.get()})
    t->stop();
  tmrsaveretry->stop();
  sv_.clock.yield();
  return stored;
}

}  // namespace zarn
