// The record is never split or silently lost: the store does not write over a
// file changed behind its back, a machine that cannot save takes no new
// stake, and a crafted record loads to a playable machine.
#include <gtest/gtest.h>

#include <QDir>
#include <atomic>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <limits>

#include "historywindow.h"
#include "playerstore.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Recorder;

namespace {

QByteArray filetext(const QString& path) {
  QFile f(path);
  return f.open(QFile::ReadOnly) ? f.readAll() : QByteArray();
}

void writetext(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QFile::WriteOnly | QFile::Truncate));
  f.write(text);
}

// A machine window on the virtual clock over the INI files of a folder.
struct FileMachine {
  VirtualClock clock;
  ScriptedRandom rng;
  Recorder sound;
  ScriptedMessages messages;
  IniSettings ini;
  std::unique_ptr<Zarn> w;
  explicit FileMachine(const QString& folder) : ini(folder) {
    rng.setFallback(2);  // no jackpot time, stops 2, ... unless scripted
    w = std::make_unique<Zarn>(Services{clock, rng, sound, sound, messages, ini});
    w->show();
    w->startup();
    clock.advance(250);
  }
  MachineState& st() { return w->state(); }
  // One press of spin with scripted stops (no jackpot time), played out.
  void spin() {
    rng.push({2, 10, 6, 1, 1, 1});
    w->spin().pressspin();
    clock.advance(1500);
  }
  // The writer's answer, then the button keeper's look at it; a save those
  // ticks handed on is written before the test touches the folder.
  void settlesave() {
    ini.finish();
    clock.advance(250);
    ini.finish();
  }
};

}  // namespace

TEST(IniSettings, AFileChangedByAnotherProgramIsNotWrittenOver) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + "/marivelslot.ini";
  writetext(file, "[player1]\nbank=100\ngames=1\n");
  IniSettings s(dir.path());
  EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "100");
  s.write("marivelslot", "player1", "bank", "90");
  s.flush();
  ASSERT_TRUE(s.finish());
  EXPECT_EQ(s.problem(), SaveProblem::none);
  // Another copy of the game rewrites the file (same size, new time and inode).
  QThread::msleep(20);
  const QByteArray theirs = "[player1]\nbank=777\ngames=9\n";
  ASSERT_TRUE(QFile::remove(file));
  writetext(file, theirs);
  s.write("marivelslot", "player1", "bank", "80");
  s.flush();
  EXPECT_FALSE(s.finish());
  EXPECT_EQ(s.problem(), SaveProblem::changed);
  EXPECT_EQ(filetext(file), theirs);
  EXPECT_EQ(s.failuresreported(), 1);
  // Retries change nothing, and tell nobody twice.
  s.retry();
  EXPECT_FALSE(s.finish());
  s.write("marivelslot", "player1", "games", "2");
  s.flush();
  EXPECT_FALSE(s.finish());
  EXPECT_EQ(filetext(file), theirs);
  EXPECT_EQ(s.failuresreported(), 1);
  EXPECT_EQ(s.problem(), SaveProblem::changed);
}

TEST(IniSettings, AnEditInPlaceOrAFileMadeMeanwhileCountsAsAChange) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + "/marivelslot.ini";
  {
    // Nothing stored when read; another program makes the file meanwhile.
    IniSettings s(dir.path());
    EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "");
    writetext(file, "[player1]\nbank=5\n");
    s.write("marivelslot", "player1", "bank", "1");
    s.flush();
    EXPECT_FALSE(s.finish());
    EXPECT_EQ(s.problem(), SaveProblem::changed);
    EXPECT_EQ(filetext(file), "[player1]\nbank=5\n");
  }
  {
    // The same file grown in place (appended to).
    IniSettings s(dir.path());
    EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "5");
    QFile f(file);
    ASSERT_TRUE(f.open(QFile::Append));
    f.write("games=3\n");
    f.close();
    s.write("marivelslot", "player1", "bank", "6");
    s.flush();
    EXPECT_FALSE(s.finish());
    EXPECT_TRUE(filetext(file).contains("bank=5"));
  }
  {
    // Its own saves are no change: many in a row all succeed.
    IniSettings s(dir.path());
    for (int b = 10; b < 15; ++b) {
      s.write("marivelslot", "player1", "bank", std::to_string(b));
      s.flush();
      ASSERT_TRUE(s.finish()) << b;
    }
    EXPECT_TRUE(filetext(file).contains("bank=14"));
    EXPECT_EQ(s.problem(), SaveProblem::none);
  }
}

