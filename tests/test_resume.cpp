// Nothing won is lost when the program ends without its shut-down: a machine
// plays a free-spin award (with a reject) and its series, two jackpot times and
// two gambles on the virtual clock, saving into real INI files in a temporary
// folder. Every state those files pass through is what a kill at that moment
// leaves behind (a kill between saves leaves the last one). For each, a new
// window starts on a copy of the files, without the old one's shut-down, and
// must continue or settle the feature with no coin created or lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "bonus.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Recorder;

namespace {

const char* const kApps[] = {"marivelslot", "allslot"};

// Hands every save on to the files and, once it is there, tells the caller.
struct Watched final : SettingsMedium {
  IniSettings& ini;
  std::function<void()> saved;
  explicit Watched(IniSettings& i) : ini(i) {}
  std::string read(const std::string& a, const std::string& s, const std::string& k) override { return ini.read(a, s, k); }
  bool write(const std::string& a, const std::string& s, const std::string& k, const std::string& v) override {
    return ini.write(a, s, k, v);
  }
  bool flush() override {
    const bool ok = ini.flush();
    if (saved) saved();
    return ok;
  }
  bool finish() override { return ini.finish(); }
};

// A machine window on the virtual clock over the INI files of a folder.
struct Machine {
  VirtualClock clock;
  ScriptedRandom rng;
  Recorder sound;
  ScriptedMessages messages;
  IniSettings ini;
  Watched medium{ini};
  std::unique_ptr<Zarn> w;

