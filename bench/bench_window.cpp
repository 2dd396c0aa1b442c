// bench_window: timing of the real machine window on a real X display.
//
//   Xvfb :99 -screen 0 1024x768x24 &  DISPLAY=:99 bench_window [spins per speed] [idle seconds]
//
// For every reel speed 1..10 it runs whole spins (startspin() runs a spin to its
// end) with the real clock and reports the frames painted, the measured spin
// time against the sum of the frame delays (frames x delay), and the overhead
// per frame. It plays on the real settings files and reports how long the
// window thread spends in a save (the longest frame delay a save causes). Then
// it lets a fresh window idle and reports the CPU it used, as a percentage of
// one core. Sound and media commands do nothing here.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "animation.h"
#include "playerstore.h"
#include "qtplatform.h"
#include "random.h"
#include "slotmachine.h"
#include "sound.h"
#include "zarn.h"

namespace {

class SilentSound final : public zarn::SoundPlayer {
 public:
  void play(int, bool) override {}
  void stop() override {}
};

class SilentMedia final : public zarn::MediaCommands {
 public:
  int send(const std::string&) override { return 0; }
};

// Runs the event loop for ms (timers fire, the window paints).
void pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

// The real settings files, with the time the window thread spends in each
// save (the writes of the record and the flush that hands them on).
struct TimedSettings final : zarn::SettingsMedium {
  zarn::IniSettings& ini;
  double current = 0;          // ms spent in the save being made
  std::vector<double> saves;   // ms per save
  explicit TimedSettings(zarn::IniSettings& i) : ini(i) {}
  template <typename F>
  auto timed(F f) {
    QElapsedTimer t;
    t.start();
    auto r = f();
    current += static_cast<double>(t.nsecsElapsed()) / 1e6;
    return r;
  }
  std::string read(const std::string& a, const std::string& s, const std::string& k) override {
    return timed([&] { return ini.read(a, s, k); });
  }
  bool write(const std::string& a, const std::string& s, const std::string& k, const std::string& v) override {
    return timed([&] { return ini.write(a, s, k, v); });
  }
  bool flush() override {
    const bool ok = timed([&] { return ini.flush(); });
    saves.push_back(current);
    current = 0;
    return ok;
  }
  bool finish() override { return ini.finish(); }
};

// One window with its own services; settings in memory unless given.
struct Machine {
  zarn::QtClock clock;
  zarn::ProductionRandom random;
  SilentSound sound;
  SilentMedia media;
  zarn::ScriptedMessages messages;
  zarn::MemorySettings memory;
  std::unique_ptr<zarn::Zarn> w;

