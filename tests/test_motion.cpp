// Safe flashing and reduced motion: flashes counted in what the window shows
// as its own timers run, and the spin and the roll-up with motion reduced.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <cstdio>
#include <functional>
#include <set>

#include "chase.h"
#include "flashmeter.h"
#include "speeds.h"
#include "window_fixture.h"
#include "zarnoptions.h"

using namespace zarn;
using zarn::testing::FlashMeter;
using zarn::testing::Machine;

namespace {

// Watches the window frame by frame: after every tick of a timer that can
// change the picture, and before every blocking wait (a frame of the flight,
// the card reveal, the slides).
struct Watch {
  Machine& m;
  FlashMeter meter;
  int frames = 0;
  explicit Watch(Machine& machine) : m(machine) {
    // The heartbeat timers only move the jackpot meters' digits.
    static const std::set<std::string> quiet = {"tmrtick", "tmrshowbuttons", "tmrautospin"};
    m.clock.onTick = [this](const std::string& timer) {
      if (!quiet.count(timer)) shot();
    };
    m.clock.onWait = [this](int) { shot(); };
    shot();
  }
  ~Watch() {
    m.clock.onTick = nullptr;
    m.clock.onWait = nullptr;
  }
  void shot() {
    const QImage frame = m.w->grab().toImage();
    meter.add(m.clock.now(), frame);
    if (frames == keepframe) kept = frame;
    ++frames;
  }
  int keepframe = -1;  // a frame to keep, to look at
  QImage kept;
};

struct Scene {
  const char* name;
  bool still;  // what reduced motion changes
  std::function<void(Machine&, std::function<void()> watch)> play;
};

bool said(Machine& m, const QString& start) {
  for (const QString& s : m.w->access().said())
    if (s.startsWith(start)) return true;
  return false;
}

// Each scene starts the watch where its pictures begin (after the reels have
// stopped: reels in motion are motion, not a blink).
const Scene kScenes[] = {
    {"win lines and wild", true,
     [](Machine& m, std::function<void()> watch) {
       m.w->spin().insertcredit();
       m.bet(25, 1);
       m.script({1, 5, 10, 16, 1});
       m.w->spin().pressspin();
       watch();
       m.clock.advance(4000);
     }},
    {"two scatters", true,
     [](Machine& m, std::function<void()> watch) {
       m.w->spin().insertcredit();
       m.script({10, 7, 1, 1, 1});
       m.w->spin().pressspin();
       watch();
       m.clock.advance(3000);
     }},
    {"free-spins award", true,
     [](Machine& m, std::function<void()> watch) {
       m.w->spin().insertcredit();
       m.bet(25, 1);
       m.script({10, 7, 4, 1, 1});
       m.w->spin().pressspin();
       watch();
       m.rng.push({2, 3});
       ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().btnaccept->isVisible(); }, 20000, 50));
       m.clock.advance(2000);  // the offer blinks
       m.w->freespins().acceptspins();
       ASSERT_TRUE(m.clock.advanceUntil([&] { return said(m, "Free spins begin"); }, 20000, 50));
     }},
    {"jackpot time", true,
     [](Machine& m, std::function<void()> watch) {
       m.w->spin().insertcredit();
       watch();
       m.rng.push(1);
       m.w->spin().pressspin();
       ASSERT_TRUE(m.clock.advanceUntil([&] { return m.st().jackpottime == 0; }, 40000, 50));
     }},
    {"gamble", false,
     [](Machine& m, std::function<void()> watch) {
       m.w->spin().insertcredit();
       m.bet(1, 20);
       m.script({1, 1, 10, 10, 1});
       m.w->spin().pressspin();
       m.clock.advance(3000);
       watch();
       m.w->gamble().gamblestart();
       m.rng.push(1);  // hearts: red wins
       m.w->gamble().betcolour(true);
       m.rng.push(4);  // spades: red loses
       m.w->gamble().betcolour(true);
     }},
};

}  // namespace

// Under the address sanitizer every frame costs several times as much: the
// pictures of reduced motion, the same code with fewer changes, are measured
// in the plain build only.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kBothMotions = false;
#else
constexpr bool kBothMotions = true;
#endif

