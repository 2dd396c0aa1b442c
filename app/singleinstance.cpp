#include "singleinstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <cstdio>

namespace zarn {

namespace {
const QByteArray kRaise = "raise\n";
const QByteArray kRaised = "raised\n";
constexpr int kAskMs = 1500;  // a second start ends well within 2 s
}  // namespace

QString SingleInstance::socketpath(const QString& settingsfolder) {
  // The runtime folder belongs to the user alone (Qt checks its owner and
  // mode); the name tells the settings folders apart.
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::homePath();
  const QByteArray folder = QFileInfo(settingsfolder).absoluteFilePath().toUtf8();
  const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
  return runtime + "/zarn-" + QString::fromLatin1(hash) + ".socket";
}

SingleInstance::SingleInstance(const QString& settingsfolder) : socket_(socketpath(settingsfolder)) {
  QDir().mkpath(settingsfolder);
  lock_ = std::make_unique<QLockFile>(settingsfolder + "/zarn.lock");
  // Stale only when its process is gone: a copy that runs holds it however
  // long it runs.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    first_ = true;
    return;
  }
  if (lock_->error() == QLockFile::LockFailedError) return;  // another copy runs
  // No lock can be made beside the settings (a read-only folder): the socket
  // alone tells whether another copy runs.
  std::fprintf(stderr, "zarn: cannot lock the settings folder %s\n", qPrintable(settingsfolder));
  lock_.reset();
  QLocalSocket probe;
  probe.connectToServer(socket_);
  first_ = !probe.waitForConnected(300);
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
            QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            QObject::connect(c, &QLocalSocket::readyRead, c, [c, raise] {
              if (!c->canReadLine()) return;
              if (c->readLine() == kRaise) {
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
    if (deadline.hasExpired() || !s.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
      return false;
  return s.readLine() == kRaised;
}

int SingleInstance::handoff() {
  if (ask(kAskMs))
    std::fprintf(stderr, "zarn: the game is already running for this player; its window is brought to the front\n");
  else
    std::fprintf(stderr, "zarn: the game is already running for this player\n");
  return 0;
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
