// zarn: start-up and shut-down of the machine.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "art/icon.h"
#include "commandline.h"
#include "qtplatform.h"
#include "sdlaudio.h"
#include "singleinstance.h"
#include "zarn.h"

Q_LOGGING_CATEGORY(lcApp, "zarn.app")

namespace {

const int kEffects[] = {103, 104, 105, 112, 114, 115, 117, 118, 119, 120, 121, 122, 123, 124,
                        125, 126, 128, 130, 139, 140, 141, 142, 143, 144, 145, 146, 147};

std::vector<std::uint8_t> resource(const QString& name) {
  QFile f(":/sounds/" + name);
  if (!f.open(QIODevice::ReadOnly)) {
    qCWarning(lcApp) << "missing resource" << name;
    return {};
  }
  const QByteArray b = f.readAll();
  return std::vector<std::uint8_t>(b.begin(), b.end());
}

// SIGINT and SIGTERM end the program through its normal shut-down: the
// handler only writes a byte to a socket that the event loops watch.
int signalfds[2] = {-1, -1};
void onsignal(int) {
  const char b = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalfds[0], &b, 1);
}

// A box open outside the machine's event loop (at start, or the exit's
// Retry / Quit) is answered as the Escape key answers it: Quit, or No.
void dismiss(QWidget* box) {
  if (!box) return;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(box, &escape);
}

}  // namespace

int main(int argc, char** argv) {
  // Read before QApplication exists, so --help and --version need no display.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const zarn::CommandLine cli = zarn::requireDisplay(zarn::readCommandLine(args, QStringLiteral(ZARN_VERSION)),
                                                     QProcessEnvironment::systemEnvironment());
  if (!cli.run) return zarn::finish(cli);

  QApplication app(argc, argv);
  app.setApplicationName("zarn");
  app.setApplicationVersion(QStringLiteral(ZARN_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(ZARN_APP_ID));
  // The window icon at the sizes window managers use; the icon theme gets the same picture.
  QIcon icon;
  for (int px : zarn::art::kIconSizes)
    if (px <= 128) icon.addPixmap(QPixmap::fromImage(zarn::art::renderIcon(px)));
  QApplication::setWindowIcon(icon);
  app.setQuitOnLastWindowClosed(true);

  // A signal while the machine's loop runs ends that loop; before it (a box
  // about the lock) or after it (the exit's box) it answers the open box so
  // that the program ends without asking, and one that is about to show.
  enum class Phase { starting, running, ending } phase = Phase::starting;
  bool signalled = false;
  std::unique_ptr<QSocketNotifier> signalnotifier;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalfds) == 0) {
    signalnotifier = std::make_unique<QSocketNotifier>(signalfds[1], QSocketNotifier::Read);
    QObject::connect(signalnotifier.get(), &QSocketNotifier::activated, &app, [&signalled, &phase] {
      signalled = true;
      char b;
      [[maybe_unused]] const ssize_t n = ::read(signalfds[1], &b, 1);
      if (phase == Phase::running)
        QCoreApplication::quit();
      else
        dismiss(QApplication::activeModalWidget());
    });
    struct sigaction sa {};
    sa.sa_handler = onsignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
  }

  zarn::QtMessages messages;
  zarn::Zarn* shownin = nullptr;
  messages.onshown = [&shownin, &signalled, &phase](QWidget* box) {
    if (shownin) {
      shownin->fitdialog(box);
    } else {
      box->raise();
      box->activateWindow();
    }
    if (signalled && phase != Phase::running) dismiss(box);
  };

  // One machine per settings folder: a second start shows the first.
  zarn::SingleInstance single(zarn::IniSettings::defaultFolder(), messages);
  if (!single.first()) return single.handoff();

  zarn::QtClock clock;
  zarn::ProductionRandom random;
  zarn::SdlAudio audio;
  for (int id : kEffects) audio.load(id, resource(QString("RESOURCE_ID_%1.wav").arg(id)));
  const std::string musicpath = zarn::writeMusicFile(resource("belvane1.midi"));
  zarn::IniSettings settings;

  zarn::Zarn window(zarn::Services{clock, random, audio, audio, messages, settings});
  messages.setParent(&window);
  shownin = &window;
  window.setmusicpath(musicpath);
  window.removemusic = [&musicpath] { zarn::removeMusicFile(musicpath); };
  window.move(0, 0);
  window.startup();
  window.show();
  single.listen([&window] { zarn::bringtofront(&window); });

  // A signal that came while the game was starting ends it now.
  phase = Phase::running;
  const int rc = signalled ? 0 : app.exec();
  phase = Phase::ending;

  // Ended by a signal nobody is there to answer: an unsaved record is lost
  // without asking. A signal while the exit's box is open answers it so.
  const bool stored = window.shutdown(!signalled);
  clock.wait(150);  // let the closing click be heard
  shownin = nullptr;
  if (!stored) {
    std::fprintf(stderr, "zarn: the game could not be saved; the play since it was last saved is lost\n");
    return 3;
  }
  return rc;
}
