#include "singleinstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qtplatform.h"

namespace zarn {

namespace {
const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "raised\n";
constexpr int kAskMs = 1500;       // a second start ends well within 2 s
constexpr int kConnectionMs = 10000;  // a later start that says nothing for this long is dropped
const QString kTitle = QStringLiteral("Slots_zarn");

QString why(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

LockFinding blocked(const QString& reason) { return {LockFinding::blocked, {}, reason}; }

// A running copy holds its lock file open and locked (flock) for as long as
// it runs; a lock left by a copy that ended is not held by anyone.
bool held(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

// Removes a lock nobody holds. The file is locked while it is removed, and
// only when the name still leads to it, so that a copy starting at the same
// moment does not lose the lock it has just made. 0 when it is gone (or was
// already), else the errno of the failure (EWOULDBLOCK: a copy holds it now).
int removelock(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    // Unreadable: no running copy made it so (its lock is its owner's to read).
    return ::unlink(name.constData()) == 0 || errno == ENOENT ? 0 : errno;
  }
  int err = 0;
  struct stat opened {}, named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    err = errno;
  } else if (::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
             opened.st_ino == named.st_ino) {
    if (::unlink(name.constData()) != 0 && errno != ENOENT) err = errno;
  }
  ::close(fd);
  return err;
}

// The fourth line of a lock is the id of the computer that made it.
QByteArray machineof(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = f.read(4096).split('\n');
  return lines.size() > 3 ? lines[3].trimmed() : QByteArray();
}

// The path with links resolved as far as it exists.
QString canonical(const QString& path) {
  QString rest;
  QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  for (;;) {
    const QString real = QFileInfo(at).canonicalFilePath();
    if (!real.isEmpty()) return QDir::cleanPath(real + rest);
    const qsizetype slash = at.lastIndexOf('/');
    if (slash <= 0) return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    rest = at.mid(slash) + rest;
    at = at.left(slash);
  }
}

}  // namespace

LockFinding takelock(QLockFile& lock, const QString& path) {
  // Stale only when its process is gone: a copy that runs holds it however
  // long it runs.
  lock.setStaleLockTime(0);
  int err = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (lock.tryLock(0)) return {LockFinding::taken, {}, {}};
    struct stat st {};
    const bool exists = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
      return blocked(QStringLiteral("The game's lock “%1” is not a file (%2), so it cannot be taken over.")
                         .arg(path, S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("it is a link or a device")));
    if (lock.error() != QLockFile::LockFailedError) {
      const QString folder = QFileInfo(path).absolutePath();
      return blocked(QStringLiteral("The game cannot make its lock in the folder “%1”: %2.")
                         .arg(folder, lock.error() == QLockFile::PermissionError ? QStringLiteral("it cannot be written")
                                                                                  : QStringLiteral("the disk refused it")));
    }
    if (!exists) continue;  // gone meanwhile
    // QLockFile found it taken, and not by a process that is gone.
    if (held(path)) return {LockFinding::running, {}, {}};
    qint64 pid = 0;
    QString host, app;
    if (lock.getLockInfo(&pid, &host, &app)) {
      const QByteArray machine = machineof(path);
      if (!host.isEmpty() && host != QSysInfo::machineHostName()) return {LockFinding::otherhost, host, {}};
      if (!machine.isEmpty() && machine != QSysInfo::machineUniqueId())
        return {LockFinding::otherhost, host.isEmpty() ? QStringLiteral("unknown") : host, {}};
      // Its process runs on this computer under the same name, unless
      // QLockFile found it gone but could not remove the lock.
      if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return {LockFinding::running, {}, {}};
    }
    // Empty (a power cut), unreadable, not a lock's text, or its process
    // gone: nobody's.
    err = removelock(path);
    if (err == EWOULDBLOCK) return {LockFinding::running, {}, {}};
    if (err != 0) break;
  }
  return blocked(QStringLiteral("The game's lock “%1” was left behind and cannot be removed: %2.")
                     .arg(path, err != 0 ? why(err) : QStringLiteral("it keeps coming back")));
}

LockFinding takeover(QLockFile& lock, const QString& path) {
  const int err = removelock(path);
  if (err == EWOULDBLOCK) return {LockFinding::running, {}, {}};
  if (err != 0)
    return blocked(QStringLiteral("The game's lock “%1” cannot be removed: %2.").arg(path, why(err)));
  LockFinding found = takelock(lock, path);
  // Named by another computer again: it was taken there meanwhile.
  if (found.kind == LockFinding::otherhost)
    found = blocked(QStringLiteral("The computer “%1” took the game's lock again.").arg(found.host));
  return found;
}

QString SingleInstance::socketpath(const QString& settingsfolder) {
  // The runtime folder belongs to the user alone (Qt checks its owner and
  // mode); the name tells the settings folders apart, however they are
  // reached.
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::homePath();
  const QByteArray folder = canonical(settingsfolder).toUtf8();
  const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
  return runtime + "/zarn-" + QString::fromLatin1(hash) + ".socket";
}

