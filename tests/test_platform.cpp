// The clock and settings seams.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <random>

#include "clock.h"
#include "qtplatform.h"

using namespace zarn;

// Two repeating timers, due every 50 and every 120, are started at zero and run until 250. Where
// both have ticks due within one advance, they fire in time order across the two timers, not timer
// by timer. Each handler reads now() at its own tick, not at the end of the advance.
TEST(VirtualClock, FiresDueTimersInTimeOrder) {
  VirtualClock c;
  std::vector<std::string> fired;
  auto a = c.timer("a", 50, [&] { fired.push_back("a@" + std::to_string(c.now())); });
  auto b = c.timer("b", 120, [&] { fired.push_back("b@" + std::to_string(c.now())); });
  a->start();
  b->start();
  c.advance(250);
  // Traced: a falls due at every multiple of 50 up to 250, and b at 120 and 240. So b@120 lands
  // between a@100 and a@150, and b@240 between a@200 and a@250.
  EXPECT_EQ(fired, (std::vector<std::string>{"a@50", "a@100", "b@120", "a@150", "a@200", "b@240", "a@250"}));
  EXPECT_EQ(c.now(), 250);
}

TEST(VirtualClock, BlockingWaitMovesTimeWithoutFiring) {
  VirtualClock c;
  int ticks = 0;
  auto t = c.timer("t", 50, [&] { ++ticks; });
  t->start();
  // wait() is the blocking form: ten ticks fall due between 50 and 500, and none of them runs
  // during it.
  c.wait(500);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(c.now(), 500);
  c.advance(1);  // an overdue timer fires once, its next tick an interval after that
  EXPECT_EQ(ticks, 1);
  // The catch-up tick did not restart the count from 501: 549 is still short of the next tick,
  // which lands at 550, 50 after where the wait left the clock.
  c.advance(48);
  EXPECT_EQ(ticks, 1);
  c.advance(1);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(c.now(), 550);
}

// A handler may reach its own timer and change its interval or stop it from inside the callback,
// and the clock must keep going without a dangling schedule.
TEST(VirtualClock, HandlersMayStopRestartAndRetimeTimers) {
  VirtualClock c;
  int ticks = 0;
  // Declared before the lambda so the handler can capture it by reference. The handler reads it
  // only when it fires, which is after the assignment below.
  std::unique_ptr<Timer> t;
  t = c.timer("t", 100, [&] {
    ++ticks;
    t->setInterval(t->interval() + 5);
    // The timer is stopped from inside its third tick, so the count stays at 3 although 1000 would
    // hold about nine more ticks of a little over 100.
    if (ticks == 3) t->stop();
  });
  t->start();
  c.advance(1000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(c.now(), 1000);
  EXPECT_FALSE(c.isRunning("t"));
  // A stopped timer can be started again, and running() then lists it by its name.
  t->start();
  EXPECT_EQ(c.running(), std::vector<std::string>{"t"});
  // Destroying the Timer takes it off the clock's running list, so a timer stays registered only
  // as long as its owner keeps it.
  t.reset();
  EXPECT_TRUE(c.running().empty());
}

TEST(IniSettings, ReadsBackWhatItWrote) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  IniSettings s(dir.path() + "/store");
  // A key never written reads as an empty string, not as a failure.
  EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "");
  EXPECT_TRUE(s.write("marivelslot", "player1", "bank", "5000"));
  EXPECT_TRUE(s.write("marivelslot", "notice", "autoplay", "-1"));
  EXPECT_TRUE(s.write("allslot", "player1", "grand", "200050"));
  // A space, a semicolon and an equals sign, all of which mean something in INI text, must read
  // back unchanged.
  EXPECT_TRUE(s.write("marivelslot", "player1", "currentplayer", "Ann Lee; x=1"));
  EXPECT_TRUE(s.flush());
  EXPECT_TRUE(s.finish());
  // A second store on the same folder reads only what reached disk, so this checks the files and
  // not the first store's memory.
  IniSettings again(dir.path() + "/store");
  EXPECT_EQ(again.read("marivelslot", "player1", "bank"), "5000");
  EXPECT_EQ(again.read("marivelslot", "notice", "autoplay"), "-1");
  EXPECT_EQ(again.read("allslot", "player1", "grand"), "200050");
  // The same group and key under another application name is a separate record: bank was written
  // only for marivelslot.
  EXPECT_EQ(again.read("allslot", "player1", "bank"), "");
  EXPECT_EQ(again.read("marivelslot", "player1", "currentplayer"), "Ann Lee; x=1");
  // Each application name becomes its own .ini file, and the store made the missing folder itself.
  EXPECT_TRUE(QFile::exists(dir.path() + "/store/marivelslot.ini"));
  EXPECT_TRUE(QFile::exists(dir.path() + "/store/allslot.ini"));
}