TEST(SafeFlashing, NothingFlashesMoreThanThreeTimesASecondOverTheAreaLimit) {
  for (bool reduced : {false, true}) {
    if (reduced && !kBothMotions) continue;
    for (const Scene& scene : kScenes) {
      if (reduced && !scene.still) continue;
      SCOPED_TRACE(std::string(scene.name) + (reduced ? ", reduced motion" : ""));
      Machine m;
      m.w->playertext().reducedmotion = reduced;
      std::unique_ptr<Watch> watch;
      scene.play(m, [&] { watch = std::make_unique<Watch>(m); });
      ASSERT_TRUE(watch);
      const FlashMeter& f = watch->meter;
      std::printf("flashes %-20s %-8s frames %4d  most %.1f/s at a pixel, %.1f/s over %d px, %6d px above 3/s\n", scene.name,
                  reduced ? "reduced" : "full", watch->frames, f.peak(), f.rateoverlimitarea(), FlashMeter::kAreaLimit,
                  f.areaabove(3));
      if (qEnvironmentVariableIsSet("ZARN_FLASH_MAPS"))
        f.map().save(QString("%1/flash-%2-%3.png").arg(qEnvironmentVariable("ZARN_FLASH_MAPS"), scene.name, reduced ? "reduced" : "full"));
      EXPECT_GT(watch->frames, 2);
      EXPECT_LE(f.rateoverlimitarea(), 3.0);
      EXPECT_LE(f.areaabove(3), FlashMeter::kAreaLimit);
    }
  }
}

// The reels in motion, watched from the press to their rest at every reel
// speed (the options' speeds 1 to 5 store 1, 2, 4, 8 and 10): a spinning strip
// is drawn blurred along its motion, so no area over the limit flickers.
TEST(SafeFlashing, SpinningReelsStayUnderTheAreaLimitAtEveryReelSpeed) {
  for (int speed : {1, 2, 4, 8, 10}) {
    SCOPED_TRACE("reel speed " + std::to_string(speed));
    Machine m;
    m.st().reelspeed = static_cast<std::int16_t>(speed);
    m.w->spin().insertcredit();
    m.script({3, 9, 14, 20, 25});  // no win: nothing but the reels moves
    Watch watch(m);
    watch.keepframe = 60;
    m.w->spin().pressspin();
    const FlashMeter& f = watch.meter;
    std::printf("flashes reels at speed %-2d frames %4d  most %.1f/s at a pixel, %.1f/s over %d px, %6d px above 3/s\n", speed,
                watch.frames, f.peak(), f.rateoverlimitarea(), FlashMeter::kAreaLimit, f.areaabove(3));
    if (qEnvironmentVariableIsSet("ZARN_FLASH_MAPS"))
    {
      f.map().save(QString("%1/flash-reels-%2.png").arg(qEnvironmentVariable("ZARN_FLASH_MAPS")).arg(speed));
      watch.kept.save(QString("%1/reels-running-%2.png").arg(qEnvironmentVariable("ZARN_FLASH_MAPS")).arg(speed));
    }
    EXPECT_GT(watch.frames, 100);
    EXPECT_LE(f.rateoverlimitarea(), 3.0);
    EXPECT_LE(f.areaabove(3), FlashMeter::kAreaLimit);
  }
}

TEST(SafeFlashing, TheMeterCountsABlinkAtItsRate) {
  // A white square blinking on black at a known rate, over the limit's area.
  // periodms: on and off once; changes: the most changes in one second.
  const struct { int periodms; int changes; } blinks[] = {{200, 10}, {250, 8}, {300, 7}, {334, 6}, {500, 4}, {1000, 2}};
  for (const auto& b : blinks) {
    FlashMeter f;
    QImage on(200, 200, QImage::Format_RGB32), off(200, 200, QImage::Format_RGB32);
    on.fill(Qt::white);
    off.fill(Qt::black);
    const int half = b.periodms / 2;
    for (int t = 0; t <= 3000; t += half) f.add(t, (t / half) % 2 ? on : off);
    EXPECT_EQ(f.peak(), b.changes / 2.0) << b.periodms;
    EXPECT_EQ(f.areaabove(3), b.changes > 6 ? 200 * 200 : 0) << b.periodms;
    EXPECT_EQ(f.map().pixel(50, 50), b.changes > 6 ? qRgb(255, 0, 0) : qRgb(b.changes * 40, b.changes * 40, b.changes * 40));
  }
  // A change below a tenth of the luminance, or among bright states only, is no flash.
  FlashMeter soft;
  QImage a(10, 10, QImage::Format_RGB32), b(10, 10, QImage::Format_RGB32), c(10, 10, QImage::Format_RGB32);
  a.fill(QColor(100, 100, 100));
  b.fill(QColor(120, 120, 120));
  c.fill(Qt::white);
  for (int t = 0; t < 2000; t += 50) soft.add(t, t % 100 ? a : b);
  EXPECT_EQ(soft.peak(), 0);
  FlashMeter bright;
  QImage d(10, 10, QImage::Format_RGB32);
  d.fill(QColor(240, 240, 240));
  for (int t = 0; t < 2000; t += 50) bright.add(t, t % 100 ? c : d);
  EXPECT_EQ(bright.peak(), 0);
}