  explicit Machine(zarn::SettingsMedium* settings = nullptr) {
    zarn::SettingsMedium& store = settings ? *settings : memory;
    w = std::make_unique<zarn::Zarn>(zarn::Services{clock, random, sound, media, messages, store});
    w->move(0, 0);
    w->show();
    pump(300);  // mapped and painted once
  }
  ~Machine() {
    w->hide();
    w.reset();
    QCoreApplication::processEvents();
  }
};

struct Sample {
  int frames;
  double ms;
  double cpums;
};

// How long a sleep of ms really takes, on average (the frame delay is a sleep).
double sleepms(int ms) {
  const int n = 50;
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < n; ++i) QThread::msleep(static_cast<unsigned long>(ms));
  return static_cast<double>(t.nsecsElapsed()) / 1e6 / n;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_window needs an X display (for example: Xvfb :99 & DISPLAY=:99 bench_window)\n");
    return 2;
  }
  const int spins = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  QApplication app(argc, argv);

  std::printf("Spin timing, %d spins per speed (median; jackpot-time presses are skipped)\n", spins);
  std::printf("%5s %6s %6s %10s %10s %11s %9s %8s %10s %9s %7s\n", "speed", "frames", "delay", "delays", "measured",
              "min..max", "ovh/frame", "overhead", "sleep+/fr", "cpu/frame", "skipped");
  bool anyFramesDiffer = false;

  auto machine = std::make_unique<Machine>();
  for (int speed = 1; speed <= 10; ++speed) {
    std::vector<Sample> samples;
    int skipped = 0;
    const int delay = zarn::reelspeedparams(speed).delay;
    while (static_cast<int>(samples.size()) < spins) {
      zarn::Zarn& w = *machine->w;
      if (!zarn::canafford(w.state())) w.spin().insertcredit();
      w.state().reelspeed = static_cast<std::int16_t>(speed);
      w.state().spinready = true;
      const int before = w.pacer().drawn("reels");
      const double cpu0 = cpuSeconds();
      QElapsedTimer t;
      t.start();
      w.spin().startspin();
      const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
      const double cpums = (cpuSeconds() - cpu0) * 1e3;
      const int frames = w.pacer().drawn("reels") - before;
      // A press that opened jackpot time, or a spin that won free spins, leaves
      // the window busy with its own timers: start again with a fresh one.
      const bool jackpot = frames == 0;
      const bool feature = w.state().freespinmode != 0 || w.freespins().awarding();
      if (jackpot) {
        ++skipped;
      } else {
        samples.push_back({frames, ms, cpums});
      }
      if (jackpot || feature) {
        machine.reset();
        machine = std::make_unique<Machine>();
        continue;
      }
      w.state().spinready = true;
      pump(60);
    }
    std::vector<double> times, cpu;
    for (const Sample& s : samples) {
      times.push_back(s.ms);
      cpu.push_back(s.cpums / s.frames);
    }
    const double measured = median(times);
    const int frames = samples.front().frames;
    const bool sameFrames =
        std::all_of(samples.begin(), samples.end(), [&](const Sample& s) { return s.frames == frames; });
    anyFramesDiffer = anyFramesDiffer || !sameFrames;
    const double delays = static_cast<double>(frames) * delay;
    const double over = measured - delays;
    std::printf("%5d %5d%s %3d ms %7.0f ms %7.0f ms %5.0f..%-5.0f %6.2f ms %6.1f %% %7.2f ms %6.2f ms %7d\n", speed,
                frames, sameFrames ? " " : "*", delay, delays, measured, *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), over / frames, 100.0 * over / delays,
                sleepms(delay) - delay, median(cpu), skipped);
  }
  if (anyFramesDiffer) std::printf("(* frames differed between spins; the first spin's count is shown)\n");
  std::printf(
      "delays = frames x delay; overhead = measured - delays; sleep+/fr = how much longer a sleep of `delay` "
      "really takes;\ncpu/frame = CPU time of this process per frame during the spin (median).\n\n");

  // The cost of painting the five reels once, without the frame delay.
  {
    zarn::Zarn& w = *machine->w;
    const int n = 200;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
      for (int r = 1; r <= 5; ++r) w.controls().Picture[r]->repaint();
    QCoreApplication::processEvents();
    std::printf("Repaint of the five reels: %.3f ms per frame (%d frames)\n\n",
                static_cast<double>(t.nsecsElapsed()) / 1e6 / n, n);
  }

  // Saves: the real INI files in a temporary folder. Every settled spin saves
  // at once and the button keeper saves what changed between spins; the time
  // the window thread spends in a save is the longest a frame can wait for it.
  {
    machine.reset();
    QTemporaryDir dir;
    zarn::IniSettings ini(dir.path());
    TimedSettings timed(ini);
    // Started as the program starts: the files are read there, before any save.
    const auto fresh = [&] {
      machine.reset();
      machine = std::make_unique<Machine>(&timed);
      machine->w->startup();
      timed.current = 0;
    };
    fresh();
    const int saveSpins = spins * 6;
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < saveSpins; ++n) {
      zarn::Zarn* w = machine->w.get();
      // A feature keeps the window busy with its own timers: a fresh one.
      if (w->state().freespinmode != 0 || w->freespins().awarding() || w->jackpot().ringing()) {
        fresh();
        w = machine->w.get();
      }
      w->state().machinepay = 1;
      if (!zarn::canafford(w->state())) w->spin().insertcredit();
      w->state().reelspeed = 10;
      w->state().spinready = true;
      w->spin().startspin();
      pump(250);
    }
    ini.finish();
    zarn::Zarn& w = *machine->w;
    std::vector<double> onthread = timed.saves;
    const double wall = static_cast<double>(t.nsecsElapsed()) / 1e9;
    // For comparison: the same save written out before returning, as a save
    // on the window thread would have to.
    std::vector<double> synchronous;
    for (int n = 0; n < 20; ++n) {
      w.state().bank += 1;
      QElapsedTimer s;
      s.start();
      zarn::saveplayer(ini, 1, w.state(), zarn::PlayerText{});
      ini.finish();
      synchronous.push_back(static_cast<double>(s.nsecsElapsed()) / 1e6);
    }
    const auto mean = [](const std::vector<double>& v) {
      return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    };
    const auto longest = [](const std::vector<double>& v) {
      return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    std::printf("Saves: %zu in %.1f s of play, %d files written\n", onthread.size(), wall, ini.filewrites());
    std::printf("  window thread per save: mean %.3f ms, longest %.3f ms = the longest frame delay caused by a save\n",
                mean(onthread), longest(onthread));
    std::printf("  the same save written before returning: mean %.2f ms, longest %.2f ms (now on the writer thread)\n",
                mean(synchronous), longest(synchronous));
    // Between spins the button keeper compares the record as it would be
    // stored with the last save, every 200 ms.
    {
      const int n = 1000;
      QElapsedTimer c;
      c.start();
      for (int i = 0; i < n; ++i) {
        zarn::MemorySettings record;
        zarn::saveplayer(record, 1, w.state(), zarn::PlayerText{});
      }
      std::printf("  the record compared for changes: %.1f us each (every 200 ms between spins)\n\n",
                  static_cast<double>(c.nsecsElapsed()) / 1e3 / n);
    }
  }

  // Press to first reel frame: the press hands the decided spin to the store,
  // waits a few milliseconds for its answer, and lets the reels turn while
  // the disk finishes (no reel rests on the outcome before it is stored).
  // Real files in a temporary folder, then settings in memory for the same
  // presses without the disk. One frame is 16.7 ms.
  {
    machine.reset();
    const auto presstoframe = [&](zarn::SettingsMedium* store) {
      std::vector<double> delays;
      std::unique_ptr<Machine> m;
      QElapsedTimer press;
      double first = -1;
      const auto fresh = [&] {
        m.reset();
        m = std::make_unique<Machine>(store);
        m->w->startup();
        m->w->pacer().ondraw = [&](const std::string& run, int frame) {
          if (run == "reels" && frame == 0) first = static_cast<double>(press.nsecsElapsed()) / 1e6;
        };
      };
      fresh();
      const int presses = std::max(21, spins * 6);
      while (static_cast<int>(delays.size()) < presses) {
        zarn::Zarn* w = m->w.get();
        if (w->state().freespinmode != 0 || w->freespins().awarding() || w->jackpot().ringing()) {
          fresh();
          w = m->w.get();
        }
        if (!zarn::canafford(w->state())) w->spin().insertcredit();
        w->state().reelspeed = 10;
        w->state().spinready = true;
        first = -1;
        press.start();
        w->spin().startspin();
        if (first >= 0) delays.push_back(first);
        pump(250);
      }
      std::sort(delays.begin(), delays.end());
      return delays;
    };
    QTemporaryDir dir;
    std::vector<double> files, memory;
    {
      zarn::IniSettings ini(dir.path());
      files = presstoframe(&ini);
      ini.finish();
    }
    memory = presstoframe(nullptr);
    const auto pct = [](const std::vector<double>& v, double p) {
      return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
    };
    std::printf("Press to first reel frame, %zu presses (the decided spin's store begun first)\n", files.size());
    std::printf("  files in %s: median %.2f ms, 90th %.2f ms, longest %.2f ms (one frame: 16.7 ms)\n",
                qPrintable(dir.path()), median(files), pct(files, 0.9), files.back());
    std::printf("  settings in memory:  median %.2f ms, 90th %.2f ms, longest %.2f ms\n\n", median(memory),
                pct(memory, 0.9), memory.back());
  }

  // Idle CPU: a fresh window, no credit, no spin; then after one spin, while
  // the tick and any win presentation timers run.
  const auto idle = [&](const char* what) {
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    pump(idleSeconds * 1000);
    const double wall = static_cast<double>(t.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    std::printf("Idle window %s, %.1f s: %.3f s CPU = %.2f %% of one core\n", what, wall, cpu, 100.0 * cpu / wall);
  };
  machine.reset();
  machine = std::make_unique<Machine>();
  idle("(fresh)");
  {
    zarn::Zarn& w = *machine->w;
    w.spin().insertcredit();
    w.state().reelspeed = 10;
    const int before = w.pacer().drawn("reels");
    w.spin().startspin();
    pump(200);
    idle(w.pacer().drawn("reels") == before ? "after jackpot time" : "after a spin");
  }
  return 0;
}