SingleInstance::SingleInstance(const QString& settingsfolder, Messages& messages) : folder_(settingsfolder) {
  const QString path = settingsfolder + "/zarn.lock";
  if (!QDir().mkpath(settingsfolder)) {
    found_ = blocked(QStringLiteral("The game cannot make its settings folder “%1”.").arg(settingsfolder));
  } else {
    socket_ = socketpath(settingsfolder);
    lock_ = std::make_unique<QLockFile>(path);
    found_ = takelock(*lock_, path);
  }
  if (found_.kind == LockFinding::otherhost) {
    const QString question =
        QStringLiteral("This player's game is marked as running on the computer “%1”, which uses the same settings "
                       "folder.\n\nIf that computer no longer plays it, choose Yes to play here. Choose No if it may "
                       "still be playing: two computers playing one record would overwrite each other's play.")
            .arg(found_.host);
    if (messages.show(kTitle, question, Icon::information, Buttons::yesno, Answer::no) == Answer::yes)
      found_ = takeover(*lock_, path);
  }
  if (found_.kind == LockFinding::blocked)
    messages.show(kTitle, found_.reason + "\n\nThe game cannot start until this is mended.", Icon::critical,
                  Buttons::ok, Answer::ok);
  first_ = found_.kind == LockFinding::taken;
}

SingleInstance::~SingleInstance() {
  if (!thread_) return;
  QMetaObject::invokeMethod(server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
}

void SingleInstance::listen(std::function<void()> raise) {
  // The socket is served on a thread of its own: the machine's window thread
  // may be inside a spin for seconds, and a second start must end at once.
  // The raise itself runs on the window thread when it is free.
  thread_ = std::make_unique<QThread>();
  thread_->start();
  server_ = new QLocalServer;
  server_->moveToThread(thread_.get());
  QMetaObject::invokeMethod(
      server_,
      [this, raise] {
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        // A socket left by a copy that was killed goes: this copy holds the
        // lock.
        QLocalServer::removeServer(socket_);
        if (!server_->listen(socket_)) {
          std::fprintf(stderr, "zarn: cannot listen on %s: %s\n", qPrintable(socket_), qPrintable(server_->errorString()));
          return;
        }
        QObject::connect(server_, &QLocalServer::newConnection, server_, [this, raise] {
          while (QLocalSocket* c = server_->nextPendingConnection()) {
            // Bounded: a message never takes more memory than its limit, and
            // a connection that says nothing is not kept.
            c->setReadBufferSize(kMaxMessage);
            const auto drop = [c] {
              c->abort();
              c->deleteLater();
            };
            QTimer::singleShot(kConnectionMs, c, drop);
            QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            QObject::connect(c, &QLocalSocket::readyRead, c, [c, raise, drop] {
              if (!c->canReadLine()) {
                if (c->bytesAvailable() >= kMaxMessage) drop();
                return;
              }
              if (c->readLine(kMaxMessage + 1) == kRaise) {
                QMetaObject::invokeMethod(qApp, raise, Qt::QueuedConnection);
                c->write(kRaised);
                c->flush();
              }
              c->disconnectFromServer();
            });
          }
        });
      },
      Qt::BlockingQueuedConnection);
}

bool SingleInstance::ask(int timeoutms) {
  QDeadlineTimer deadline(timeoutms);
  QLocalSocket s;
  s.setReadBufferSize(kMaxMessage);
  // The first copy may still be starting: it listens once it holds the lock.
  for (;;) {
    s.connectToServer(socket_);
    if (s.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) break;
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  s.write(kRaise);
  if (!s.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) return false;
  while (!s.canReadLine())
    if (s.bytesAvailable() >= kMaxMessage || deadline.hasExpired() ||
        !s.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
      return false;
  return s.readLine(kMaxMessage + 1) == kRaised;
}

int SingleInstance::handoff() {
  switch (found_.kind) {
    case LockFinding::taken:
      return 0;
    case LockFinding::running:
      if (ask(kAskMs))
        std::fprintf(stderr, "zarn: the game is already running for this player; its window is brought to the front\n");
      else
        std::fprintf(stderr, "zarn: the game is already running for this player\n");
      return 0;
    case LockFinding::otherhost:
      std::fprintf(stderr, "zarn: the game is marked as running for this player on the computer %s; it is left to it\n",
                   qPrintable(found_.host));
      return 0;
    case LockFinding::blocked:
      break;
  }
  std::fprintf(stderr, "zarn: %s\n", qPrintable(QString(found_.reason).replace("“", "\"").replace("”", "\"")));
  return 1;
}

void bringtofront(QWidget* window) {
  if (!window) return;
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window->show();
  window->raise();
  window->activateWindow();
  // An open options or History window stays above the machine.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && w->parentWidget() == window) {
      w->raise();
      w->activateWindow();
    }
}

}  // namespace zarn