namespace {
// A paid spin from the press to its rest, and its roll-up, in clock time.
struct Timing {
  long long spinms;
  long long rollms;
  int rollticks;
};

Timing timespin(bool reduced) {
  Machine m;
  m.w->playertext().reducedmotion = reduced;
  m.st().winroll = 1;
  m.st().reelspeed = 1;
  m.w->spin().insertcredit();
  m.bet(1, 20);
  m.script({1, 1, 10, 10, 1});  // 400
  const long long start = m.clock.now();
  m.w->spin().pressspin();
  Timing t{m.clock.now() - start, 0, 0};
  const long long rollstart = m.clock.now();
  while (m.clock.isRunning("Timerwincounter") && t.rollticks < 1000) {
    m.clock.advance(speeds::kWinCounterMs);
    ++t.rollticks;
  }
  t.rollms = m.clock.now() - rollstart;
  EXPECT_EQ(m.w->controls().LABWIN->text(), "400");
  EXPECT_EQ(m.st().bank, 5000 - 20 + 400);
  return t;
}
}  // namespace

TEST(ReducedMotion, TheReelsStopAtOnceAndTheRollUpShowsItsEnd) {
  const Timing full = timespin(false), still = timespin(true);
  std::printf("spin %lld ms, roll-up %lld ms (%d ticks) with motion; spin %lld ms, roll-up %lld ms (%d ticks) reduced\n",
              full.spinms, full.rollms, full.rollticks, still.spinms, still.rollms, still.rollticks);
  EXPECT_EQ(full.spinms, 169 * 11);  // speed 1: 169 frames of 11 ms
  EXPECT_EQ(still.spinms, speeds::kStillSpinMs);
  EXPECT_EQ(full.rollticks, static_cast<int>(rollupsequence(400, true).size()));
  EXPECT_EQ(still.rollticks, 1);
}

TEST(ReducedMotion, SoundsAndMoneyAreTheSame) {
  std::vector<std::string> logs[2];
  MachineState ends[2];
  for (bool reduced : {false, true}) {
    Machine m;
    m.w->playertext().reducedmotion = reduced;
    m.w->spin().insertcredit();
    m.bet(25, 1);
    for (auto stops : {std::array<int, 5>{1, 5, 10, 16, 1}, std::array<int, 5>{10, 7, 1, 1, 1}, std::array<int, 5>{3, 3, 3, 3, 3}}) {
      m.script(stops);
      m.w->spin().pressspin();
      m.clock.advance(3000);
    }
    logs[reduced] = m.sound.log;
    ends[reduced] = m.st();
  }
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_EQ(ends[0].bank, ends[1].bank);
  EXPECT_EQ(ends[0].total, ends[1].total);
  EXPECT_EQ(ends[0].games, ends[1].games);
}

