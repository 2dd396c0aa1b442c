// One running machine per settings folder. The first copy holds a lock file
// beside the settings and listens on a local socket in the user's private
// runtime folder; a second start finds it, asks it to bring its window to the
// front and ends without touching the store. A lock left by a copy that was
// killed is taken over.
#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QThread;
class QWidget;

namespace zarn {

class SingleInstance {
 public:
  explicit SingleInstance(const QString& settingsfolder);
  ~SingleInstance();

  // Whether this copy is the one that runs the machine.
  bool first() const { return first_; }
  // The first copy: answers every later start at once and calls raise on
  // the window thread.
  void listen(std::function<void()> raise);
  // A later copy: asks the first to show its window, says so in one line on
  // stderr and returns the program's exit status (0).
  int handoff();

  // The socket's full path for a settings folder.
  static QString socketpath(const QString& settingsfolder);

 private:
  bool ask(int timeoutms);
  QString socket_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QThread> thread_;
  QLocalServer* server_ = nullptr;  // lives on thread_
  bool first_ = false;
};

// Brings a top-level window to the front, also from minimised, with the
// windows it owns (an open options or History window) above it.
void bringtofront(QWidget* window);

}  // namespace zarn