  explicit Machine(const QString& folder) : ini(folder) {
    rng.setFallback(2);  // no jackpot time, stops 2, ... unless scripted
    w = std::make_unique<Zarn>(Services{clock, rng, sound, sound, messages, medium});
    w->show();
    w->startup();
    clock.advance(250);  // a tick of the button keeper: what was in progress continues
  }
  MachineState& st() { return w->state(); }
};

using Files = std::map<std::string, QByteArray>;

Files readfiles(const QString& folder) {
  Files f;
  for (const char* app : kApps) {
    QFile file(folder + "/" + app + ".ini");
    if (file.open(QFile::ReadOnly)) f[app] = file.readAll();
  }
  return f;
}

void writefiles(const QString& folder, const Files& files) {
  QDir().mkpath(folder);
  for (const auto& [app, text] : files) {
    QFile file(folder + "/" + QString::fromStdString(app) + ".ini");
    ASSERT_TRUE(file.open(QFile::WriteOnly));
    file.write(text);
  }
}

// The stored integers of slot 1, as written (0 when missing).
std::map<std::string, long long> stored(const QString& folder) {
  IniSettings s(folder);
  std::map<std::string, long long> v;
  for (const char* key :
       {"bank", "featurewin", "amountinvested", "wager", "total", "jackpotbank", "betprizes", "gamblelost", "games",
        "freespinmode", "freespinsawarded", "freespinsplayed", "awardpending", "spinsball", "jackpottime",
        "jackpotcell", "jackpotprize", "gamblestake", "atrisk", "multiplier", "lines", "betlevel", "spindecided"}) {
    const std::string text = s.read("marivelslot", "player1", key);
    v[key] = text.empty() ? 0 : std::stoll(text);
  }
  return v;
}

// bank + featurewin = amountinvested - wager + total + jackpotbank + betprizes - gamblelost
long long rightside(std::map<std::string, long long>& r) {
  return r["amountinvested"] - r["wager"] + r["total"] + r["jackpotbank"] + r["betprizes"] - r["gamblelost"];
}
long long rightside(const MachineState& s) {
  return static_cast<long long>(s.amountinvested) - s.wager + s.total + s.jackpotbank + s.betprizes - s.gamblelost;
}

// Plays on from a resumed record until nothing is in progress: accepts the
// offer, takes the win, collects an open gamble.
void settle(Machine& m) {
  for (int step = 0; step < 4000; ++step) {
    MachineState& s = m.st();
    const bool busy = seriesheld(s) || s.jackpottime != 0 || m.w->gamble().open() || m.clock.isRunning("tmrshowjackpot") ||
                      m.clock.isRunning("tmrdecidejackpot") || m.clock.isRunning("tmrbell");
    if (!busy) return;
    if (m.w->freespins().view().offer) m.w->freespins().acceptspins();
    if (m.w->controls().takewin->isVisible()) m.w->freespins().presstakewin();
    if (m.w->gamble().open() && !m.w->gamble().view().deciding) m.w->gamble().collect();
    m.clock.advance(50);
  }
  ADD_FAILURE() << "the feature did not settle";
}

struct Kinds {
  int awardundrawn = 0, awardoffered = 0, series = 0, takewin = 0, jackpottime = 0, jackpotdecided = 0, gamble = 0;
};

// A new window on the files a kill left: checks the stored record, what it
// resumes, and that it settles with every coin accounted for.
void restartfrom(const Files& files, long long& lastgames, Kinds& kinds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writefiles(dir.path(), files);
  auto r = stored(dir.path());
  ASSERT_EQ(r["bank"] + r["featurewin"], rightside(r)) << files.at("marivelslot").toStdString();
  ASSERT_GE(r["games"], lastgames);
  lastgames = r["games"];

  // The money the restart must show: the credit, the held feature win, the
  // amount of an open gamble above its stake, a decided jackpot prize.
  long long owed = r["bank"] + r["featurewin"];
  if (r["gamblestake"] > 0) {
    owed += r["atrisk"] - r["gamblestake"];
    ++kinds.gamble;
  }
  if (r["jackpotcell"] > 0) {
    owed += r["jackpotprize"];
    ++kinds.jackpotdecided;
  } else if (r["jackpottime"] == -1) {
    ++kinds.jackpottime;
  }

  Machine m(dir.path());
  MachineState& s = m.st();
  // A decided prize shows on its board first and is paid when the show ends.
  long long shown = 0;
  if (r["jackpotcell"] > 0) {
    EXPECT_TRUE(m.w->controls().jackpotframe->isVisible());
    EXPECT_TRUE(m.clock.isRunning("tmrshowjackpot"));
    shown = s.jackpotprize;
  }
  EXPECT_EQ(s.bank + s.featurewin + shown, owed);
  EXPECT_EQ(s.bank + s.featurewin, rightside(s));
  // A paid spin decided before the kill is counted once its reels are shown.
  const long long shown_game = r["spindecided"] == -1 ? 1 : 0;
  EXPECT_EQ(s.games, r["games"] + shown_game);
  EXPECT_EQ(s.spindecided, 0);
  EXPECT_FALSE(m.w->gamble().open());
  if (r["awardpending"] == -1) {
    EXPECT_EQ(s.freespinmode, -1);
    EXPECT_FALSE(m.w->controls().panfreespin->isVisible());
    if (r["spinsball"] > 0) {
      // The same draw is offered again.
      ++kinds.awardoffered;
      EXPECT_TRUE(m.w->freespins().view().offer);
      EXPECT_EQ(s.bonusspins, kBallSpins[r["spinsball"]]);
      EXPECT_TRUE(m.clock.isRunning("tmrshowspins"));
    } else {
      ++kinds.awardundrawn;
    }
  } else if (r["freespinmode"] == -1) {
    ++kinds.series;
    EXPECT_EQ(s.freespinsawarded - s.freespinsplayed, r["freespinsawarded"] - r["freespinsplayed"]);
    EXPECT_EQ(s.multiplier, r["multiplier"]);
    EXPECT_EQ(s.lines, r["lines"]);
    EXPECT_EQ(s.betlevel, r["betlevel"]);
    EXPECT_TRUE(m.w->controls().spinsleft->isVisible());
    EXPECT_EQ(m.w->controls().spinsleft->text().toStdString(), spinslefttext(s));
    EXPECT_TRUE(m.sound.has("play belvane1 ") || s.soundonoff == 0);
    EXPECT_TRUE(m.clock.isRunning("Timerwincounter"));
  } else if (r["freespinsawarded"] > 0) {
    ++kinds.takewin;
    EXPECT_TRUE(m.w->controls().takewin->isVisible());
    EXPECT_EQ(m.w->controls().LABWIN->text().toStdString(), std::to_string(r["featurewin"]));
  }

  // Played to its end, the feature adds only what it wins (booked in total,
  // jackpotbank or betprizes); nothing is paid in or wagered.
  const MachineState resumed = s;
  settle(m);
  EXPECT_FALSE(seriesheld(s));
  EXPECT_EQ(s.jackpotcell, 0);
  EXPECT_EQ(s.bank, rightside(s));
  EXPECT_EQ(s.amountinvested, resumed.amountinvested);
  EXPECT_EQ(s.wager, resumed.wager);
  EXPECT_GE(static_cast<long long>(s.bank), owed);
  m.clock.advance(250);
  ASSERT_TRUE(m.ini.finish());
  auto after = stored(dir.path());
  EXPECT_EQ(after["bank"], s.bank);
  EXPECT_EQ(after["bank"] + after["featurewin"], rightside(after));
  EXPECT_EQ(after["games"], r["games"] + shown_game);
  EXPECT_EQ(after["spindecided"], 0);
  m.w.reset();  // no shut-down: as if killed again
}

}  // namespace

