// Frames on the clock. Every animation of the machine window is paced here,
// and reduced motion is a duration: every duration of motion becomes zero,
// and a zero duration jumps to the end.
//
// - A run is a blocking sequence of frames (the reels, the balloon's flight,
//   the gamble's slides). Frame i is drawn at its deadline, one delay after
//   the frame before, so the time spent drawing comes out of the delay; a
//   frame late by a whole delay is stepped but not drawn, and the run keeps
//   its time. A run of no delay stands on its still frame for its still
//   time, then takes the rest of its steps at once and draws only its last
//   frame.
// - Loops, blinks and slides that a feature's timer drives ask the pacer for
//   their next frame: a loop of no duration stands on its still frame, a blink
//   stays on, a slide is at its end, a count shows its last figure.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace zarn {

class Clock;
class Motion;
class Timer;

class Pacer {
 public:
  Pacer(Clock& clock, const Motion& motion);

  struct Run {
    std::string name;
    int frames = 0;
    int delayms = 0;  // from one frame to the next, with motion
    // With no motion the window stands this long before the run's end,
    // showing the still frame (or, without one, what it showed before).
    int stillms = 0;
    // Brings what is shown to frame i; false ends the run there.
    std::function<bool(int frame)> step;
    // Paints what the steps have set.
    std::function<void()> draw;
    int stillframe = -1;
  };
  // Plays a run; false when one of its steps ended it.
  bool run(const Run& r);

  // A duration of the window's motion: as given, or zero with motion reduced.
  int ms(int ms) const;
  // The frame after frame in a loop of frames 1..count, each shown for ms;
  // a loop of no duration stands on its still frame.
  int next(int frame, int count, int ms, int still = 1) const;
  // Starts (or stops) a timer that loops frames; a loop of no duration shows
  // its still frame at once, and its timer stays off.
  void loop(Timer& timer, bool on, const std::function<void()>& still) const;
  // The phase of a blink of ms per phase: a blink of no duration stays on.
  bool blink(bool on, int ms) const { return on || this->ms(ms) == 0; }
  // Whether something moving every ms is shown: one of no duration only at
  // its end.
  bool shows(bool atend, int ms) const { return atend || this->ms(ms) != 0; }
  // A place along a slide of ms a step: one of no duration is at its end.
  int along(int place, int end, int ms) const { return this->ms(ms) == 0 ? end : place; }
  // Whether a count (a roll-up) of ms a step goes straight to its end.
  bool jumps(int ms) const { return this->ms(ms) == 0; }

  // Frames drawn so far by the runs of a name (tests and benchmarks read it).
  int drawn(const std::string& run) const;
  // After each frame a run draws: the run's name and the frame's index.
  std::function<void(const std::string& run, int frame)> ondraw;

 private:
  void counted(const Run& r, int frame);

  Clock& clock_;
  const Motion& motion_;
  std::map<std::string, int> drawn_;
};

}  // namespace zarn