// A folder deleted while the game runs (and made again, or not) loses
// nothing the store holds: the next save writes the whole record, not only
// what changed since the last one. Both for a record read at start and one
// the store wrote itself.
TEST(IniSettings, AFileRemovedMeanwhileIsWrittenAnewWithEverythingItHeld) {
  // Both paths into the store's memory are covered: values loaded from disk at start, and values
  // the store itself wrote earlier.
  for (const bool readatstart : {true, false}) {
    SCOPED_TRACE(readatstart ? "read at start" : "written by the store");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/store";
    if (readatstart) {
      // The first store is scoped so it is gone before s opens the folder and reads what it saved.
      IniSettings first(folder);
      first.write("marivelslot", "player1", "games", "41");
      first.write("marivelslot", "player1", "bank", "5000");
      ASSERT_TRUE(first.flush() && first.finish());
    }
    IniSettings s(folder);
    if (readatstart) {
      EXPECT_EQ(s.read("marivelslot", "player1", "games"), "41");
    } else {
      s.write("marivelslot", "player1", "games", "41");
      s.write("marivelslot", "player1", "bank", "5000");
      ASSERT_TRUE(s.flush() && s.finish());
    }
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Only bank changes. games is not written again, so it can only reappear on disk if the store
    // rewrites the whole record from memory.
    s.write("marivelslot", "player1", "bank", "4975");
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(s.finish());
    IniSettings again(folder);
    EXPECT_EQ(again.read("marivelslot", "player1", "bank"), "4975");
    EXPECT_EQ(again.read("marivelslot", "player1", "games"), "41");
  }
}

TEST(IniSettings, AnUnwritableFolderFailsOnceQuietlyAndIsTriedAgainAtTheNextChange) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A regular file where the folder should be: nothing can be made below it,
  // whoever runs the test.
  const QString blocker = dir.path() + "/blocked";
  {
    // Opening the file for writing creates it empty, and that alone blocks the folder path.
    QFile f(blocker);
    ASSERT_TRUE(f.open(QFile::WriteOnly));
  }
  IniSettings s(blocker + "/store");
  EXPECT_TRUE(s.write("marivelslot", "player1", "bank", "1"));
  EXPECT_TRUE(s.flush());
  // write and flush succeed on memory; the disk failure shows only at finish.
  EXPECT_FALSE(s.finish());
  EXPECT_EQ(s.read("marivelslot", "player1", "bank"), "1");  // the program goes on with its values
  // One failure is counted for the player to be told of once.
  EXPECT_EQ(s.failuresreported(), 1);
  // Nothing changed: nothing is tried.
  s.write("marivelslot", "player1", "bank", "1");
  s.flush();
  s.finish();
  // A change tries again, and the failure is not reported a second time.
  s.write("marivelslot", "player1", "games", "2");
  s.flush();
  // The new value makes the store try again; it fails again, but the count stays at 1 within one
  // run of failures.
  EXPECT_FALSE(s.finish());
  EXPECT_EQ(s.failuresreported(), 1);
  // No file has been written so far, since no attempt reached the disk.
  EXPECT_EQ(s.filewrites(), 0);
  // Once the folder can be made, the next change stores what failed before too.
  ASSERT_TRUE(QFile::remove(blocker));
  s.write("marivelslot", "player1", "games", "3");
  s.flush();
  EXPECT_TRUE(s.finish());
  IniSettings again(blocker + "/store");
  // bank=1 was written while the folder could not be made. It arrives on disk with the later
  // change to games.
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
  // A success came in between, so this failure begins a new run and is counted again.
  EXPECT_EQ(s.failuresreported(), 2);
}