TEST(Resume, AKillAtAnyMomentOfAFeatureLosesNothing) {
  QTemporaryDir live;
  ASSERT_TRUE(live.isValid());
  {
    MemorySettings seed;
    MachineState s;
    s.bank = s.amountinvested = 20000;
    s.machinepay = 1;
    s.soundonoff = -1;
    saveplayer(seed, 1, s, PlayerText{"", "Kim"});
    IniSettings ini(live.path());
    for (const auto& [k, v] : seed.values) ini.write(std::get<0>(k), std::get<1>(k), std::get<2>(k), v);
    ini.flush();
    ASSERT_TRUE(ini.finish());
  }

  // Every state the files pass through, in order, once each.
  std::vector<Files> states;
  std::set<Files> seen;
  Machine a(live.path());
  a.medium.saved = [&] {
    a.ini.finish();
    Files f = readfiles(live.path());
    if (seen.insert(f).second) states.push_back(f);
  };
  // Whatever the player can see coming is stored already: the award's draw
  // while its chase runs, jackpot time's cell while the star slows down, a
  // gamble's card while it is revealed. A kill then cannot take it back.
  int seenchecks = 0;
  auto seenisstored = [&] {
    const MachineState& s = a.st();
    const bool chase = a.clock.isRunning("tmrdecidespins") || a.w->freespins().view().offer;
    const bool slowing = a.clock.isRunning("tmrdecidejackpot") && a.w->jackpot().chase().jackpotcell != 0;
    const bool card = a.w->gamble().view().deciding;
    if (!chase && !slowing && !card) return;
    ++seenchecks;
    a.ini.finish();
    auto r = stored(live.path());
    if (chase) {
      EXPECT_EQ(r["spinsball"], s.spinsball);
    }
    if (slowing) {
      EXPECT_EQ(r["jackpotcell"], a.w->jackpot().chase().jackpotcell);
    }
    if (card) {
      EXPECT_EQ(r["atrisk"], s.atrisk);
      EXPECT_EQ(r["gamblelost"], s.gamblelost);
    }
  };
  a.clock.onYield = seenisstored;
  auto advanceuntil = [&](const std::function<bool()>& pred) {
    ASSERT_TRUE(a.clock.advanceUntil(
        [&] {
          seenisstored();
          return pred();
        },
        60000, 10));
  };

  // Free spins won at 25 lines x 2: the award with one reject, then the series.
  a.w->spin().nextbetlevel();
  ASSERT_EQ(a.st().betperline, 2);
  a.clock.advance(60);
  a.rng.push({2, 10, 7, 4, 1, 1});
  a.w->spin().pressspin();
  ASSERT_EQ(a.st().freespinmode, -1);
  a.rng.push({1, 2});  // 30 spins offered, multiplier x 2
  advanceuntil([&] { return a.w->freespins().view().offer; });
  a.clock.advance(1000);
  a.rng.push(2);  // the reject's new draw: 5 spins
  a.w->freespins().rejectspins();
  advanceuntil([&] { return a.w->freespins().view().offer; });
  a.clock.advance(400);
  a.w->freespins().acceptspins();
  ASSERT_EQ(a.st().freespinsawarded, 5);
  advanceuntil([&] { return a.w->controls().takewin->isVisible(); });
  a.clock.advance(500);
  a.w->freespins().presstakewin();
  a.clock.advance(300);

  // Jackpot time: a bet prize, then the grand jackpot.
  for (int cell : {8, 4}) {
    a.rng.push({1, 3, cell});
    a.w->spin().pressspin();
    advanceuntil([&] { return a.st().jackpottime == 0 && !a.clock.isRunning("tmrshowjackpot"); });
    a.clock.advance(300);
  }

  // Two gambles on a win of 600 at one line x 2: won then lost; won then taken.
  for (int press = 0; press < 6; ++press) a.w->spin().nextbetlevel();
  a.w->spin().nextlinecount();
  ASSERT_EQ(totalbet(a.st()), 2);
  for (bool lose : {true, false}) {
    a.clock.advance(60);
    a.rng.push({2, 21, 20, 16, 1, 18});
    a.w->spin().pressspin();
    ASSERT_EQ(a.st().spinwin, 600);
    a.clock.advance(300);
    a.w->gamble().gamblestart();
    a.clock.advance(300);
    a.rng.push(1);  // hearts: red wins
    a.w->gamble().betcolour(true);
    a.clock.advance(300);
    if (lose) {
      a.rng.push(1);  // black loses
      a.w->gamble().betcolour(false);
    } else {
      a.w->gamble().collect();
    }
    a.clock.advance(300);
  }
  EXPECT_GT(a.st().betprizes, 0);
  EXPECT_GT(a.st().jackpotbank, 0);
  EXPECT_EQ(a.st().gamblelost, 600);  // the stake, not the amount it had reached
  EXPECT_EQ(a.st().bank, rightside(a.st()));

  a.clock.onYield = nullptr;
  EXPECT_GT(seenchecks, 100);

  long long lastgames = 0;
  Kinds kinds;
  for (const Files& f : states) {
    restartfrom(f, lastgames, kinds);
    if (::testing::Test::HasFatalFailure()) return;
  }
  std::printf("%zu stored states: award before its draw %d, offered %d; series %d; take win %d; jackpot time %d, "
              "decided %d; gamble open %d\n",
              states.size(), kinds.awardundrawn, kinds.awardoffered, kinds.series, kinds.takewin, kinds.jackpottime,
              kinds.jackpotdecided, kinds.gamble);
  EXPECT_GE(kinds.awardundrawn, 1);
  EXPECT_GE(kinds.awardoffered, 2);  // the first draw and the reject's
  EXPECT_GE(kinds.series, 5);
  EXPECT_GE(kinds.takewin, 1);
  EXPECT_GE(kinds.jackpottime, 2);
  EXPECT_GE(kinds.jackpotdecided, 2);
  EXPECT_GE(kinds.gamble, 3);
}

