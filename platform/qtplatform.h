// The real implementations of the platform seams on Qt, and the messages and
// settings seams with their test doubles.
#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QSettings>
#include <QSize>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "clock.h"

class QWidget;

namespace zarn {

// ---- Clock ----

class QtClock final : public Clock {
 public:
  QtClock();
  std::unique_ptr<Timer> timer(const std::string& name, int intervalMs, std::function<void()> tick) override;
  // Paints what is pending, then sleeps.
  void wait(int ms) override;
  void yield() override;
  long long now() const override;

 private:
  QElapsedTimer started_;
};

// ---- Messages ----

enum class Icon { none, information, critical };
enum class Buttons { ok, yesno, retryquit };
enum class Answer { ok, yes, no, retry, quit };

class Messages {
 public:
  virtual ~Messages() = default;
  virtual Answer show(const QString& title, const QString& text, Icon icon = Icon::information,
                      Buttons buttons = Buttons::ok, Answer defaultAnswer = Answer::ok) = 0;
};

class QtMessages final : public Messages {
 public:
  explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* p) { parent_ = p; }
  Answer show(const QString& title, const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer) override;
  // Called with each box once it shows (to scale, place and focus it); by
  // default the box only takes the keyboard focus.
  std::function<void(QWidget*)> onshown;

 private:
  QWidget* parent_;
};

class ScriptedMessages final : public Messages {
 public:
  struct Shown {
    QString title, text;
    Icon icon;
    Buttons buttons;
  };
  Answer show(const QString& title, const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer) override;
  std::vector<Shown> shown;
  std::deque<Answer> answers;  // when empty, the default answer
};

// ---- Settings medium: text values by application, section and key ----

// Why the last save did not reach the disk.
enum class SaveProblem {
  none,
  full,      // no space left
  readonly,  // the folder or its disk cannot be written
  changed,   // the file was changed by another program since it was read
  failed,    // any other failure
};

class SettingsMedium {
 public:
  virtual ~SettingsMedium() = default;
  // The stored text, or "" when the key, section or application is missing.
  virtual std::string read(const std::string& app, const std::string& section, const std::string& key) = 0;
  // Returns false when the value could not be stored.
  virtual bool write(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) = 0;
  // Makes what was written lasting. A medium may do so in the background and
  // return at once; false when it is known that it cannot be stored.
  virtual bool flush() { return true; }
  // Waits until everything flushed has been stored; false when the last
  // attempt to store failed.
  virtual bool finish() { return true; }
  // What kept the last save from the disk (none while saves succeed). Does
  // not wait for a save in progress.
  virtual SaveProblem problem() const { return SaveProblem::none; }
  // Tries again to store what a failed save could not.
  virtual void retry() {}
  // The files found damaged when they were read, since the last call: each
  // the name of the copy kept beside the record. What could be read of them
  // was taken and is written back without the rest.
  virtual std::vector<std::string> takedamaged() { return {}; }
  // Makes what was written lasting now and waits until it is stored; false
  // when it could not be.
  virtual bool store() { return flush() && finish(); }
};

// One INI file per application (APP.ini) in a folder: by default the user's
// configuration folder for this program.
//
// Reads and writes work on a copy in memory (each file is read once, at the
// first use of its application). flush() hands the values changed since the
// last flush to a writer thread, which rewrites each file atomically (a lock
// file, a temporary file synced to disk and renamed over the old one), so the
// caller never waits for the disk. A value written unchanged is no change: an
// unchanged record is never rewritten. A save that fails is reported once (a
// warning), its values are kept and tried again with the next change or
// retry(); the next save that succeeds ends the failure.
//
// Each file's identity is its content, as read and as written by every save
// (a hash of the bytes; the inode, size and time only spare reading it again
// while they stand). A file found changed behind the store's back (another
// program wrote other content) is not written over: the save fails with
// SaveProblem::changed until the program ends. A file only touched, or
// rewritten with the same content, is no change.
//
// A file that does not read as INI throughout (a malformed line, random
// bytes) is damaged: its well-formed values are taken, the damaged file is
// kept beside it as APP.ini.damaged-YYYYMMDD-HHMMSS, and the next save (asked
// for at once) writes the file anew with those values only. takedamaged()
// names the copies kept.
//
// finish() is the closing save: it does what is left on the calling thread,
// at that thread's priority, rather than waiting for the low-priority writer.
class IniSettings final : public SettingsMedium {
 public:
  explicit IniSettings(const QString& folder = defaultFolder());
  // Waits for the save in progress.
  ~IniSettings() override;
  static QString defaultFolder();
  std::string read(const std::string& app, const std::string& section, const std::string& key) override;
  bool write(const std::string& app, const std::string& section, const std::string& key,
             const std::string& value) override;
  bool flush() override;
  bool finish() override;
  SaveProblem problem() const override;
  void retry() override;
  std::vector<std::string> takedamaged() override;
  // The save made on the calling thread, at its priority, as finish() makes
  // the closing one: a caller that waits for the disk does not wait for the
  // low-priority writer as well.
  bool store() override;
  QString fileFor(const std::string& app) const;

  // What the writer did so far: files rewritten (attempts) and failures
  // reported.
  int filewrites() const;
  int failuresreported() const;

 private:
  using Values = std::map<std::string, std::string>;  // "section/key" -> text
  Values& valuesFor(const std::string& app);
  QString folder_;
  std::map<std::string, Values> values_;   // what the program sees
  std::map<std::string, Values> changed_;  // written since the last flush
  std::vector<std::string> damaged_;       // copies kept, not yet asked for
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

class MemorySettings final : public SettingsMedium {
 public:
  std::string read(const std::string& app, const std::string& section, const std::string& key) override;
  bool write(const std::string& app, const std::string& section, const std::string& key,
             const std::string& value) override;
  std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
  int writes = 0;
};

// ---- Display ----

class Display {
 public:
  virtual ~Display() = default;
  virtual QSize screenSize() const = 0;
};

class QtDisplay final : public Display {
 public:
  QSize screenSize() const override;
};

}  // namespace zarn
