// The clock and settings seams.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
  EXPECT_TRUE(s.finish());
  IniSettings again(dir.path() + "/store");
  EXPECT_EQ(again.read("marivelslot", "player1", "bank"), "5000");
  EXPECT_EQ(again.read("marivelslot", "notice", "autoplay"), "-1");
  EXPECT_EQ(again.read("allslot", "player1", "grand"), "200050");
  EXPECT_EQ(again.read("allslot", "player1", "bank"), "");
  EXPECT_EQ(again.read("marivelslot", "player1", "currentplayer"), "Ann Lee; x=1");
  EXPECT_TRUE(QFile::exists(dir.path() + "/store/marivelslot.ini"));
  EXPECT_TRUE(QFile::exists(dir.path() + "/store/allslot.ini"));
}

TEST(IniSettings, AnUnwritableFolderFailsOnceQuietlyAndIsTriedAgainAtTheNextChange) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A regular file where the folder should be: nothing can be made below it,
  // whoever runs the test.
  const QString blocker = dir.path() + "/blocked";
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QFile::WriteOnly));
  }
  IniSettings s(blocker + "/store");
  EXPECT_TRUE(s.write("marivelslot", "player1", "bank", "1"));
  EXPECT_TRUE(s.flush());
  EXPECT_FALSE(s.finish());
  EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "1");  // the program goes on with its values
  EXPECT_EQ(s.failuresreported(), 1);
  // Nothing changed: nothing is tried.
  s.write("marivelslot", "player1", "bank", "1");
  s.flush();
  s.finish();
  // A change tries again, and the failure is not reported a second time.
  s.write("marivelslot", "player1", "games", "2");
  s.flush();
  EXPECT_FALSE(s.finish());
  EXPECT_EQ(s.failuresreported(), 1);
  EXPECT_EQ(s.filewrites(), 0);
  // Once the folder can be made, the next change stores what failed before too.
  ASSERT_TRUE(QFile::remove(blocker));
  s.write("marivelslot", "player1", "games", "3");
  s.flush();
  EXPECT_TRUE(s.finish());
  IniSettings again(blocker + "/store");
  EXPECT_EQ(again.read("marivelslot", "player1", "bank"), "1");
  EXPECT_EQ(again.read("marivelslot", "player1", "games"), "3");
  // A later failure is reported again.
  ASSERT_TRUE(QDir(blocker).removeRecursively());
  {
    QFile f(blocker);
    ASSERT_TRUE(f.open(QFile::WriteOnly));
  }
  s.write("marivelslot", "player1", "games", "4");
  s.flush();
  EXPECT_FALSE(s.finish());
  EXPECT_EQ(s.failuresreported(), 2);
}

TEST(IniSettings, AMalformedLineIsDroppedOnceAndLaterSavesSucceed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + "/marivelslot.ini";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QFile::WriteOnly));
    f.write("[player1]\nbank=5\nthis line is no setting\nwager=3\n[player2]\ngames=4\n");
  }
  IniSettings s(dir.path());
  EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "5");
  EXPECT_EQ(s.read("marivelslot", "player2", "games"), "4");
  for (int games = 1; games <= 3; ++games) {
    s.write("marivelslot", "player1", "games", std::to_string(games));
    s.flush();
    EXPECT_TRUE(s.finish()) << games;
  }
  EXPECT_EQ(s.failuresreported(), 0);
  const int writes = s.filewrites();
  EXPECT_LE(writes, 4);  // the first save checks itself once more
  // An unchanged record is not written again.
  s.write("marivelslot", "player1", "games", "3");
  s.write("marivelslot", "player1", "bank", "5");
  s.flush();
  s.finish();
  EXPECT_EQ(s.filewrites(), writes);
  QFile f(file);
  ASSERT_TRUE(f.open(QFile::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_FALSE(text.contains("no setting"));
  EXPECT_TRUE(text.contains("wager=3"));
  EXPECT_TRUE(text.contains("games=3"));
}
