// One machine per settings folder: the lock beside the settings and the
// socket a later start asks the first copy through.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qtplatform.h"
#include "singleinstance.h"

namespace {

using zarn::LockFinding;

void writebytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readbytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A process id that has just ended.
qint64 deadpid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// This process's name as the lock records it (the running file's name).
QString ownname() { return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).fileName(); }

QByteArray lockline(qint64 pid, const QString& app, const QString& host) {
  return QByteArray::number(pid) + '\n' + app.toUtf8() + '\n' + host.toUtf8() + '\n';
}

// Holds a lock in the folder as a running copy does.
struct Holder {
  explicit Holder(const QString& path) : lock(path) { held = lock.tryLock(0); }
  QLockFile lock;
  bool held = false;
};

TEST(Lock, OnlyALockThatARunningCopyHoldsKeepsTheGameFromStarting) {
  struct Case {
    const char* name;
    std::function<void(const QString& path)> plant;
    LockFinding::Kind kind;
    const char* host;  // otherhost: the computer named
  };
  std::unique_ptr<Holder> holder;
  std::mt19937 rng(28);
  QByteArray noise(512, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  const QString here = QSysInfo::machineHostName();
  const Case cases[] = {
      {"no lock", [](const QString&) {}, LockFinding::taken, ""},
      {"empty (a power cut)", [](const QString& p) { writebytes(p, {}); }, LockFinding::taken, ""},
      {"random bytes", [&](const QString& p) { writebytes(p, noise); }, LockFinding::taken, ""},
      {"unreadable",
       [&](const QString& p) {
         writebytes(p, noise);
         ::chmod(QFile::encodeName(p).constData(), 0);
       },
       LockFinding::taken, ""},
      {"a process that is gone", [&](const QString& p) { writebytes(p, lockline(deadpid(), "zarn", here)); },
       LockFinding::taken, ""},
      {"a running copy", [&](const QString& p) { holder = std::make_unique<Holder>(p); }, LockFinding::running, ""},
      {"a running process of this name",
       [&](const QString& p) { writebytes(p, lockline(::getpid(), ownname(), here)); }, LockFinding::running, ""},
      {"another computer", [&](const QString& p) { writebytes(p, lockline(4242, "zarn", "far-away-box")); },
       LockFinding::otherhost, "far-away-box"},
      {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, LockFinding::blocked, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/zarn.lock";
    c.plant(path);
    if (holder) {
      ASSERT_TRUE(holder->held);
    }
    const QByteArray before = readbytes(path);
    QLockFile lock(path);
    const LockFinding found = zarn::takelock(lock, path);
    EXPECT_EQ(found.kind, c.kind);
    EXPECT_EQ(found.host, QString::fromUtf8(c.host));
    if (c.kind == LockFinding::taken) {
      // Ours now: it names this process.
      EXPECT_TRUE(lock.isLocked());
      qint64 pid = 0;
      QString host, app;
      ASSERT_TRUE(lock.getLockInfo(&pid, &host, &app));
      EXPECT_EQ(pid, ::getpid());
    } else {
      EXPECT_FALSE(lock.isLocked());
      // Left as it was found.
      EXPECT_EQ(readbytes(path), before);
      EXPECT_TRUE(QFileInfo::exists(path));
    }
    if (c.kind == LockFinding::blocked) {
      EXPECT_TRUE(found.reason.contains("folder")) << found.reason.toStdString();
    }
    holder.reset();
  }
}

TEST(Lock, AnotherComputersLockIsTakenOverOnlyWhenAsked) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + "/zarn.lock";
  writebytes(path, lockline(4242, "zarn", "far-away-box"));
  QLockFile lock(path);
  EXPECT_EQ(zarn::takelock(lock, path).kind, LockFinding::otherhost);
  EXPECT_EQ(zarn::takeover(lock, path).kind, LockFinding::taken);
  EXPECT_TRUE(lock.isLocked());
  // A copy here took it meanwhile: no takeover from under it.
  QTemporaryDir dir2;
  const QString path2 = dir2.path() + "/zarn.lock";
  Holder running(path2);
  ASSERT_TRUE(running.held);
  QLockFile late(path2);
  EXPECT_EQ(zarn::takeover(late, path2).kind, LockFinding::running);
  EXPECT_TRUE(QFileInfo::exists(path2));
}

TEST(Lock, AFolderThatCannotBeWrittenIsExplained) {
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not stop root";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
  const QString path = dir.path() + "/zarn.lock";
  QLockFile lock(path);
  const LockFinding found = zarn::takelock(lock, path);
  ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
  EXPECT_EQ(found.kind, LockFinding::blocked);
  EXPECT_TRUE(found.reason.contains("cannot be written")) << found.reason.toStdString();
}

// The player's side: a box for another computer's lock and for one that
// cannot be had; "No" leaves the settings folder as it was.
TEST(SingleInstance, AsksAboutAnotherComputerAndExplainsWhatBlocks) {
  struct Case {
    const char* name;
    QByteArray lock;  // empty: zarn.lock is a folder
    std::vector<zarn::Answer> answers;
    bool first;
    int status;  // of handoff() for a copy that does not run
    zarn::Buttons box;
  };
  const QByteArray other = lockline(4242, "zarn", "far-away-box");
  const Case cases[] = {
      {"another computer, No", other, {zarn::Answer::no}, false, 0, zarn::Buttons::yesno},
      {"another computer, Yes", other, {zarn::Answer::yes}, true, 0, zarn::Buttons::yesno},
      {"a folder", {}, {}, false, 1, zarn::Buttons::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/zarn.lock";
    if (c.lock.isEmpty()) {
      ASSERT_TRUE(QDir().mkpath(path));
    } else {
      writebytes(path, c.lock);
    }
    zarn::ScriptedMessages messages;
    for (auto a : c.answers) messages.answers.push_back(a);
    zarn::SingleInstance single(dir.path(), messages);
    EXPECT_EQ(single.first(), c.first);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].buttons, c.box);
    if (c.box == zarn::Buttons::yesno) {
      EXPECT_TRUE(messages.shown[0].text.contains("far-away-box"));
    }
    if (!c.first) {
      EXPECT_EQ(single.handoff(), c.status);
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"zarn.lock"});
      if (!c.lock.isEmpty()) {
        EXPECT_EQ(readbytes(path), c.lock);
      }
    }
  }
}