TEST(Recording, FailedSavesBlockStakesAndASuccessfulRetryUnblocksThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/zarn";
  FileMachine m(folder);
  m.w->spin().insertcredit();
  m.spin();
  m.settlesave();
  ASSERT_EQ(m.st().games, 1);
  EXPECT_FALSE(m.w->controls().pansave->isVisible());

  // The folder goes (a regular file in its place): the next save fails,
  // whoever runs the test.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  writetext(folder, "");
  // The first press after it: its record cannot be stored, so it is not
  // taken (the reels stay, the bet stays in the credit) and the panel shows.
  const MachineState pressed = m.st();
  std::array<int, 6> tops{};
  for (int r = 1; r <= 5; ++r) tops[r] = m.w->controls().Picture[r]->top();
  m.spin();
  m.settlesave();
  EXPECT_EQ(m.st().games, 1);
  EXPECT_EQ(m.st().bank, pressed.bank);
  EXPECT_EQ(m.st().wager, pressed.wager);
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(m.w->controls().Picture[r]->top(), tops[r]);
  ASSERT_TRUE(m.w->controls().pansave->isVisible());
  EXPECT_TRUE(m.w->controls().pansave->text().startsWith("Your game cannot be saved: "));
  // No paid spin, no insert, no gamble.
  const MachineState before = m.st();
  m.spin();
  m.spin();
  m.w->spin().insertcredit();
  EXPECT_EQ(m.st().games, before.games);
  EXPECT_EQ(m.st().bank, before.bank);
  EXPECT_EQ(m.st().amountinvested, before.amountinvested);
  EXPECT_FALSE(m.w->gamble().open());
  // A screen reader hears why.
  ASSERT_FALSE(m.w->access().said().empty());
  EXPECT_TRUE(m.w->access().said().back().startsWith("Your game cannot be saved: "));
  // The store is tried again every few seconds, however long it fails.
  const int writes = m.ini.failuresreported();
  m.clock.advance(7000);
  m.ini.finish();
  EXPECT_EQ(m.ini.failuresreported(), writes);

  // Space again: a retry succeeds, the panel goes and play goes on.
  ASSERT_TRUE(QFile::remove(folder));
  m.clock.advance(3100);
  m.settlesave();
  EXPECT_FALSE(m.w->controls().pansave->isVisible());
  m.spin();
  m.settlesave();
  EXPECT_EQ(m.st().games, before.games + 1);
  // The record caught up: what the files hold is the machine's record.
  IniSettings again(folder);
  EXPECT_EQ(again.read("marivelslot", "player1", "games"), std::to_string(m.st().games));
  EXPECT_EQ(again.read("marivelslot", "player1", "bank"), std::to_string(m.st().bank));
}

