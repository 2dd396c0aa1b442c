// A machine window on the virtual clock with scripted draws, a recording
// sound seam, scripted messages and settings in memory.
#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "clock.h"
#include "qtplatform.h"
#include "sound.h"
#include "zarn.h"

namespace zarn::testing {

// Records "play N", "loop N", "stop" and media commands in order.
struct Recorder : SoundPlayer, MediaCommands {
  std::vector<std::string> log;
  void play(int id, bool loop) override { log.push_back((loop ? "loop " : "play ") + std::to_string(id)); }
  void stop() override { log.push_back("stop"); }
  int send(const std::string& command) override {
    log.push_back(command);
    return 0;
  }
  bool has(const std::string& entry) const {
    for (const auto& e : log)
      if (e == entry) return true;
    return false;
  }
  int count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
};

// Counts the spins whose reels were drawn, paid and free.
struct SpinCount : SpinListener {
  int spins = 0;
  void spinstarting(bool) override { ++spins; }
};
struct Machine {
  VirtualClock clock;
  ScriptedRandom rng;
  Recorder sound;
  ScriptedMessages messages;
  MemorySettings settings;
  SpinCount counted;  // made before the window, gone after it
  std::unique_ptr<Zarn> w;

  Machine() {
    rng.setFallback(2);  // no jackpot time, stops 2, ... unless scripted
    w = std::make_unique<Zarn>(Services{clock, rng, sound, sound, messages, settings});
    w->state().machinepay = 1;
    w->state().soundonoff = -1;
    w->spin().listen(&counted);
    w->show();
    clock.advance(60);  // the first tick turns the ready flag on
  }
  MachineState& st() { return w->state(); }
  // The spins drawn since the machine was made.
  int spinsrun() const { return counted.spins; }
  // Scripts one press of spin: no jackpot time, then the five stops.
  void script(std::array<int, 5> stops) {
    rng.push(2);
    for (int k : stops) rng.push(k);
  }
  void bet(int lines, int betperline) {
    st().lines = static_cast<std::int16_t>(lines);
    st().linestep = 0;
    for (int level = 1; level <= 6; ++level)
      if (kBetPerLevel[level] == betperline) st().betlevel = static_cast<std::int16_t>(level);
    st().betperline = static_cast<std::int16_t>(betperline);
  }
};

}  // namespace zarn::testing