TEST(Socket, TheNameFollowsTheFolderNotThePathToIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString real = dir.path() + "/real/zarn";
  ASSERT_TRUE(QDir().mkpath(real));
  ASSERT_TRUE(QFile::link(dir.path() + "/real", dir.path() + "/link"));
  using S = zarn::SingleInstance;
  EXPECT_EQ(S::socketpath(dir.path() + "/link/zarn"), S::socketpath(real));
  EXPECT_EQ(S::socketpath(dir.path() + "/real/./zarn/"), S::socketpath(real));
  // Not made yet: the part that exists is followed.
  EXPECT_EQ(S::socketpath(dir.path() + "/link/new/zarn"), S::socketpath(dir.path() + "/real/new/zarn"));
  EXPECT_NE(S::socketpath(dir.path() + "/real"), S::socketpath(real));
  EXPECT_TRUE(S::socketpath(real).startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/zarn-"));
}

// Waits, serving the window thread's events, until done() or the deadline.
bool serveuntil(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

TEST(Socket, ALaterStartThroughALinkRaisesTheFirstAndFloodsAreDropped) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString real = dir.path() + "/real/zarn";
  ASSERT_TRUE(QDir().mkpath(real));
  ASSERT_TRUE(QFile::link(dir.path() + "/real", dir.path() + "/link"));
  zarn::ScriptedMessages messages;
  zarn::SingleInstance first(real, messages);
  ASSERT_TRUE(first.first());
  int raised = 0;
  first.listen([&raised] { ++raised; });

  // A message without an end, far past the limit: the connection is dropped
  // once the limit is reached, not buffered.
  QLocalSocket flood;
  flood.connectToServer(zarn::SingleInstance::socketpath(real));
  ASSERT_TRUE(flood.waitForConnected(5000));
  const QByteArray junk(64 * 1024, 'x');
  flood.write(junk);
  flood.flush();
  const bool dropped = serveuntil(
      [&flood] {
        flood.waitForReadyRead(10);
        return flood.state() == QLocalSocket::UnconnectedState;
      },
      5000);
  EXPECT_TRUE(dropped) << "a flood of 64 KiB kept its connection";
  EXPECT_EQ(raised, 0);

  // A second start through the linked folder finds the first copy running
  // and brings its window forward.
  zarn::SingleInstance second(dir.path() + "/link/zarn", messages);
  EXPECT_FALSE(second.first());
  EXPECT_TRUE(messages.shown.empty());
  // It asks from a thread of its own, as from another process: this thread
  // is the first copy's window thread, which carries out the raise.
  int status = -1;
  std::unique_ptr<QThread> asker(QThread::create([&] { status = second.handoff(); }));
  asker->start();
  EXPECT_TRUE(serveuntil([&] { return asker->isFinished(); }, 5000));
  asker->wait();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(serveuntil([&raised] { return raised == 1; }, 5000));
}

}  // namespace

int main(int argc, char** argv) {
  // The socket goes to a private runtime folder of this test's own.
  QTemporaryDir runtime;
  if (!runtime.isValid()) return 1;
  ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
  ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