TEST(Recording, AnUnsavedRecordAtExitAsksAndNeverEndsSilently) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/zarn";
  struct Case {
    std::vector<Answer> answers;
    bool freed;   // the folder is freed before the second answer
    bool stored;  // what shutdown reports
    int asked;
  };
  const Case cases[] = {
      {{Answer::quit}, false, false, 1},                 // quit and lose the play
      {{Answer::retry, Answer::quit}, false, false, 2},  // tried again in vain
      {{Answer::retry}, true, true, 1},                  // tried again once the disk is free
  };
  for (const Case& c : cases) {
    QDir(folder).removeRecursively();
    QFile::remove(folder);
    FileMachine m(folder);
    m.w->spin().insertcredit();
    m.settlesave();
    writetext(folder + ".tmp", "");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::rename(folder + ".tmp", folder));
    // Credit put in (nothing has failed yet), whose save fails; the press
    // after it is refused, since its record cannot be stored.
    m.w->spin().insertcredit();
    m.settlesave();
    m.spin();
    m.settlesave();
    ASSERT_EQ(m.st().bank, 10000);
    ASSERT_EQ(m.st().games, 0);
    ASSERT_TRUE(m.w->controls().pansave->isVisible());
    for (Answer a : c.answers) m.messages.answers.push_back(a);
    if (c.freed) {
      ASSERT_TRUE(QFile::remove(folder));
    }
    EXPECT_EQ(m.w->shutdown(), c.stored);
    ASSERT_EQ(static_cast<int>(m.messages.shown.size()), c.asked);
    EXPECT_TRUE(m.messages.shown[0].text.startsWith("Your game cannot be saved: "));
    EXPECT_EQ(m.messages.shown[0].buttons, Buttons::retryquit);
    if (c.stored) {
      IniSettings again(folder);
      EXPECT_EQ(again.read("marivelslot", "player1", "bank"), "10000");
    }
  }
  // Without anyone to ask (the program was signalled), nothing is shown.
  FileMachine m(folder + "2");
  m.w->spin().insertcredit();
  m.settlesave();
  ASSERT_TRUE(QDir(folder + "2").removeRecursively());
  writetext(folder + "2", "");
  m.spin();
  EXPECT_FALSE(m.w->shutdown(false));
  EXPECT_TRUE(m.messages.shown.empty());
}

namespace {
// A record of slot 1: the plain record, then keys crafted over it.
MemorySettings craftedrecord(const std::vector<std::pair<std::string, std::string>>& keys) {
  MemorySettings store;
  MachineState s;
  s.bank = s.amountinvested = 12345;
  s.machinepay = 1;
  s.soundonoff = 0;
  saveplayer(store, 1, s, PlayerText{"", "Kim"});
  for (const auto& [k, v] : keys) {
    const bool meter = k == "grand" || k == "major" || k == "minor";
    store.values[{meter ? "allslot" : "marivelslot", "player1", k}] = v;
  }
  return store;
}
}  // namespace

TEST(Recording, EveryCraftedRecordLoadsToAPlayableMachineWithCredit) {
  const std::string huge = "2000000000", ceiling = "2147483647", floor = "-2147483648";
  // Both extreme credits, with every mark.
  const std::string chart = "2147483647:1 -2147483648:2 0:4 2147483647:7 -2147483648:1 +";
  const std::vector<std::vector<std::pair<std::string, std::string>>> records = {
      {{"gamblestake", huge}, {"atrisk", huge}},
      {{"gamblestake", "-5000"}, {"atrisk", "-5000"}},
      {{"gamblestake", "100"}, {"atrisk", huge}},
      {{"gamblestake", "100"}, {"atrisk", "300"}},
      {{"atrisk", floor}},
      {{"jackpottime", "-1"}, {"jackpotcell", "3"}, {"jackpotprize", floor}},
      {{"jackpottime", "-1"}, {"jackpotcell", "1"}, {"jackpotprize", huge}},
      {{"jackpottime", "-1"}, {"jackpotcell", "5"}, {"jackpotprize", ceiling}, {"grand", ceiling}},
      {{"freespinmode", "-1"}, {"freespinsawarded", "5"}, {"featurewin", floor}, {"multiplier", "-7"}},
      {{"freespinmode", "-1"}, {"freespinsawarded", "5"}, {"featurewin", huge}, {"multiplier", "32767"}},
      {{"freespinmode", "-1"}, {"freespinsawarded", "-3"}, {"freespinsplayed", "30000"}, {"multiplier", "7"}},
      {{"featurewin", huge}, {"spinwin", floor}},
      {{"grand", ceiling}, {"major", ceiling}, {"minor", ceiling}},
      {{"grand", "2147480000"}, {"bank", "2000000000"}},
      {{"bank", floor}},
      {{chartkey(), chart}},
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    zarn::testing::Machine m;
    m.settings = craftedrecord(records[i]);
    m.w->startup();
    EXPECT_GE(m.st().bank, 0);
    // What was in progress plays out (offers accepted, wins taken).
    for (int step = 0; step < 3000; ++step) {
      MachineState& s = m.st();
      if (!(seriesheld(s) || s.jackpottime != 0 || m.w->gamble().open() || m.clock.isRunning("tmrshowjackpot") ||
            m.clock.isRunning("tmrdecidejackpot") || m.clock.isRunning("tmrbell")))
        break;
      if (m.w->freespins().view().offer) m.w->freespins().acceptspins();
      if (m.w->controls().takewin->isVisible()) m.w->freespins().presstakewin();
      m.clock.advance(50);
      ASSERT_GE(m.st().bank, 0);
    }
    EXPECT_FALSE(seriesheld(m.st()));
    EXPECT_GE(m.st().bank, 0);
    // Playable: a press at the smallest bet is possible and a spin is taken
    // (credit inserted where there is none).
    if (m.st().bank == 0) m.w->spin().insertcredit();
    m.bet(1, 1);
    EXPECT_TRUE(roomforspin(m.st())) << m.st().bank << " grand " << m.st().grand << " major " << m.st().major
                                     << " minor " << m.st().minor << " cell " << m.st().jackpotcell;
    const std::int32_t games = m.st().games;
    m.script({10, 6, 1, 1, 1});
    m.clock.advance(60);
    m.w->spin().pressspin();
    m.clock.advance(1500);
    EXPECT_EQ(m.st().games, games + 1);
    EXPECT_GE(m.st().bank, 0);
    // The History window draws whatever the chart holds.
    QWidget* h = m.w->menu().openhistory();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->grab().isNull());
    delete h;
  }
}

