#include "qtplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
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
  if (buttons == Buttons::yesno) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(defaultAnswer == Answer::yes ? QMessageBox::Yes : QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int r = box.exec();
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

// The writer thread: it owns every QSettings object that writes, one fresh
// object per file and save.
struct IniSettings::Writer {
  QString folder;
  std::function<QString(const std::string&)> fileFor;
  std::mutex m;
  std::condition_variable cv;
  std::map<std::string, Values> pending;  // values not yet stored
  bool requested = false;                 // a flush asked for a save
  bool busy = false;
  bool stop = false;
  bool lastok = true;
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
      requested = false;
      busy = true;
      const std::map<std::string, Values> batch = pending;
      lock.unlock();
      bool ok = QDir().mkpath(folder);
      std::vector<std::string> stored;
      for (const auto& [app, values] : batch) {
        if (values.empty()) continue;
        if (ok && writefile(app, values)) stored.push_back(app);
        else ok = false;
      }
      lock.lock();
      // What was stored leaves the pending values unless it changed meanwhile.
      for (const std::string& app : stored) {
        Values& p = pending[app];
        for (const auto& [key, value] : batch.at(app)) {
          auto it = p.find(key);
          if (it != p.end() && it->second == value) p.erase(it);
        }
      }
      lastok = ok;
      if (!ok && !failing) {
        ++reports;
        qCWarning(lcPlatform) << "cannot save the settings in" << folder << "- the next change tries again";
      }
      failing = !ok;
      busy = false;
      cv.notify_all();
    }
  }

  // One atomic rewrite of an application's file with the values set.
  bool writefile(const std::string& app, const Values& values) {
    // QSettings keeps the status of its first read: a file with a malformed
    // line reports a format error after every later sync, written or not.
    // Such a file is rewritten without that line, and a second, fresh object
    // then tells whether the file now stands as written.
    for (int attempt = 0; attempt < 2; ++attempt) {
      QSettings store(fileFor(app), QSettings::IniFormat);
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
  // Read once, before anything of this application is written.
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
  writer_->cv.wait(lock, [this] { return !writer_->requested && !writer_->busy; });
  return writer_->lastok;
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
