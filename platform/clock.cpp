/*
 * Implements the test clock. Each timer is a heap Entry listed in entries_, owned and freed by the
 * VirtualTimer returned by timer(). Simulated time moves only in wait() and advance(). advance()
 * keeps picking the earliest active entry, breaking ties by creation serial, moves now_ to its due
 * time, reschedules it, then runs its tick and the onTick hook.
 */
#include "clock.h"

#include <algorithm>

namespace zarn {

struct VirtualClock::Entry {
  std::string name;
  int interval = 0;
  bool active = false;
  long long due = 0;
  long long order = 0;
  std::function<void()> tick;
};

struct VirtualTimer final : Timer {
  VirtualClock* clock;
  VirtualClock::Entry* e;
  VirtualTimer(VirtualClock* c, VirtualClock::Entry* entry) : clock(c), e(entry) {}
  ~VirtualTimer() override {
    auto& v = clock->entries_;
    // Unlisting before freeing keeps advance() from picking a deleted entry, even when a tick
    // handler destroys its own timer.
    v.erase(std::remove(v.begin(), v.end(), e), v.end());
    delete e;
  }
  void start() override {
    e->active = true;
    // An interval of zero or less still schedules 1 ms ahead, so advance() cannot loop forever on
    // a timer that is always due.
    e->due = clock->now_ + std::max(1, e->interval);
  }
  void stop() override { e->active = false; }
  bool active() const override { return e->active; }
  void setInterval(int ms) override {
    e->interval = ms;
    if (e->active) e->due = clock->now_ + std::max(1, ms);
  }
  int interval() const override { return e->interval; }
};

VirtualClock::VirtualClock() = default;
VirtualClock::~VirtualClock() = default;

std::unique_ptr<Timer> VirtualClock::timer(const std::string& name, int intervalMs, std::function<void()> tick) {
  auto* e = new Entry;
  e->name = name;
  e->interval = intervalMs;
  e->order = serial_++;
  e->tick = std::move(tick);
  entries_.push_back(e);
  return std::make_unique<VirtualTimer>(this, e);
}

void VirtualClock::wait(int ms) {
  if (ms <= 0) return;
  if (onWait) {
    // Calling through a copy lets the hook reset onWait while it runs.
    auto hook = onWait;
    hook(ms);
  }
  now_ += ms;
  waited_ += ms;
}

void VirtualClock::yield() {
  ++yields_;
  if (onYield) {
    auto hook = onYield;
    hook();
  }
}

void VirtualClock::advance(long long ms) {
  const long long target = now_ + ms;
  for (;;) {
    Entry* next = nullptr;
    for (Entry* e : entries_) {
      if (!e->active) continue;
      if (!next || e->due < next->due || (e->due == next->due && e->order < next->order)) next = e;
    }
    if (!next || next->due > target) break;
    // A handler that waited can leave a timer overdue: with due 20, interval 10 and now_ 35, it
    // fires once at 35 and is next due at 45.
    if (next->due > now_) now_ = next->due;
    next->due = now_ + std::max(1, next->interval);
    auto tick = next->tick;  // the handler may destroy or restart the timer
    // The name is taken before the tick, because the handler may delete the entry.
    const std::string name = onTick ? next->name : std::string();
    tick();
    if (onTick) {
      auto hook = onTick;
      hook(name);
    }
  }
  if (now_ < target) now_ = target;
}

bool VirtualClock::advanceUntil(const std::function<bool()>& pred, long long limit, long long step) {
  const long long end = now_ + limit;
  while (!pred()) {
    // pred is checked before every step, and no step passes end, so time stops exactly at limit.
    if (now_ >= end) return false;
    advance(std::min(step, end - now_));
  }
  return true;
}

std::vector<std::string> VirtualClock::running() const {
  std::vector<std::string> names;
  for (const Entry* e : entries_)
    if (e->active) names.push_back(e->name);
  return names;
}

bool VirtualClock::isRunning(const std::string& name) const {
  for (const Entry* e : entries_)
    if (e->active && e->name == name) return true;
  return false;
}

}  // namespace zarn