namespace {
// Settings in memory on a disk that can fill: while full, every save fails,
// and the store learns of it only at that save (as the files' store does).
struct FillingDisk final : SettingsMedium {
  MemorySettings memory;
  bool full = false;
  std::atomic<bool> failed = false;  // a spin's store is answered on a helper thread
  std::atomic<int> stores = 0;
  std::string read(const std::string& a, const std::string& s, const std::string& k) override {
    return memory.read(a, s, k);
  }
  bool write(const std::string& a, const std::string& s, const std::string& k, const std::string& v) override {
    return memory.write(a, s, k, v);
  }
  bool flush() override {
    failed = full;
    return true;  // handed on; the failure shows later
  }
  bool finish() override {
    ++stores;
    return !(failed = full);
  }
  bool store() override {
    ++stores;
    return !(failed = full);
  }
  SaveProblem problem() const override { return failed ? SaveProblem::full : SaveProblem::none; }
  void retry() override { failed = full; }
  std::string stored(const std::string& key) { return memory.read("marivelslot", "player1", key); }
};

struct DiskMachine {
  VirtualClock clock;
  ScriptedRandom rng;
  Recorder sound;
  ScriptedMessages messages;
  FillingDisk disk;
  std::unique_ptr<Zarn> w;
  explicit DiskMachine(bool shown = true) {
    rng.setFallback(2);
    w = std::make_unique<Zarn>(Services{clock, rng, sound, sound, messages, disk});
    w->state().machinepay = 1;
    w->state().soundonoff = -1;
    if (shown) w->show();
    clock.advance(60);
  }
  MachineState& st() { return w->state(); }
};
}  // namespace