TEST(Resume, AFailedSaveIsReportedOnceAndAnUnchangedRecordIsNotRewritten) {
  // A file with a malformed line: saved once the record changes, the line
  // dropped, and then nothing more while nothing changes.
  {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writefiles(dir.path(), {{"marivelslot", "[player1]\nbank=9000\namountinvested=9000\nmachinepay=1\n"
                                            "a line that is no setting\n"}});
    Machine m(dir.path());
    ASSERT_EQ(m.st().bank, 9000);
    m.rng.push({2, 10, 6, 1, 1, 1});
    m.w->spin().pressspin();
    m.clock.advance(2000);
    ASSERT_TRUE(m.ini.finish());
    const int writes = m.ini.filewrites();
    EXPECT_GT(writes, 0);
    m.clock.advance(5000);
    m.ini.finish();
    EXPECT_EQ(m.ini.filewrites(), writes);
    EXPECT_EQ(m.ini.failuresreported(), 0);
    const Files f = readfiles(dir.path());
    EXPECT_FALSE(f.at("marivelslot").contains("no setting"));
    EXPECT_TRUE(f.at("marivelslot").contains("games=1"));
  }
  // A folder that cannot be made: one report, however many saves fail.
  {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QFile::WriteOnly));
    blocker.close();
    Machine m(dir.path() + "/blocked/zarn");
    m.w->spin().insertcredit();
    // No stake is taken (its record cannot be stored); the record is tried
    // again every few seconds.
    for (int spin = 0; spin < 3; ++spin) {
      m.clock.advance(60);
      m.rng.push({2, 10, 6, 1, 1, 1});
      m.w->spin().pressspin();
      m.clock.advance(4000);
      m.ini.finish();
    }
    EXPECT_EQ(m.st().games, 0);
    EXPECT_EQ(m.st().bank, 5000);
    EXPECT_EQ(m.ini.failuresreported(), 1);
  }
}