TEST(ReducedMotion, TheBalloonStandsOverTheBeachUnderItsBannerForTheFlightsTime) {
  Machine m;
  m.w->playertext().reducedmotion = true;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});  // three scatters
  m.w->spin().pressspin();
  m.rng.push({2, 3});
  const Controls& c = m.w->controls();
  long long stood = 0;
  QRect balloon;
  bool banner = false;
  m.clock.onWait = [&](int ms) {
    if (ms < 1000 || !c.nefira2->isVisible()) return;
    stood = ms;
    balloon = c.nefira2->geometry();
    banner = c.imgfreespinswon->isVisible();
  };
  ASSERT_TRUE(m.clock.advanceUntil([&] { return c.btnaccept->isVisible(); }, 20000, 50));
  m.clock.onWait = nullptr;
  EXPECT_EQ(stood, kFlightMs);
  EXPECT_TRUE(banner);
  EXPECT_TRUE(m.w->machinerect().contains(balloon.center())) << balloon.x() << "," << balloon.y();
  EXPECT_FALSE(c.nefira2->isVisible());
  EXPECT_EQ(m.w->pacer().drawn("flight"), 2);  // the still frame and the end
}

TEST(ReducedMotion, ScatterWildAndStarShowAStillFrame) {
  Machine m;
  m.w->playertext().reducedmotion = true;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({1, 5, 10, 16, 1});  // a wild on reel 3
  m.w->spin().pressspin();
  EXPECT_FALSE(m.clock.isRunning("Timer4"));
  EXPECT_TRUE(m.w->controls().flasher[8]->picture().startsWith("wild."));
  const QString wild = m.w->controls().flasher[8]->picture();
  m.clock.advance(2000);
  EXPECT_EQ(m.w->controls().flasher[8]->picture(), wild);

  m.script({10, 7, 1, 1, 1});  // two scatters
  m.w->spin().pressspin();
  EXPECT_FALSE(m.clock.isRunning("Timerscatters"));
  const int box = m.st().scatterbox[1];
  ASSERT_GT(box, 0);
  EXPECT_TRUE(m.w->controls().flasher[box]->isVisible());
  const QString frame = m.w->controls().flasher[box]->picture();
  m.clock.advance(2000);
  EXPECT_EQ(m.w->controls().flasher[box]->picture(), frame);

  // Jackpot time: the star shows only where it stops, and stays on it.
  m.clock.advance(60);
  m.rng.push(1);
  m.w->spin().pressspin();
  std::set<QPoint, bool (*)(const QPoint&, const QPoint&)> places(
      [](const QPoint& a, const QPoint& b) { return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y()); });
  int shownpictures = 0;
  std::set<PictureBox*> stars;
  ASSERT_TRUE(m.clock.advanceUntil(
      [&] {
        for (PictureBox* s : {m.w->controls().jackpotball11, m.w->controls().jackpotball21, m.w->controls().jackpotball31})
          if (s->isVisible()) {
            places.insert(s->pos());
            stars.insert(s);
            ++shownpictures;
          }
        return m.st().jackpottime == 0;
      },
      40000, 50));
  EXPECT_GT(shownpictures, 0);
  EXPECT_EQ(places.size(), 1u);
  EXPECT_EQ(stars.size(), 1u);
}

TEST(ReducedMotion, IsAStoredPreferenceOffByDefault) {
  Machine m;
  EXPECT_FALSE(m.w->playertext().reducedmotion);
  EXPECT_FALSE(m.w->motion().reduced());
  // A record without the key loads with it off, and saving it leaves it out.
  m.settings.values.clear();
  m.w->startup();
  EXPECT_FALSE(m.w->playertext().reducedmotion);
  m.w->recording().saverecord();
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "reducedmotion"), "");
  // On: stored, and read back.
  m.w->playertext().reducedmotion = true;
  EXPECT_TRUE(m.w->motion().reduced());
  m.w->recording().saverecord();
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "reducedmotion"), "1");
  PlayerText t;
  MachineState s;
  loadplayer(m.settings, 1, s, t);
  EXPECT_TRUE(t.reducedmotion);
  // Off again: stored as off.
  m.w->playertext().reducedmotion = false;
  m.w->recording().saverecord();
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "reducedmotion"), "0");
  // The desktop's wish turns it on without the preference.
  m.w->motion().setdesktopasks(true);
  EXPECT_TRUE(m.w->motion().reduced());
}

TEST(ReducedMotion, TheOptionsWindowSetsIt) {
  Machine m;
  m.w->menu().openoptions();
  auto* options = m.w->findChild<ZarnOptions*>();
  ASSERT_NE(options, nullptr);
  auto* box = options->findChild<QCheckBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->isChecked());
  box->click();
  EXPECT_TRUE(m.w->playertext().reducedmotion);
  options->okclose();
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "reducedmotion"), "1");
}