// Every stake (a paid spin, a press that opens jackpot time, a gamble card) is
// taken only once its record is stored: the first press after the disk fills
// is refused, with the panel, and the machine stands as before it.
TEST(Recording, TheFirstStakeAfterTheDiskFillsIsNotTaken) {
  const std::string full = "Your game cannot be saved: the disk is full. Play stops until it can be saved.";
  {
    SCOPED_TRACE("a paid spin");
    DiskMachine m;
    m.w->spin().insertcredit();
    m.clock.advance(250);
    m.disk.full = true;
    const MachineState before = m.st();
    std::array<int, 6> tops{};
    for (int r = 1; r <= 5; ++r) tops[r] = m.w->controls().Picture[r]->top();
    m.rng.push({2, 21, 20, 16, 1, 18});
    m.w->spin().pressspin();
    m.clock.advance(1000);
    EXPECT_EQ(m.st().games, before.games);
    EXPECT_EQ(m.st().bank, before.bank);
    EXPECT_EQ(m.st().total, before.total);
    EXPECT_EQ(m.st().grand, before.grand);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(m.w->controls().Picture[r]->top(), tops[r]);
    EXPECT_TRUE(m.w->controls().pansave->isVisible());
    EXPECT_EQ(m.sound.log.back(), "play 103");
    ASSERT_FALSE(m.w->access().said().empty());
    EXPECT_EQ(m.w->access().said().back().toStdString(), full);
    // What the store will retry is the record as it was, not the refused stake.
    EXPECT_EQ(m.disk.stored("games"), std::to_string(before.games));
    EXPECT_EQ(m.disk.stored("bank"), std::to_string(before.bank));
    EXPECT_NE(m.disk.stored("spindecided"), "-1");
    EXPECT_TRUE(m.w->controls().btnspin->isEnabled());
    // Later presses are refused at once; once the disk has room, play goes on.
    const int stores = m.disk.stores;
    m.w->spin().pressspin();
    EXPECT_EQ(m.disk.stores, stores);  // not even tried
    m.disk.full = false;
    m.clock.advance(3100);
    EXPECT_FALSE(m.w->controls().pansave->isVisible());
    m.rng.push({2, 21, 20, 16, 1, 18});
    m.w->spin().pressspin();
    EXPECT_EQ(m.st().games, before.games + 1);
  }
  {
    SCOPED_TRACE("a press that opens jackpot time");
    DiskMachine m;
    m.w->spin().insertcredit();
    m.clock.advance(250);
    m.disk.full = true;
    m.rng.push({1, 3, 8});
    m.w->spin().pressspin();
    m.clock.advance(1000);
    EXPECT_EQ(m.st().jackpottime, 0);
    EXPECT_FALSE(m.clock.isRunning("tmrbell"));
    EXPECT_FALSE(m.w->controls().spinsleft->isVisible());
    EXPECT_TRUE(m.w->controls().pansave->isVisible());
    EXPECT_EQ(m.disk.stored("jackpottime"), "0");
  }
  {
    SCOPED_TRACE("a gamble card");
    DiskMachine m;
    m.w->spin().insertcredit();
    m.st().lines = 1;
    m.st().betlevel = 2;
    m.st().betperline = 2;
    m.rng.push({2, 21, 20, 16, 1, 18});
    m.w->spin().pressspin();
    m.clock.advance(3000);
    ASSERT_EQ(m.st().spinwin, 600);
    m.w->gamble().gamblestart();
    ASSERT_TRUE(m.w->gamble().open());
    m.clock.advance(300);
    m.disk.full = true;
    const MachineState before = m.st();
    m.rng.push(1);  // hearts: black would lose
    m.w->gamble().betcolour(false);
    m.clock.advance(300);
    EXPECT_TRUE(m.w->gamble().open());
    EXPECT_FALSE(m.w->gamble().view().deciding);
    EXPECT_EQ(m.st().atrisk, before.atrisk);
    EXPECT_EQ(m.st().gamblestake, before.gamblestake);
    EXPECT_EQ(m.st().gamblelost, 0);
    EXPECT_TRUE(m.w->controls().pansave->isVisible());
    EXPECT_TRUE(m.w->controls().cancelbet->isEnabled());
    EXPECT_EQ(m.disk.stored("gamblelost"), "0");
    // Take win stays open while the game cannot be saved.
    m.w->gamble().collect();
    EXPECT_FALSE(m.w->gamble().open());
    EXPECT_EQ(m.st().bank, before.bank + before.atrisk);
  }
}

// The gate asks the store, not a panel: a window not shown yet takes no stake
// once a save has failed.
TEST(Recording, AWindowNotYetShownTakesNoStakeOnAFullDisk) {
  DiskMachine m(false);
  m.disk.full = true;
  m.disk.flush();
  ASSERT_EQ(m.disk.problem(), SaveProblem::full);
  m.w->spin().insertcredit();
  EXPECT_EQ(m.st().bank, 0);
  EXPECT_EQ(m.st().amountinvested, 0);
  m.st().bank = 5000;
  m.rng.push({2, 21, 20, 16, 1, 18});
  m.w->spin().startspin();
  EXPECT_EQ(m.st().games, 0);
  EXPECT_EQ(m.st().bank, 5000);
}