TEST(Resume, ASlotChosenInTheOptionsWindowContinuesItsSeriesOnceTheWindowCloses) {
  zarn::testing::Machine m;
  MachineState two;
  two.bank = 4000;
  two.amountinvested = 5000;
  two.wager = 1000;
  two.total = 600;
  two.featurewin = 600;
  two.freespinmode = -1;
  two.freespinsawarded = 10;
  two.freespinsplayed = 4;
  two.multiplier = 3;
  two.betlevel = 3;
  two.lines = 5;
  two.linestep = 2;
  two.machinepay = 1;
  two.soundonoff = -1;
  saveplayer(m.settings, 2, two, PlayerText{"", "Two"});
  // Slot 3 had an open gamble: a stake of 50, out of the credit, grown to 200.
  MachineState three;
  three.bank = 950;
  three.amountinvested = 1000;
  three.wager = 100;
  three.total = 100;
  three.gamblestake = 50;
  three.atrisk = 200;
  saveplayer(m.settings, 3, three, PlayerText{"", "Three"});

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  m.w->menu().openoptions();
  auto* o = m.w->findChild<ZarnOptions*>();
  ASSERT_NE(o, nullptr);
  o->chooseslot(3);
  o->chooseslot(2);
  m.clock.advance(1000);
  EXPECT_FALSE(m.clock.isRunning("Timerwincounter"));  // nothing runs while the window is open
  o->okclose();
  m.clock.advance(250);
  MachineState& s = m.st();
  EXPECT_EQ(s.freespinmode, -1);
  EXPECT_EQ(s.multiplier, 3);
  EXPECT_EQ(totalbet(s), 15);
  EXPECT_TRUE(m.w->controls().spinsleft->isVisible());
  EXPECT_EQ(m.w->controls().spinsleft->text().toStdString(), "Freespins Remaining  6 All wins X  3");
  EXPECT_TRUE(m.sound.has("play belvane1 "));
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().takewin->isVisible(); }, 120000, 50));
  EXPECT_EQ(s.freespinsplayed, 10);
  m.w->freespins().presstakewin();
  EXPECT_EQ(s.bank, 4000 + 600 + (s.total - 600));
  EXPECT_EQ(s.bank, s.amountinvested - s.wager + s.total + s.jackpotbank + s.betprizes - s.gamblelost);

  // The gamble of slot 3 is collected when slot 3 is chosen and the window closes.
  m.clock.advance(500);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  m.w->menu().openoptions();
  o = m.w->findChild<ZarnOptions*>();
  ASSERT_NE(o, nullptr);
  o->chooseslot(3);
  EXPECT_EQ(s.bank, 950);  // the stake is out of the credit until the gamble is collected
  o->okclose();
  m.clock.advance(250);
  EXPECT_EQ(s.bank, 1150);
  EXPECT_EQ(s.total, 250);
  EXPECT_EQ(s.gamblestake, 0);
  EXPECT_EQ(m.settings.read("marivelslot", "player3", "bank"), "1150");
  EXPECT_EQ(m.settings.read("marivelslot", "player3", "gamblestake"), "0");
}

TEST(Resume, ClosingTheMachineDuringASeriesKeepsItForTheNextStart) {
  zarn::testing::Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});
  m.w->spin().pressspin();
  m.rng.push({2, 3});  // 5 spins, x 3
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->freespins().view().offer; }, 30000, 10));
  m.w->freespins().acceptspins();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.st().freespinsplayed == 2; }, 60000, 10));
  m.clock.advance(100);
  const MachineState before = m.st();
  ASSERT_EQ(before.freespinmode, -1);
  m.w->shutdown();
  m.w.reset();

  auto next = std::make_unique<Zarn>(Services{m.clock, m.rng, m.sound, m.sound, m.messages, m.settings});
  next->show();
  next->startup();
  m.clock.advance(250);
  const MachineState& s = next->state();
  EXPECT_EQ(s.freespinmode, -1);
  EXPECT_EQ(s.freespinsawarded - s.freespinsplayed, 3);
  EXPECT_EQ(s.multiplier, 3);
  EXPECT_EQ(s.featurewin, before.featurewin);
  EXPECT_EQ(s.bank, before.bank);
  EXPECT_TRUE(next->controls().spinsleft->isVisible());
  ASSERT_TRUE(m.clock.advanceUntil([&] { return next->controls().takewin->isVisible(); }, 60000, 50));
  EXPECT_EQ(s.freespinsplayed, 5);
}

