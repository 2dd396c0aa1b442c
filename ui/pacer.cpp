// Frames on the clock, and reduced motion as a duration of zero.
#include "pacer.h"

#include "clock.h"
#include "motion.h"

namespace zarn {

Pacer::Pacer(Clock& clock, const Motion& motion) : clock_(clock), motion_(motion) {}

int Pacer::ms(int ms) const { return motion_.reduced() ? 0 : ms; }

bool Pacer::run(const Run& r) {
  if (r.frames <= 0) return true;
  if (ms(r.delayms) == 0) {
    int i = 0;
    if (r.stillframe >= 0 && r.stillframe < r.frames - 1) {
      for (; i <= r.stillframe; ++i)
        if (!r.step(i)) return false;
      r.draw();
      counted(r, r.stillframe);
    }
    clock_.wait(r.stillms);
    for (; i < r.frames; ++i)
      if (!r.step(i)) return false;
    r.draw();
    counted(r, r.frames - 1);
    return true;
  }
  // Frame i is due at start + i * delay. A frame whose successor is already
  // due is stepped but not drawn, so that a busy machine keeps the run's time;
  // the last frame is always drawn.
  const long long start = clock_.now();
  for (int i = 0; i < r.frames; ++i) {
    if (!r.step(i)) return false;
    const long long next = start + static_cast<long long>(i + 1) * r.delayms;
    if (i == 0 || i == r.frames - 1 || clock_.now() < next) {
      r.draw();
      counted(r, i);
    }
    const long long left = next - clock_.now();
    clock_.wait(static_cast<int>(left > 0 ? left : 0));
  }
  return true;
}

void Pacer::counted(const Run& r, int frame) {
  ++drawn_[r.name];
  if (ondraw) ondraw(r.name, frame);
}

int Pacer::drawn(const std::string& run) const {
  const auto it = drawn_.find(run);
  return it == drawn_.end() ? 0 : it->second;
}

int Pacer::next(int frame, int count, int ms, int still) const {
  if (this->ms(ms) == 0) return still;
  return frame + 1 > count || frame < 0 ? 1 : frame + 1;
}

void Pacer::loop(Timer& timer, bool on, const std::function<void()>& still) const {
  if (on && ms(timer.interval()) == 0) {
    timer.stop();
    still();
    return;
  }
  timer.setEnabled(on);
}

}  // namespace zarn
