#include "qtplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

Q_LOGGING_CATEGORY(lcPlatform, "zarn.platform")

namespace zarn {

// ---- Clock ----

namespace {
class QtTimer final : public Timer {
 public:
  QtTimer(int ms, std::function<void()> tick) : tick_(std::move(tick)) {
    timer_.setInterval(ms);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto t = tick_;
      t();
    });
  }
  void start() override { timer_.start(); }
  void stop() override { timer_.stop(); }
  bool active() const override { return timer_.isActive(); }
  void setInterval(int ms) override { timer_.setInterval(ms); }
  int interval() const override { return timer_.interval(); }

 private:
  QTimer timer_;
  std::function<void()> tick_;
};
}  // namespace

QtClock::QtClock() { started_.start(); }

std::unique_ptr<Timer> QtClock::timer(const std::string&, int intervalMs, std::function<void()> tick) {
  return std::make_unique<QtTimer>(intervalMs, std::move(tick));
}

void QtClock::wait(int ms) {
  // Paint every pending update before blocking, so each frame is seen.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
  if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

void QtClock::yield() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

long long QtClock::now() const { return started_.elapsed(); }

// ---- Messages ----

Answer QtMessages::show(const QString& title, const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer) {
  QMessageBox box(parent_);
  box.setWindowTitle(title);
  box.setText(text);
  box.setIcon(icon == Icon::information ? QMessageBox::Information
                                        : icon == Icon::critical ? QMessageBox::Critical : QMessageBox::NoIcon);
  QAbstractButton* quit = nullptr;
  if (buttons == Buttons::yesno) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(defaultAnswer == Answer::yes ? QMessageBox::Yes : QMessageBox::No);
  } else if (buttons == Buttons::retryquit) {
    box.setStandardButtons(QMessageBox::Retry);
    quit = box.addButton("Quit and lose the play", QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(quit);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  // Without a window manager nothing else hands out the focus.
  QTimer::singleShot(0, &box, [this, &box] {
    if (onshown) {
      onshown(&box);
    } else {
      box.raise();
      box.activateWindow();
    }
  });
  const int r = box.exec();
  if (quit) return box.clickedButton() == quit ? Answer::quit : Answer::retry;
  if (r == QMessageBox::Yes) return Answer::yes;
  if (r == QMessageBox::No) return Answer::no;
  return Answer::ok;
}

Answer ScriptedMessages::show(const QString& title, const QString& text, Icon icon, Buttons buttons,
                              Answer defaultAnswer) {
  shown.push_back({title, text, icon, buttons});
  if (answers.empty()) return defaultAnswer;
  const Answer a = answers.front();
  answers.pop_front();
  return a;
}

// ---- Settings ----

namespace {
// What identifies one state of a file: a rewrite (a new inode by rename) or
// an edit in place (size or time) changes it.
struct FileId {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimens = 0;
  bool operator==(const FileId&) const = default;
};

FileId fileid(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size,
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Why a folder cannot take a file: its disk is read-only or full, or the
// folder (or the file in it) may not be written.
SaveProblem whyunwritable(const QString& folder, const QString& file) {
  // The nearest folder that exists tells about the disk.
  QString probe = QFileInfo(folder).absoluteFilePath();
  while (!QFileInfo(probe).isDir()) {
    const QString up = QFileInfo(probe).absolutePath();
    if (up == probe) return SaveProblem::failed;
    probe = up;
  }
  struct statvfs vfs {};
  if (::statvfs(QFile::encodeName(probe).constData(), &vfs) == 0) {
    if (vfs.f_flag & ST_RDONLY) return SaveProblem::readonly;
    if (vfs.f_bavail * vfs.f_frsize < 64 * 1024) return SaveProblem::full;
  }
  if (probe != folder) return SaveProblem::failed;  // the folder cannot be made
  if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) return SaveProblem::readonly;
  if (QFileInfo::exists(file) && ::access(QFile::encodeName(file).constData(), W_OK) != 0) return SaveProblem::readonly;
  return SaveProblem::failed;
}
}  // namespace

// The writer thread: it owns every QSettings object that writes, one fresh
// object per file and save. The closing save runs the same steps on the
// thread that asks for it.
struct IniSettings::Writer {
  QString folder;
  std::function<QString(const std::string&)> fileFor;
  mutable std::mutex m;
  std::condition_variable cv;
  std::map<std::string, Values> pending;  // values not yet stored
  std::map<std::string, FileId> known;    // each file as last read or written
  bool requested = false;                 // a flush asked for a save
  bool busy = false;
  bool stop = false;
  bool lastok = true;
  SaveProblem problem = SaveProblem::none;
  bool failing = false;  // the last save failed and was reported
  int writes = 0;
  int reports = 0;
  std::thread thread;

  void run() {
    // Below the window thread: waking the writer does not preempt it, and on
    // a busy machine the window comes first.
    sched_param priority{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &priority);
    setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    std::unique_lock lock(m);
    for (;;) {
      cv.wait(lock, [this] { return requested || stop; });
      if (!requested) return;
      save(lock);
    }
  }

  // One save of everything pending, with the lock held on entry and exit.
  void save(std::unique_lock<std::mutex>& lock) {
    requested = false;
    busy = true;
    const std::map<std::string, Values> batch = pending;
    std::map<std::string, FileId> ids = known;
    lock.unlock();
    bool ok = QDir().mkpath(folder);
    SaveProblem why = ok ? SaveProblem::none : SaveProblem::failed;
    std::vector<std::string> stored;
    for (const auto& [app, values] : batch) {
      if (values.empty() || !ok) continue;
      const QString file = fileFor(app);
      // A file removed meanwhile holds nothing to lose: it is written anew.
      const FileId now = fileid(file);
      if (now.exists && now != ids[app]) {
        ok = false;
        why = SaveProblem::changed;
      } else if (writefile(file, values)) {
        stored.push_back(app);
        ids[app] = fileid(file);
      } else {
        ok = false;
      }
    }
    if (!ok && why != SaveProblem::changed) why = whyunwritable(folder, fileFor(batch.empty() ? std::string() : batch.begin()->first));
    lock.lock();
    // What was stored leaves the pending values unless it changed meanwhile.
    for (const std::string& app : stored) {
      known[app] = ids[app];
      Values& p = pending[app];
      for (const auto& [key, value] : batch.at(app)) {
        auto it = p.find(key);
        if (it != p.end() && it->second == value) p.erase(it);
      }
    }
    lastok = ok;
    // Another program's change stays the reason until the program ends.
    if (problem != SaveProblem::changed) problem = ok ? SaveProblem::none : why;
    if (!ok && !failing) {
      ++reports;
      if (why == SaveProblem::changed)
        qCWarning(lcPlatform) << "the settings in" << folder << "were changed by another program; they are not written over";
      else
        qCWarning(lcPlatform) << "cannot save the settings in" << folder << "- tried again at the next change";
    }
    failing = !ok;
    busy = false;
    cv.notify_all();
  }

  // One atomic rewrite of an application's file with the values set.
  bool writefile(const QString& file, const Values& values) {
    // QSettings keeps the status of its first read: a file with a malformed
    // line reports a format error after every later sync, written or not.
    // Such a file is rewritten without that line, and a second, fresh object
    // then tells whether the file now stands as written.
    for (int attempt = 0; attempt < 2; ++attempt) {
      QSettings store(file, QSettings::IniFormat);
      for (const auto& [key, value] : values) store.setValue(QString::fromStdString(key), QString::fromStdString(value));
      store.sync();
      ++writes;
      if (store.status() == QSettings::NoError) return true;
      if (store.status() != QSettings::FormatError) return false;
    }
    return false;
  }
};

IniSettings::IniSettings(const QString& folder) : folder_(folder), writer_(std::make_unique<Writer>()) {
  writer_->folder = folder_;
  writer_->fileFor = [this](const std::string& app) { return fileFor(app); };
  writer_->thread = std::thread([w = writer_.get()] { w->run(); });
}

IniSettings::~IniSettings() {
  {
    std::lock_guard lock(writer_->m);
    writer_->stop = true;
  }
  writer_->cv.notify_all();
  writer_->thread.join();
}

QString IniSettings::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/zarn";
}

QString IniSettings::fileFor(const std::string& app) const {
  return folder_ + "/" + QString::fromStdString(app) + ".ini";
}

IniSettings::Values& IniSettings::valuesFor(const std::string& app) {
  auto found = values_.find(app);
  if (found != values_.end()) return found->second;
  Values& values = values_[app];
  // Read once, before anything of this application is written. The identity
  // is taken first: a change while reading shows as a change.
  {
    const FileId id = fileid(fileFor(app));
    std::lock_guard lock(writer_->m);
    writer_->known[app] = id;
  }
  QSettings store(fileFor(app), QSettings::IniFormat);
  if (store.status() == QSettings::FormatError)
    qCWarning(lcPlatform) << "a malformed line in" << fileFor(app) << "is left out; the next save drops it";
  for (const QString& key : store.allKeys()) values[key.toStdString()] = store.value(key).toString().toStdString();
  return values;
}

std::string IniSettings::read(const std::string& app, const std::string& section, const std::string& key) {
  const Values& values = valuesFor(app);
  auto it = values.find(section + "/" + key);
  return it == values.end() ? std::string() : it->second;
}

bool IniSettings::write(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& value) {
  Values& values = valuesFor(app);
  const std::string name = section + "/" + key;
  auto it = values.find(name);
  if (it != values.end() && it->second == value) return true;
  values[name] = value;
  changed_[app][name] = value;
  return true;
}

bool IniSettings::flush() {
  if (changed_.empty()) return true;
  {
    std::lock_guard lock(writer_->m);
    for (auto& [app, values] : changed_)
      for (auto& [key, value] : values) writer_->pending[app][key] = value;
    writer_->requested = true;
  }
  changed_.clear();
  writer_->cv.notify_all();
  return true;
}

bool IniSettings::finish() {
  std::unique_lock lock(writer_->m);
  for (;;) {
    writer_->cv.wait(lock, [this] { return !writer_->busy; });
    if (!writer_->requested) return writer_->lastok;
    writer_->save(lock);
  }
}

bool IniSettings::store() {
  std::unique_lock lock(writer_->m);
  for (auto& [app, values] : changed_)
    for (auto& [key, value] : values) writer_->pending[app][key] = value;
  changed_.clear();
  writer_->cv.wait(lock, [this] { return !writer_->busy; });
  bool any = false;
  for (const auto& [app, values] : writer_->pending) any |= !values.empty();
  if (!any) return true;  // everything written is stored
  writer_->save(lock);
  return writer_->lastok;
}

SaveProblem IniSettings::problem() const {
  std::lock_guard lock(writer_->m);
  return writer_->problem;
}

void IniSettings::retry() {
  {
    std::lock_guard lock(writer_->m);
    bool any = false;
    for (const auto& [app, values] : writer_->pending) any |= !values.empty();
    if (!any) return;
    writer_->requested = true;
  }
  writer_->cv.notify_all();
}

int IniSettings::filewrites() const {
  std::lock_guard lock(writer_->m);
  return writer_->writes;
}

int IniSettings::failuresreported() const {
  std::lock_guard lock(writer_->m);
  return writer_->reports;
}

std::string MemorySettings::read(const std::string& app, const std::string& section, const std::string& key) {
  auto it = values.find({app, section, key});
  return it == values.end() ? std::string() : it->second;
}

bool MemorySettings::write(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& value) {
  values[{app, section, key}] = value;
  ++writes;
  return true;
}

// ---- Display ----

QSize QtDisplay::screenSize() const {
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
  return {800, 600};
}

}  // namespace zarn