// A spin's outcome is stored, settled, before its reels turn. A kill while they
// turn leaves that record: the next start turns the reels to the same stops,
// draws nothing, and pays the win exactly once (it is in the record already).
TEST(Resume, AKillWhileTheReelsTurnShowsTheSameSpinAndPaysItOnce) {
  struct Case {
    const char* what;
    int lines, betperline;
    std::array<int, 5> stops;
    bool series;  // the spin wins free spins
  };
  const Case cases[] = {
      {"a line win", 1, 2, {21, 20, 16, 1, 18}, false},
      {"no win", 25, 1, {10, 6, 1, 1, 1}, false},
      {"free spins won", 25, 2, {10, 7, 4, 1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir live;
    ASSERT_TRUE(live.isValid());
    Machine a(live.path());
    a.st().machinepay = 1;  // every outcome stands
    a.w->spin().insertcredit();
    a.clock.advance(250);
    ASSERT_TRUE(a.ini.finish());
    a.st().lines = static_cast<std::int16_t>(c.lines);
    for (int level = 1; level <= 6; ++level)
      if (kBetPerLevel[level] == c.betperline) a.st().betlevel = static_cast<std::int16_t>(level);
    a.st().betperline = static_cast<std::int16_t>(c.betperline);
    const MachineState pressed = a.st();
    // The files as the decided record left them, and the window's first
    // frame: nothing may show the outcome before it is stored.
    Files decided;
    a.medium.saved = [&] {
      a.ini.finish();
      const Files f = readfiles(live.path());
      if (decided.empty() && f.at("marivelslot").contains("spindecided=-1")) decided = f;
    };
    // At every frame: a reel that rests on the outcome rests on a stored one.
    int restingframes = 0, unstored = 0;
    a.clock.onWait = [&](int) {
      if (!a.w->spin().spinning()) return;
      for (int r = 1; r <= 5; ++r)
        if (a.w->controls().Picture[r]->top() == -1875 * c.stops[r - 1]) {
          ++restingframes;
          unstored += decided.empty();
          return;
        }
    };
    a.rng.push(2);
    for (int k : c.stops) a.rng.push(k);
    a.w->spin().pressspin();
    a.medium.saved = nullptr;
    ASSERT_FALSE(decided.empty());
    a.clock.onWait = nullptr;
    EXPECT_GT(restingframes, 0);
    EXPECT_EQ(unstored, 0) << "a reel rested on the outcome before it was stored";
    ASSERT_EQ(a.st().games, pressed.games + 1);
    const MachineState played = a.st();  // the spin played to its end without a kill

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writefiles(dir.path(), decided);
    auto r = stored(dir.path());
    // Counted once its reels are seen to stop; its money is settled already.
    EXPECT_EQ(r["games"], pressed.games);
    EXPECT_EQ(r["spindecided"], -1);
    EXPECT_EQ(r["bank"] + r["featurewin"], rightside(r));
    EXPECT_EQ(r["bank"] + r["featurewin"], static_cast<long long>(played.bank) + played.featurewin);

    Machine m(dir.path());  // starts, and at the first tick shows the decided spin
    MachineState& s = m.st();
    // Nothing is drawn again (an award won draws its own two balls).
    EXPECT_EQ(m.rng.draws(), c.series ? 2 : 0) << "a kill re-rolled the spin";
    EXPECT_EQ(s.spindecided, 0);
    for (int r5 = 1; r5 <= 5; ++r5) {
      EXPECT_EQ(s.reelstop[r5], c.stops[r5 - 1]);
      EXPECT_EQ(m.w->controls().Picture[r5]->top(), -1875 * c.stops[r5 - 1]);
    }
    EXPECT_GT(m.w->pacer().drawn("reels"), 0);  // the reels turned to them
    EXPECT_EQ(s.games, played.games);
    EXPECT_EQ(s.howmanyspins, played.howmanyspins);
    EXPECT_EQ(s.bank, played.bank);
    EXPECT_EQ(s.spinwin, played.spinwin);
    if (c.series) {
      EXPECT_EQ(s.awardpending, -1);
      EXPECT_EQ(s.featurewin, played.featurewin);
    }
    settle(m);
    // Paid once: what the spin won is in the credit once, and the record says
    // its reels were shown.
    m.clock.advance(5000);
    if (!c.series) {
      EXPECT_EQ(s.bank, played.bank);
      EXPECT_EQ(s.bank, pressed.bank - totalbet(pressed) + played.spinwin);
    }
    EXPECT_EQ(s.bank + s.featurewin, rightside(s));
    ASSERT_TRUE(m.ini.finish());
    EXPECT_EQ(m.ini.read("marivelslot", "player1", "spindecided"), "0");
    auto after = stored(dir.path());
    EXPECT_EQ(after["bank"] + after["featurewin"], rightside(after));
    EXPECT_EQ(after["games"], played.games);
  }
}