TEST(IniSettings, AMalformedLineIsDroppedOnceAndLaterSavesSucceed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + "/marivelslot.ini";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QFile::WriteOnly));
    // The bad line sits between bank and wager in one section, with a second section after it, so
    // the test shows which neighbours survive.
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
  // filewrites counts the times a file reached disk; three saves may take one extra write.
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
  // After the rewrite, the bad line is gone and both of its neighbours are kept.
  EXPECT_FALSE(text.contains("no setting"));
  EXPECT_TRUE(text.contains("wager=3"));
  EXPECT_TRUE(text.contains("games=3"));
}

namespace {
// Seeded, so each case gets the same bytes on every run. The char cast keeps only the low byte of
// each generator output.
QByteArray randombytes(int size, unsigned seed) {
  std::mt19937 g(seed);
  QByteArray b(size, '\0');
  for (char& c : b) c = static_cast<char>(g());
  return b;
}

// A file that cannot be opened reads the same as an empty one.
QByteArray readall(const QString& path) {
  QFile f(path);
  return f.open(QFile::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes the file exactly these bytes, even when it held something longer before.
void writeall(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QFile::WriteOnly | QFile::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}
}  // namespace

TEST(IniSettings, ADamagedFileIsKeptBesideTheRecordAndWrittenAnewWithWhatCouldBeRead) {
  const QByteArray record = "[player1]\nbank=5\nwager=3\n[player2]\ngames=4\n";
  const struct {
    const char* what;
    QByteArray text;
    bool readable;  // the record's values come through
  } cases[] = {
      {"a malformed line", "[player1]\nbank=5\nthis line is no setting\nwager=3\n[player2]\ngames=4\n", true},
      {"64 KiB of random bytes after the record", record + randombytes(64 * 1024, 1), true},
      {"1 MiB of random bytes after the record", record + randombytes(1024 * 1024, 2), true},
      {"1 MiB of random bytes before the record", randombytes(1024 * 1024, 3) + "\n" + record, true},
      {"1 MiB of random bytes alone", randombytes(1024 * 1024, 4), false},
  };
  // Each case gets its own folder, so the one damaged copy counted at the end belongs to that
  // case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/marivelslot.ini";
    writeall(file, c.text);
    {
      IniSettings s(dir.path());
      EXPECT_EQ(s.read("marivelslot", "player1", "bank"), c.readable ? "5" : "");
      EXPECT_EQ(s.read("marivelslot", "player2", "games"), c.readable ? "4" : "");
      // The damaged file stands beside the record, byte for byte, under a
      // dated name; the player is told of it once.
      const std::vector<std::string> kept = s.takedamaged();
      ASSERT_EQ(kept.size(), 1u);
      const QString copy = QString::fromStdString(kept[0]);
      EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(file).absolutePath());
      // The copy's name is the file name followed by .damaged-, eight digits, a dash and six
      // digits.
      EXPECT_TRUE(QFileInfo(copy).fileName().contains(QRegularExpression("^marivelslot\\.ini\\.damaged-\\d{8}-\\d{6}$")))
          << copy.toStdString();
      EXPECT_EQ(readall(copy), c.text);
      EXPECT_TRUE(s.takedamaged().empty());
      // The file is written anew at once, with what could be read alone.
      EXPECT_TRUE(s.finish());
      {
        // A separate QSettings reader checks that the rewritten file is well-formed INI,
        // independent of the store's own parser.
        QSettings fresh(file, QSettings::IniFormat);
        const QStringList keys = fresh.allKeys();
        EXPECT_EQ(fresh.status(), QSettings::NoError);
        // A record of three values is well under 200 bytes; any leftover of the megabyte of random
        // bytes would not be.
        EXPECT_LT(readall(file).size(), 200);
        if (c.readable) {
          EXPECT_EQ(fresh.value("player1/bank").toString(), "5");
          EXPECT_EQ(fresh.value("player1/wager").toString(), "3");
        }
      }
      // Play goes on: every later save succeeds.
      for (int games = 5; games <= 8; ++games) {
        s.write("marivelslot", "player2", "games", std::to_string(games));
        s.flush();
        EXPECT_TRUE(s.finish()) << games;
      }
      EXPECT_EQ(s.problem(), SaveProblem::none);
      EXPECT_EQ(s.failuresreported(), 0);
    }
    // The next start reads the record, and hears nothing of the damage.
    IniSettings again(dir.path());
    EXPECT_EQ(again.read("marivelslot", "player2", "games"), "8");
    EXPECT_EQ(again.read("marivelslot", "player1", "bank"), c.readable ? "5" : "");
    EXPECT_TRUE(again.takedamaged().empty());
    // Exactly one copy exists after the second start, so reading a repaired file makes no new
    // copy.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.damaged-*"}, QDir::Files).size(), 1);
  }
}

