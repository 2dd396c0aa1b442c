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

IniSettings::IniSettings(const QString& folder) : folder_(folder) {}

QString IniSettings::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/zarn";
}

QString IniSettings::fileFor(const std::string& app) const {
  return folder_ + "/" + QString::fromStdString(app) + ".ini";
}

QSettings& IniSettings::storeFor(const std::string& app) {
  auto& slot = open_[app];
  if (!slot) slot = std::make_unique<QSettings>(fileFor(app), QSettings::IniFormat);
  return *slot;
}

std::string IniSettings::read(const std::string& app, const std::string& section, const std::string& key) {
  const QVariant v = storeFor(app).value(QString::fromStdString(section) + "/" + QString::fromStdString(key));
  if (!v.isValid()) return {};
  return v.toString().toStdString();
}

bool IniSettings::write(const std::string& app, const std::string& section, const std::string& key,
                        const std::string& value) {
  QSettings& store = storeFor(app);
  if (!store.isWritable()) return false;
  store.setValue(QString::fromStdString(section) + "/" + QString::fromStdString(key), QString::fromStdString(value));
  return true;
}

bool IniSettings::flush() {
  if (!QDir().mkpath(folder_)) {
    qCWarning(lcPlatform) << "cannot make the settings folder" << folder_;
    return false;
  }
  bool ok = true;
  for (auto& [app, store] : open_) {
    store->sync();  // an atomic rewrite of the file
    if (store->status() != QSettings::NoError) {
      qCWarning(lcPlatform) << "cannot write the settings file" << fileFor(app);
      ok = false;
    }
  }
  return ok;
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
