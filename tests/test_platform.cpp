// The clock and settings seams.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "clock.h"
#include "qtplatform.h"

using namespace zarn;

TEST(VirtualClock, FiresDueTimersInTimeOrder) {
  VirtualClock c;
  std::vector<std::string> fired;
  auto a = c.timer("a", 50, [&] { fired.push_back("a@" + std::to_string(c.now())); });
  auto b = c.timer("b", 120, [&] { fired.push_back("b@" + std::to_string(c.now())); });
  a->start();
  b->start();
  c.advance(250);
  EXPECT_EQ(fired, (std::vector<std::string>{"a@50", "a@100", "b@120", "a@150", "a@200", "b@240", "a@250"}));
  EXPECT_EQ(c.now(), 250);
}

TEST(VirtualClock, BlockingWaitMovesTimeWithoutFiring) {
  VirtualClock c;
  int ticks = 0;
  auto t = c.timer("t", 50, [&] { ++ticks; });
  t->start();
  c.wait(500);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(c.now(), 500);
  c.advance(1);  // an overdue timer fires once, its next tick an interval after that
  EXPECT_EQ(ticks, 1);
  c.advance(48);
  EXPECT_EQ(ticks, 1);
  c.advance(1);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(c.now(), 550);
}

TEST(VirtualClock, HandlersMayStopRestartAndRetimeTimers) {
  VirtualClock c;
  int ticks = 0;
  std::unique_ptr<Timer> t;
  t = c.timer("t", 100, [&] {
    ++ticks;
    t->setInterval(t->interval() + 5);
    if (ticks == 3) t->stop();
  });
  t->start();
  c.advance(1000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(c.now(), 1000);
  EXPECT_FALSE(c.isRunning("t"));
  t->start();
  EXPECT_EQ(c.running(), std::vector<std::string>{"t"});
  t.reset();
  EXPECT_TRUE(c.running().empty());
}

TEST(IniSettings, ReadsBackWhatItWrote) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  IniSettings s(dir.path() + "/store");
  EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "");
  EXPECT_TRUE(s.write("marivelslot", "player1", "bank", "5000"));
  EXPECT_TRUE(s.write("marivelslot", "notice", "autoplay", "-1"));
  EXPECT_TRUE(s.write("allslot", "player1", "grand", "200050"));
  EXPECT_TRUE(s.write("marivelslot", "player1", "currentplayer", "Ann Lee; x=1"));
  EXPECT_TRUE(s.flush());
  IniSettings again(dir.path() + "/store");
  EXPECT_EQ(again.read("marivelslot", "player1", "bank"), "5000");
  EXPECT_EQ(again.read("marivelslot", "notice", "autoplay"), "-1");
  EXPECT_EQ(again.read("allslot", "player1", "grand"), "200050");
  EXPECT_EQ(again.read("allslot", "player1", "bank"), "");
  EXPECT_EQ(again.read("marivelslot", "player1", "currentplayer"), "Ann Lee; x=1");
  EXPECT_TRUE(QFile::exists(dir.path() + "/store/marivelslot.ini"));
  EXPECT_TRUE(QFile::exists(dir.path() + "/store/allslot.ini"));
}

TEST(IniSettings, AnUnwritableFolderFailsQuietly) {
  IniSettings s("/proc/zarn-cannot-be-here");
  EXPECT_FALSE(s.write("marivelslot", "player1", "bank", "1") && s.flush());
  EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "");
}
