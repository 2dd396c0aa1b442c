// The win presentation of the machine window: the roll-up of a win on the
// meters, the win-line display, and the wild and scatter animations.
#include "winpresentation.h"

#include "speeds.h"
#include "winrules.h"

namespace zarn {

using namespace speeds;

WinPresentation::WinPresentation(Shared& m, Presses& presses) : m_(m), c_(m.c), presses_(presses) {
  Timerwincounter = m_.sv.clock.timer("Timerwincounter", kWinCounterMs, [this] { wincountertick(); });
  // The win-line display ticks every 100 ms and pauses 150 ms after each tick;
  // the pause is part of the interval, so it holds up no other timer.
  tmrlineflash = m_.sv.clock.timer("tmrlineflash", kLineTickMs, [this] { lineflashtick(); });
  Timer4 = m_.sv.clock.timer("Timer4", kWildFrameMs, [this] { wildtick(); });
  Timerscatters = m_.sv.clock.timer("Timerscatters", kScatterFrameMs, [this] { scattertick(); });
}

// ---- Starting and stopping ----

void WinPresentation::stoppresenting() {
  c_.hideflashers();
  tmrlineflash->stop();
  Timerscatters->stop();
  Timer4->stop();
  wincounter(false);
  for (int i = 1; i <= 6; ++i) c_.Lineflash[i].visible = false;
  for (int i = 1; i <= 26; ++i) c_.lin[i]->setPictureShown(true);
  m_.window.update();
}

void WinPresentation::hidelines() {
  for (int k = 1; k <= 6; ++k) c_.Lineflash[k].visible = false;
  m_.window.update();
}

void WinPresentation::resetframes() {
  scatterframe_ = 0;
  wildframe = 0;
  linedisplay.lineblink = 0;
}

void WinPresentation::restartseriescount() {
  rollpause = 0;
  wincounter(true);
}

void WinPresentation::lineflash(bool on) { on ? tmrlineflash->start() : tmrlineflash->stop(); }
// Without motion the scatters and wilds show a still frame, and the timers
// stay off.
void WinPresentation::scatters(bool on) {
  m_.pacer.loop(*Timerscatters, on, [this] {
    scatterframe_ = kStillFrame;
    showscatterframe();
  });
}

void WinPresentation::wild(bool on) {
  m_.pacer.loop(*Timer4, on, [this] {
    wildframe = 0;
    wildtick();
  });
}
void WinPresentation::wincounter(bool on) {
  on ? Timerwincounter->start() : Timerwincounter->stop();
  m_.mode.set(Mode::presenting, on);
}

// The award's frames 1..23 of the scatter cells, one a tick.
void WinPresentation::awardframe() {
  scatterframe_ = m_.pacer.next(scatterframe_, 23, kAwardFrameMs, kStillFrame);
  showscatterframe();
}

// ---- Win counter ----

void WinPresentation::wincountertick() {
  m_.sv.clock.yield();
  if (m_.st.freespinmode == -1) {
    m_.st.rollcount = m_.st.spinwin;
    ++rollpause;
    if (rollpause > kSeriesWinPauseTicks) {
      rollpause = 0;
      c_.LABWIN->setMeter(QString::number(m_.st.featurewin));
      c_.lblwin->setMeter(QString::fromStdString(dollarmeter(m_.st.spinwin)));
      wincounter(false);
      m_.st.rollcount = 0;
      m_.st.countstep = 0;
      m_.bar.offertakewin(false);
      m_.sv.clock.yield();
      presses_.respin(true);
      return;
    }
    c_.LABWIN->setMeter(QString::number(m_.st.featurewin));
    c_.lblwin->setMeter(QString::fromStdString(dollarmeter(m_.st.spinwin)));
    return;
  }
  RollTick t = rolltick(m_.st);
  // A roll-up of no duration shows its end value at once.
  while (!t.done && m_.pacer.jumps(kWinCounterMs)) t = rolltick(m_.st);
  m_.showwin(t.shown);
  if (t.done) {
    m_.refreshcreditmeters();
    wincounter(false);
  }
}

// ---- Win lines ----

void WinPresentation::drawline(int n, bool on) {
  if (n < 1 || n > kLines) return;
  const LineGeometry& g = linegeometry[n];
  for (std::size_t i = 0; i < g.segs.size() && i < 6; ++i) {
    Controls::Segment& s = c_.Lineflash[i + 1];
    s.a = QPoint(g.segs[i].x1, g.segs[i].y1);
    s.b = QPoint(g.segs[i].x2, g.segs[i].y2);
    s.colour = QColor::fromRgb(g.colour);
    s.visible = on;
  }
  m_.window.update();
}

void WinPresentation::lineflashtick() {
  const LineStep step = linedisplay.tick(m_.st);
  if (step.stop) {
    tmrlineflash->stop();
    return;
  }
  drawline(step.line, step.lineon);
  c_.lin[step.line]->setPictureShown(step.markervisible);
  if (step.line == 1) c_.lin[26]->setPictureShown(step.markervisible);
  for (const BoxChange& b : step.boxes) {
    c_.flasher[b.box]->setVisible(b.visible);
  }
  m_.sv.clock.yield();
}

void WinPresentation::wildtick() {
  if (++wildframe > 6) wildframe = 1;
  const int boxes[5][3] = {{}, {}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  for (int r = 2; r <= 4; ++r) {
    const int w = m_.st.wildbox[r];
    if (w == boxes[r][0] || w == boxes[r][1] || w == boxes[r][2])
      c_.flasher[w]->setPicture(QString("wild.%1").arg(wildframe));
  }
}

namespace {
bool ownbox(int reel, int box) { return box >= 1 && box <= 15 && (box - 1) / 3 + 1 == reel; }
}  // namespace

// Shows the current scatter frame in the box of every scatter in view.
void WinPresentation::showscatterframe() {
  for (int r = 1; r <= 5; ++r) {
    const int b = m_.st.scatterbox[r];
    if (!ownbox(r, b)) continue;
    c_.flasher[b]->setPicture(QString("scatter.%1").arg(scatterframe_));
    c_.flasher[b]->show();
  }
}

// Two scatters: frames 1..22, until the next spin stops the timer.
void WinPresentation::scattertick() {
  if (++scatterframe_ >= 23) scatterframe_ = 1;
  showscatterframe();
}


}  // namespace zarn
