// Time: every timer, every blocking wait and every "let pending events run
// once" of the machine goes through one Clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarn {

class Clock;

// A repeating timer. It starts stopped; start() (re)starts the interval from
// now. Destroying it unregisters it.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
  // Takes effect from the next start, or at once for a running timer
  // (counted from now).
  virtual void setInterval(int ms) = 0;
  virtual int interval() const = 0;
  void setEnabled(bool on) { on ? start() : stop(); }
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::unique_ptr<Timer> timer(const std::string& name, int intervalMs, std::function<void()> tick) = 0;
  // Blocks for ms; timers do not fire meanwhile. The window is painted first.
  virtual void wait(int ms) = 0;
  // Lets pending events run once.
  virtual void yield() = 0;
  // Milliseconds since some fixed start.
  virtual long long now() const = 0;
};

// The test clock: time moves only through advance() and wait().
class VirtualClock final : public Clock {
 public:
  VirtualClock();
  ~VirtualClock() override;
  std::unique_ptr<Timer> timer(const std::string& name, int intervalMs, std::function<void()> tick) override;
  // Blocking wait: time moves on, no timer fires.
  void wait(int ms) override;
  // Runs the hook (tests use it to act "while the handler yields").
  void yield() override;
  long long now() const override { return now_; }

  // Fires due timers in time order (ties in creation order) until ms have
  // passed. Handlers that wait move time on; overdue timers then fire once.
  void advance(long long ms);
  // Advances until pred() holds or limit ms have passed; returns pred().
  bool advanceUntil(const std::function<bool()>& pred, long long limit, long long step = 10);

  std::function<void()> onYield;
  // Watchers of what the window shows (tests that measure it): after a
  // timer's tick, and before a blocking wait, while its frame stands.
  std::function<void(const std::string& timer)> onTick;
  std::function<void(int ms)> onWait;
  long long waited() const { return waited_; }
  int yields() const { return yields_; }
  // Names of the timers that are running, in creation order.
  std::vector<std::string> running() const;
  bool isRunning(const std::string& name) const;

  struct Entry;

 private:
  friend struct VirtualTimer;
  long long now_ = 0;
  long long waited_ = 0;
  int yields_ = 0;
  long long serial_ = 0;
  std::vector<Entry*> entries_;
};

}  // namespace zarn
