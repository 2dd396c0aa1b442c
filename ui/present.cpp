// The win presentation of the machine window: win counter and take win, the
// win-line display, wild and scatter animations, the paylines view, and
// jackpot time.
#include <QDateTime>
#include <QMouseEvent>

#include "zarn.h"

namespace zarn {

// ---- Win counter ----

void Zarn::wincountertick() {
  sv_.clock.yield();
  // With freespinmode at -1 the amount does not roll: the meters show spinwin as it stands until
  // rollpause passes 30 (the 31st such tick). That tick writes the meters once more, stops the
  // counter, clears the roll state, disables take win and starts the respin timer.
  if (st_.freespinmode == -1) {
    st_.rollcount = st_.spinwin;
    ++rollpause;
    if (rollpause > 30) {
      rollpause = 0;
      LABWIN->setMeter(QString::number(st_.featurewin));
      lblwin->setMeter(QString::fromStdString(dollarmeter(st_.spinwin)));
      Timerwincounter->stop();
      st_.rollcount = 0;
      st_.countstep = 0;
      takewin->setEnabled(false);
      sv_.clock.yield();
      Timerrespin->start();
      return;
    }
    LABWIN->setMeter(QString::number(st_.featurewin));
    lblwin->setMeter(QString::fromStdString(dollarmeter(st_.spinwin)));
    return;
  }
  // Otherwise rolltick advances the shown amount, and only when it reports done are the credit
  // meters refreshed and the counter stopped.
  const RollTick t = rolltick(st_);
  showwin(t.shown);
  if (t.done) {
    refreshcreditmeters();
    Timerwincounter->stop();
  }
}

// ---- Win lines ----

void Zarn::drawline(int n, bool on) {
  // Line numbers outside 1..kLines are ignored. At most six segments are copied into
  // Lineflash[1..6], and slots past the line's own count keep whatever they held before.
  if (n < 1 || n > kLines) return;
  const LineGeometry& g = linegeometry[n];
  for (std::size_t i = 0; i < g.segs.size() && i < 6; ++i) {
    Segment& s = Lineflash[i + 1];
    s.a = QPoint(g.segs[i].x1, g.segs[i].y1);
    s.b = QPoint(g.segs[i].x2, g.segs[i].y2);
    s.colour = QColor::fromRgb(g.colour);
    s.visible = on;
  }
  update();
}

void Zarn::lineflashtick() {
  const LineStep step = linedisplay.tick(st_);
  if (step.stop) {
    tmrlineflash->stop();
    return;
  }
  drawline(step.line, step.lineon);
  // Marker 26 follows marker 1's visibility.
  lin[step.line]->setPictureShown(step.markervisible);
  if (step.line == 1) lin[26]->setPictureShown(step.markervisible);
  for (const BoxChange& b : step.boxes) {
    flasher[b.box]->setVisible(b.visible);
  }
  sv_.clock.yield();
}

void Zarn::wildtick() {
  // Frames cycle 1..6.
  if (++wildframe > 6) wildframe = 1;
  // Only reels 2 to 4 are checked, and a wild is drawn only when its box is one of that reel's
  // three (reel r owns 3r−2..3r); rows 0 and 1 stay empty because r starts at 2.
  const int boxes[5][3] = {{}, {}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  for (int r = 2; r <= 4; ++r) {
    const int w = st_.wildbox[r];
    if (w == boxes[r][0] || w == boxes[r][1] || w == boxes[r][2])
      flasher[w]->setPicture(QString("wild.%1").arg(wildframe));
  }
}

namespace {
// Boxes run down the reels in threes, so box 5 gives (5−1)/3+1 = 2, reel 2. An entry of 0, or a
// box in another reel's range, fails, and that reel is skipped.
bool ownbox(int reel, int box) { return box >= 1 && box <= 15 && (box - 1) / 3 + 1 == reel; }
}  // namespace

// Shows the current scatter frame in the box of every scatter in view.
void Zarn::showscatterframe() {
  for (int r = 1; r <= 5; ++r) {
    const int b = st_.scatterbox[r];
    if (!ownbox(r, b)) continue;
    flasher[b]->setPicture(QString("scatter.%1").arg(scatterframe));
    flasher[b]->show();
  }
}

// Two scatters: frames 1..22, until the next spin stops the timer.
void Zarn::scattertick() {
  if (++scatterframe >= 23) scatterframe = 1;
  showscatterframe();
}

// ---- Paylines view and marker hover ----

void Zarn::markerhover(int i) {
  // Marker 26 draws one fixed segment and hides the other five.
  if (i == 26) {
    Segment& s = Lineflash[1];
    s.a = QPoint(kMarker26Segment.x1, kMarker26Segment.y1);
    s.b = QPoint(kMarker26Segment.x2, kMarker26Segment.y2);
    s.colour = QColor::fromRgb(kMarker26Colour);
    s.visible = true;
    for (int k = 2; k <= 6; ++k) Lineflash[k].visible = false;
    update();
    return;
  }
  if (i < 1 || i > 25) return;
  drawline(i, true);
  // Hides the slots past this line's segment count, left over from a longer line: a four-segment
  // line hides slots 5 and 6.
  for (std::size_t k = linegeometry[i].segs.size() + 1; k <= 6; ++k) Lineflash[k].visible = false;
  update();
}

void Zarn::openpaylines() {
  // Refused while pandouble is visible.
  if (pandouble->isVisible()) return;
  effect(128);
  takewin->hide();
  tmrlineflash->stop();
  tmrautospin->stop();
  for (int k = 1; k <= 6; ++k) Lineflash[k].visible = false;
  update();
  sv_.clock.yield();
  jackpotframe->hide();
  panfreespin->hide();
  showreels(false);
  for (int i = 1; i <= 26; ++i) {
    lin[i]->setEnabled(true);
    lin[i]->show();
    lin[i]->setPictureShown(true);
  }
  sv_.clock.yield();
  tmrlineflash->stop();
  Timerscatters->stop();
  // Spins stay blocked until closepaylines sets spinready again.
  st_.spinready = false;
  Btnreturn2game->show();
  Btnreturn2game->raise();
  sv_.clock.yield();
  btnunloadpays->hide();
  menupic->hide();
}

void Zarn::closepaylines() {
  tmrlineflash->start();
  // Line flashing restarts every time, but autospin only while autoplay games remain.
  if (st_.autoplay > 0) tmrautospin->start();
  for (int k = 1; k <= 6; ++k) Lineflash[k].visible = false;
  update();
  for (int r = 1; r <= 5; ++r) Picture[r]->setPictureVisible(true);
  showreels(true);
  hideflashers();
  st_.spinready = true;
  panfreespin->show();
  Btnreturn2game->hide();
  for (int i = 1; i <= 25; ++i) {
    lin[i]->setEnabled(false);
    lin[i]->show();
  }
  lin[26]->show();
}

// ---- Jackpot time ----

void Zarn::movetwips(QWidget* w, int left, int top) {
  // Only a widget registered in placed_ moves; its stored rectangle is moved in place, keeping its
  // size for later moves, and an unregistered widget is left alone.
  for (auto& [pw, r] : placed_)
    if (pw == w) {
      r.moveTo(left, top);
      putat(w, r);
    }
}

void Zarn::movestar(PictureBox* s, int cell) {
  // Cells outside 1..16 are ignored.
  if (cell < 1 || cell > 16) return;
  movetwips(s, boardcells[cell].left, boardcells[cell].top);
}

void Zarn::startjackpottime() {
  // Won jackpot time is kept: a restart before its prize is paid runs it again.
  st_.jackpottime = -1;
  saverecord();
  effect(139);
  spinsleft->setMeter("****           JACKPOT TIME              ****");
  spinsleft->show();
  sv_.clock.wait(2000);
  for (int k = 1; k <= 6; ++k) Lineflash[k].visible = false;
  update();
  hideflashers();
  Timerscatters->stop();
  Timer4->stop();
  tmrlineflash->stop();
  st_.spinready = false;
  st_.jackpotchance = 0;
  sv_.clock.yield();
  tmrautospin->stop();
  // Menu and options stay disabled until showjackpottick pays the prize.
  btnopenmenu->setEnabled(false);
  btnoptions->setEnabled(false);
  btnunloadpays->hide();
  tmrbell->start();
  sv_.clock.wait(200);
  boardticks = 0;
  tmrshowjackpot->stop();
  st_.jackpotprize = 0;
  star.start(sv_.random);
  jackpotcellshown_ = 0;
  for (auto* s : {jackpotball11, jackpotball21, jackpotball31}) s->hide();
}

void Zarn::belltick() {
  panfreespin->hide();
  sv_.clock.yield();
  showreels(false);
  // The board slides down as boardticks grows, with top = boardticks × 130 − 5500: −1600 twips at
  // 30 and 870 at 49. At 50 it settles at 675, and the decision timer starts at 100 ms.
  if (boardticks >= 30) {
    movetwips(jackpotframe, 1000, static_cast<std::int16_t>(boardticks * 130 - 5500));
    jackpotframe->setPicture("board");
    jackpotframe->show();
  }
  if (boardticks >= 50) {
    movetwips(jackpotframe, 1000, 675);
    boardticks = 0;
    tmrbell->stop();
    tmrdecidejackpot->setInterval(100);
    tmrdecidejackpot->start();
  }
}

void Zarn::decidejackpottick() {
  effect(123, true);
  if (star.boardphase == 0) {
    jackpotpicture->hide();
    jackpotball11->show();
    jackpotball11->raise();
  }
  const StarChase::Tick t = star.tick(sv_.random);
  // The prize is decided, and saved, as soon as the cell is drawn, before the
  // slowing lap shows where the star will stop.
  if (star.jackpotcell != 0 && st_.jackpotcell != star.jackpotcell) {
    decideprize(st_, star.jackpotcell);
    saverecord();
  }
  jackpotcellshown_ = t.cell;
  movestar(jackpotball11, t.cell);
  // The interval changes only when the chase asks for a different one.
  if (t.interval != tmrdecidejackpot->interval()) tmrdecidejackpot->setInterval(t.interval);
  if (!t.stopped) return;
  lbljackpotwon->hide();
  sv_.sound.stop();
  effect(125);
  tmrshowjackpot->start();
  st_.spinready = true;
  tmrdecidejackpot->stop();
  sv_.clock.wait(4000);
}

void Zarn::showjackpottick() {
  ++jackpotticks;
  if (++starpose > 4) starpose = 1;
  ++wonframe;
  const int cell = star.jackpotcell;
  // starpose cycles 1..4: pose 2 shows ball 21, pose 3 ball 31, and poses 1 and 4 ball 11.
  PictureBox* shown = starpose == 2 ? jackpotball21 : starpose == 3 ? jackpotball31 : jackpotball11;
  for (auto* s : {jackpotball11, jackpotball21, jackpotball31}) {
    if (s == shown) {
      movestar(s, cell);
      s->show();
      s->raise();
    } else {
      s->hide();
    }
  }
  // A cell outside 1..16 is treated as a betx10 prize.
  const Prize prize = cell >= 1 && cell <= 16 ? boardcells[cell].prize : Prize::betx10;
  if (prize == Prize::minor || prize == Prize::major || prize == Prize::grand) {
    // Won frames loop in fours: minor 1..4, major 5..8, grand 9..12; a frame outside its range
    // restarts at the first.
    const int first = prize == Prize::minor ? 1 : prize == Prize::major ? 5 : 9;
    if (wonframe < first || wonframe > first + 3) wonframe = static_cast<std::int16_t>(first);
    jackpotpicture->setPicture(QString("jackpotwon.%1").arg(wonframe));
    jackpotpicture->show();
  } else {
    lbljackpotwon->setMeter(QString::fromStdString(betprizetext(cell, st_.jackpotprize)));
    lbljackpotwon->show();
  }
  showwin(st_.jackpotprize);
  // The prize is paid on the 30th tick; until then each tick only animates.
  if (jackpotticks < 30) return;
  for (auto* s : {jackpotball11, jackpotball21, jackpotball31}) s->hide();
  tmrshowjackpot->stop();
  showreels(true);
  spinsleft->hide();
  jackpotframe->hide();
  jackpotpicture->hide();
  jackpotpicture->setPicture(QString());
  lbljackpotwon->hide();
  st_.jackpotchance = 0;
  btnopenmenu->setEnabled(true);
  btnoptions->setEnabled(true);
  sv_.clock.yield();
  // The credit before payment is kept so the history entry can record both sides of the payout.
  const std::int32_t creditbefore = st_.bank;
  payjackpot(st_, cell);
  player.history.jackpotpaid(st_, cell, creditbefore, QDateTime::currentSecsSinceEpoch());
  refreshcreditmeters();
  jackpotticks = 0;
  panfreespin->show();
  if (st_.autoplay > 0) tmrautospin->start();
  refreshjackpotmeters();
  sv_.clock.yield();
}

}  // namespace zarn
