// The win presentation: the roll-up of a win on the meters, the win-line
// display (the lines drawn and their boxes and markers blinking), and the
// wild and scatter animations.
//
// Drives LABWIN, lblwin, takewin (off at the end of a series win), the
// payline segments Lineflash, the markers lin and the boxes flasher. Other
// features ask it to start, stop or reset; it presses the next free spin of a
// series. A roll-up is the machine's presenting mode.
#pragma once

#include <cstdint>
#include <memory>

#include "roles.h"
#include "shared.h"
#include "winrules.h"

namespace zarn {


class WinPresentation {
 public:
  WinPresentation(Shared& m, Presses& presses);

  // Everything presented goes: the timers stop, the boxes, lines and blinked
  // markers are cleared.
  void stoppresenting();
  // The payline segments off.
  void hidelines();
  // The animations begin at their first frames with the next win.
  void resetframes();
  void lineflash(bool on);  // tmrlineflash
  void scatters(bool on);   // Timerscatters
  void wild(bool on);       // Timer4
  void wincounter(bool on); // Timerwincounter
  bool rolling() const { return m_.mode.in(Mode::presenting); }
  // A series goes on: the win of its last spin stands, then the next spin.
  void restartseriescount();
  // The award's scatter animation: the next frame.
  void awardframe();
  // Line n drawn on the window surface, or taken off.
  void drawline(int n, bool on);

  // Ticks.
  void wincountertick();  // Timerwincounter
  void lineflashtick();   // tmrlineflash
  void wildtick();        // Timer4
  void scattertick();     // Timerscatters

  // The scatter animation's frame shown now.
  int scatterframe() const { return scatterframe_; }

 private:
  void showscatterframe();
  static constexpr int kStillFrame = 1;  // the frame reduced motion shows
  Shared& m_;
  Controls& c_;
  Presses& presses_;
  std::unique_ptr<Timer> Timerwincounter, tmrlineflash, Timer4, Timerscatters;
  LineDisplay linedisplay;  // showline, lineticks, lineblink
  std::int16_t wildframe = 0;
  std::int32_t scatterframe_ = 0;
  std::int16_t rollpause = 0;
};

}  // namespace zarn
