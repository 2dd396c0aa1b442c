#include "qtplatform.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSaveFile>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <algorithm>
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
// Waits this long or longer answer a screen reader meanwhile (the frames of
// the reels, shorter, stay plain sleeps), looking for its questions this often.
constexpr int kReaderAnsweredWaitMs = 100;
constexpr qint64 kReaderPollMs = 10;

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
  if (ms <= 0) return;
  // A screen reader asks the game about what it has just said (a card, the
  // bell of jackpot time) while the game waits, and drops the words when no
  // answer comes. With a reader on, a long wait answers it: no timer fires
  // and no key or click is taken meanwhile, as in a plain sleep.
  if (ms >= kReaderAnsweredWaitMs && QAccessible::isActive()) {
    const QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
      QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(until.remainingTime(), 0, kReaderPollMs)));
    }
    return;
  }
  QThread::msleep(static_cast<unsigned long>(ms));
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
// What identifies one state of a file: its content, by a hash of its bytes.
// The inode, size and time of the state last seen spare reading the file
// again while they stand; a file whose stat changed is read and compared by
// its content, so that a touch or a rewrite with the same bytes is no change.
struct FileId {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimens = 0;
  QByteArray hash;  // of the content
  bool samestat(const FileId& o) const {
    return exists && o.exists && dev == o.dev && ino == o.ino && size == o.size && mtimens == o.mtimens;
  }
};

FileId fromstat(const struct stat& st) {
  FileId id;
  id.exists = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtimens = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return id;
}

// The stat alone (no hash).
FileId statid(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return fromstat(st);
}

// The whole identity: the stat of the file opened and the hash of the bytes
// read from it (kept in *bytes when asked). A file that cannot be read is
// known by its stat alone.
FileId contentid(const QString& path, QByteArray* bytes = nullptr) {
  QFile f(path);
  if (!f.open(QFile::ReadOnly)) return statid(path);
  struct stat st {};
  if (::fstat(f.handle(), &st) != 0) return statid(path);
  FileId id = fromstat(st);
  const QByteArray data = f.readAll();
  if (f.error() != QFile::NoError) return id;
  id.hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
  if (bytes) *bytes = data;
  return id;
}

// Whether a file holds what it held when last seen (a file that vanished
// holds nothing to lose). A new stat with the same content is taken as the
// file's identity from now on.
bool unchanged(const QString& path, FileId& known) {
  const FileId now = statid(path);
  if (!now.exists || now.samestat(known)) return true;
  if (!known.exists) return false;
  const FileId content = contentid(path);
  if (content.hash.isEmpty() || content.hash != known.hash) return false;
  known = content;
  return true;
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

// A name the program itself writes: letters, digits and a few marks.
bool plainname(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

// What of a damaged file is taken: a value under a section, both named
// plainly, whose text is printable (no control character, nothing that was
// not UTF-8). Lines made of random bytes fail this; the program's own keys
// pass it.
bool wellformed(const QString& key, const QString& value) {
  const qsizetype slash = key.indexOf('/');
  if (slash <= 0 || key.indexOf('/', slash + 1) >= 0) return false;
  if (!plainname(key.left(slash)) || !plainname(key.mid(slash + 1))) return false;
  for (const QChar c : value)
    if (!c.isPrint() || c == QChar::ReplacementCharacter) return false;
  return true;
}

// The lines of a damaged file that stand on their own: a section header and
// the key=value lines under it, each plainly named, in printable UTF-8, and
// without what would join a line to the next (an open quote, a final
// backslash). The keys under a header that is not sound are left out with
// it, and so are keys before the first header.
QByteArray soundlines(const QByteArray& bytes) {
  QByteArray out;
  bool insection = false;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty()) continue;
    const QString text = QString::fromUtf8(line);
    bool printable = true;
    for (const QChar c : text) printable &= c.isPrint() && c != QChar::ReplacementCharacter;
    if (line.startsWith('[')) {
      insection = printable && line.endsWith(']') && plainname(text.mid(1, text.size() - 2));
      if (insection) out += line + '\n';
      continue;
    }
    const qsizetype eq = text.indexOf('=');
    if (!insection || !printable || eq <= 0 || !plainname(text.left(eq).trimmed())) continue;
    if (line.count('"') % 2 != 0 || line.endsWith('\\')) continue;
    out += line + '\n';
  }
  return out;
}