TEST(IniSettings, ATouchOrTheSameContentWrittenAgainIsNoChangeByAnotherProgram) {
  const struct {
    const char* what;
    std::function<void(const QString& file)> act;
    bool changed;
  } cases[] = {
      {"touched", [](const QString& file) {
         // Reads the current times first so that both times can be moved 5 seconds on while the
         // content stays untouched.
         struct stat st {};
         ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
         const timespec times[2] = {{st.st_atim.tv_sec + 5, 0}, {st.st_mtim.tv_sec + 5, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
       }, false},
      {"the same bytes as a new file", [](const QString& file) {
         // The same bytes come back under a removed and recreated file.
         const QByteArray text = readall(file);
         ASSERT_TRUE(QFile::remove(file));
         writeall(file, text);
       }, false},
      {"the same bytes written in place", [](const QString& file) { writeall(file, readall(file)); }, false},
      {"other bytes of the same size", [](const QString& file) {
         QByteArray text = readall(file);
         // Both texts are seven bytes long, so the file size is unchanged and only the content
         // tells the difference.
         text.replace("bank=10", "bank=99");
         writeall(file, text);
       }, true},
      {"other bytes as a new file", [](const QString& file) {
         ASSERT_TRUE(QFile::remove(file));
         writeall(file, "[player1]\nbank=10\n");
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/marivelslot.ini";
    // A baseline save by the store itself, so the file on disk is the store's own before the other
    // program acts.
    IniSettings s(dir.path());
    s.write("marivelslot", "player1", "bank", "10");
    s.write("marivelslot", "player1", "games", "1");
    s.flush();
    ASSERT_TRUE(s.finish());
    c.act(file);
    // Taken after the act, this is what the other program left, to compare against later.
    const QByteArray theirs = readall(file);
    for (int games = 2; games <= 3; ++games) {
      s.write("marivelslot", "player1", "games", std::to_string(games));
      s.flush();
      // finish succeeds only when the file was not changed by another program; otherwise each
      // later save fails.
      EXPECT_EQ(s.finish(), !c.changed) << games;
    }
    EXPECT_EQ(s.problem(), c.changed ? SaveProblem::changed : SaveProblem::none);
    if (c.changed) {
      // A real change by another program is left in place: the store does not overwrite it.
      EXPECT_EQ(readall(file), theirs);
    } else {
      EXPECT_TRUE(readall(file).contains("games=3"));
      EXPECT_EQ(s.failuresreported(), 0);
    }
  }
}
