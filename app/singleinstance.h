// One running machine per settings folder. The first copy holds a lock file
// beside the settings and listens on a local socket in the user's private
// runtime folder; a second start finds it, asks it to bring its window to the
// front and ends without touching the store.
//
// A lock never shuts the player out: one whose process is gone, one that is
// empty, unreadable or holds no lock's text (what a power cut leaves) is taken
// over. One that names another computer (a settings folder synced from it)
// makes the player choose, in a box, whether to play the record here. One that
// cannot be made or taken over (a folder in its place, a folder that cannot be
// written) is explained in a box, and the program ends with status 1.
#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QThread;
class QWidget;

namespace zarn {

class Messages;

// What was found where the lock goes.
struct LockFinding {
  enum Kind {
    taken,      // this copy holds it now
    running,    // another copy on this computer holds it
    otherhost,  // it names another computer, which may still play the record
    blocked,    // it cannot be made or taken over
  };
  Kind kind = blocked;
  QString host;    // otherhost: the computer it names
  QString reason;  // blocked: why, in the player's words
};

// Tries to take the lock file at `path` (its folder must exist). A lock whose
// process is gone, one left on this computer before it was restarted, and one
// that is empty, unreadable or not a lock's text are taken over.
LockFinding takelock(QLockFile& lock, const QString& path);
// Takes over a lock that names another computer; a `blocked` finding when it
// cannot, `running` when a copy on this computer took it meanwhile.
LockFinding takeover(QLockFile& lock, const QString& path);

class SingleInstance {
 public:
  // Asks the player through `messages` when the lock names another computer,
  // and explains there a lock that cannot be had.
  SingleInstance(const QString& settingsfolder, Messages& messages);
  ~SingleInstance();

  // Whether this copy is the one that runs the machine.
  bool first() const { return first_; }
  // A copy that does not run the machine: asks the first (if one runs here)
  // to show its window, says why it ends in one line on stderr and returns
  // the program's exit status: 0 when another copy runs or the player chose
  // not to play here, 1 when the lock could not be had.
  int handoff();

  // The first copy: answers every later start at once and calls raise on
  // the window thread.
  void listen(std::function<void()> raise);

  // The socket's full path for a settings folder: the same for every path
  // that leads to the folder (a link to it, a relative path).
  static QString socketpath(const QString& settingsfolder);
  // The longest message a later start sends; a connection that sends more
  // without ending its line is dropped.
  static constexpr int kMaxMessage = 4096;

 private:
  bool ask(int timeoutms);
  QString folder_, socket_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QThread> thread_;
  QLocalServer* server_ = nullptr;  // lives on thread_
  bool first_ = false;
  LockFinding found_;
};

// Brings a top-level window to the front, also from minimised, with the
// windows it owns (an open options or History window) above it.
void bringtofront(QWidget* window);

}  // namespace zarn