// The bytes of a damaged file, kept under their own name: written anew and
// synced, so that the copy stands before the file is written over.
bool keepcopy(const QString& name, const QByteArray& bytes) {
  QSaveFile f(name);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

// The name of the copy of a damaged file: beside it, dated, and not yet
// taken.
QString copyname(const QString& file) {
  const QString base = file + ".damaged-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
  QString name = base;
  for (int n = 2; QFileInfo::exists(name); ++n) name = base + "-" + QString::number(n);
  return name;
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
  // Every value of each file as last read or stored: a file removed meanwhile
  // (its folder deleted and made again) is written anew with all of it, not
  // with the values changed since the last save alone.
  std::map<std::string, Values> whole;
  // A damaged file to be written anew (with its pending values only) once
  // its copy is kept.
  struct Mend {
    QByteArray bytes;  // of the damaged file
    QString copy;      // where they are kept
    bool kept = false;
  };
  std::map<std::string, Mend> mends;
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
    std::map<std::string, Mend> mending = mends;
    std::map<std::string, Values> wholes = whole;
    lock.unlock();
    bool ok = QDir().mkpath(folder);
    SaveProblem why = ok ? SaveProblem::none : SaveProblem::failed;
    std::vector<std::string> stored;
    for (const auto& [app, values] : batch) {
      const auto mend = mending.find(app);
      if ((values.empty() && mend == mending.end()) || !ok) continue;
      const QString file = fileFor(app);
      if (!unchanged(file, ids[app])) {
        ok = false;
        why = SaveProblem::changed;
        continue;
      }
      Values all = wholes[app];
      for (const auto& [key, value] : values) all[key] = value;
      const bool gone = !QFileInfo::exists(file);
      const bool written = mend != mending.end() ? mendfile(file, values, mend->second)
                                                 : writefile(file, gone ? all : values);
      if (written) {
        stored.push_back(app);
        // The identity is that of what now stands in the file.
        ids[app] = contentid(file);
      } else {
        ok = false;
      }
    }
    if (!ok && why != SaveProblem::changed) why = whyunwritable(folder, fileFor(batch.empty() ? std::string() : batch.begin()->first));
    lock.lock();
    // What was stored leaves the pending values unless it changed meanwhile.
    for (const std::string& app : stored) {
      known[app] = ids[app];
      mends.erase(app);
      for (const auto& [key, value] : batch.at(app)) whole[app][key] = value;
      Values& p = pending[app];
      for (const auto& [key, value] : batch.at(app)) {
        auto it = p.find(key);
        if (it != p.end() && it->second == value) p.erase(it);
      }
    }
    // A copy kept is not made again.
    for (const auto& [app, mend] : mending)
      if (mend.kept && mends.count(app)) mends[app].kept = true;
    // A file found changed by content is known by its new stat.
    for (const auto& [app, id] : ids)
      if (known.count(app) && known[app].hash == id.hash) known[app] = id;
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
    // A file damaged when it was read has been mended (mendfile) before it
    // gets here. Should one still hold a malformed line: QSettings keeps the
    // status of its first read after every later sync, written or not, so a
    // second, fresh object tells whether the file now stands as written.
    // (That object may come from QSettings' cache of parsed files, which
    // takes only files of up to about 360 keys; a larger one is read again.)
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

  // A damaged file written anew: its copy kept first, then a file of the
  // values alone (nothing of the damaged one) put in its place.
  bool mendfile(const QString& file, const Values& values, Mend& mend) {
    if (!mend.kept) mend.kept = keepcopy(mend.copy, mend.bytes);
    if (!mend.kept) return false;
    const QString fresh = file + ".mending";
    QFile::remove(fresh);
    ++writes;
    if (values.empty()) {
      QSaveFile empty(fresh);
      if (!empty.open(QIODevice::WriteOnly) || !empty.commit()) return false;
    } else {
      QSettings store(fresh, QSettings::IniFormat);
      for (const auto& [key, value] : values) store.setValue(QString::fromStdString(key), QString::fromStdString(value));
      store.sync();
      if (store.status() != QSettings::NoError) {
        QFile::remove(fresh);
        return false;
      }
    }
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) != 0) {
      QFile::remove(fresh);
      return false;
    }
    return true;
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
  const QString file = fileFor(app);
  QByteArray bytes;
  const FileId id = contentid(file, &bytes);
  {
    std::lock_guard lock(writer_->m);
    writer_->known[app] = id;
  }
  bool damaged = false;
  {
    QSettings store(file, QSettings::IniFormat);
    // The sections are parsed as their keys are listed: only then does the
    // status tell of a malformed line.
    const QStringList keys = store.allKeys();
    damaged = id.exists && store.status() == QSettings::FormatError;
    for (const QString& key : keys) {
      if (key.isEmpty()) continue;  // only damage makes one
      const QString value = store.value(key).toString();
      if (!damaged || wellformed(key, value)) values[key.toStdString()] = value.toStdString();
    }
  }
  if (damaged) {
    // A damaged file is read again line by line: what stands on its own is
    // taken, as INI would read it, so that neither an open quote nor a bad
    // header in the damage carries it into the good lines around it. (Where
    // no temporary file can be made, what was read whole stands.)
    QTemporaryFile sound;
    if (sound.open() && sound.write(soundlines(bytes)) >= 0 && sound.flush()) {
      QSettings store(sound.fileName(), QSettings::IniFormat);
      const QStringList keys = store.allKeys();
      if (store.status() == QSettings::NoError) {
        values.clear();
        for (const QString& key : keys) {
          const QString value = store.value(key).toString();
          if (wellformed(key, value)) values[key.toStdString()] = value.toStdString();
        }
      }
    }
    // The damaged bytes are kept aside at once where the folder allows (else
    // with the next save), and the file is written anew with what was taken.
    const QString copy = copyname(file);
    Writer::Mend mend{bytes, copy, keepcopy(copy, bytes)};
    qCWarning(lcPlatform).noquote() << file << "is damaged; what could be read of it is kept, the file itself as" << copy;
    {
      std::lock_guard lock(writer_->m);
      writer_->mends[app] = std::move(mend);
      Values& pending = writer_->pending[app];  // also when nothing was taken
      for (const auto& [key, value] : values) pending[key] = value;
      writer_->requested = true;
    }
    writer_->cv.notify_all();
    damaged_.push_back(copy.toStdString());
  }
  // What the file holds once read (a mended file, what was taken of it).
  {
    std::lock_guard lock(writer_->m);
    writer_->whole[app] = values;
  }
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
    for (const auto& [app, values] : writer_->pending) any |= !values.empty() || writer_->mends.count(app);
    if (!any) return;
    writer_->requested = true;
  }
  writer_->cv.notify_all();
}

std::vector<std::string> IniSettings::takedamaged() {
  std::vector<std::string> kept;
  kept.swap(damaged_);
  return kept;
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
