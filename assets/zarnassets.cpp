// zarnassets DIR: writes every picture (PNG), every sound effect (WAVE) and the
// music (MIDI) into DIR for review. With --sounds-only it writes the sounds and
// the music alone (the build embeds those). With --icon NAME it writes the
// program icon alone into DIR as an icon theme folder (scalable/apps/NAME.svg,
// NxN/apps/NAME.png), for installing. With --scale S the pictures are drawn at
// S times their design size (1.8 is the full screen of a 1920 x 1080 display).
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "art/art.h"
#include "art/icon.h"
#include "audio/audio.h"

namespace {

const char* const kHelp =
    "Usage: zarnassets [--sounds-only | --icon NAME] [--scale S] DIR\n"
    "Writes every picture (PNG), sound effect (WAVE) and the music (MIDI) of the\n"
    "game into DIR, for review.\n"
    "\n"
    "  --sounds-only   the sounds and the music alone (what the build embeds)\n"
    "  --icon NAME     the program icon alone, as an icon theme folder\n"
    "                  (scalable/apps/NAME.svg, NxN/apps/NAME.png)\n"
    "  --scale S       draw the pictures at S times their size (above 0, up to 8;\n"
    "                  1.8 is the full screen of a 1920 x 1080 display)\n"
    "  -h, --help      show this help and exit\n"
    "\n"
    "Exit status: 0 when everything was written, 1 when something could not be,\n"
    "2 for a wrong command line.\n";

int wrong(const QString& what) {
  std::fprintf(stderr, "zarnassets: %s\nTry 'zarnassets --help'.\n", qPrintable(what));
  return 2;
}

// Standard output must have taken what was printed (a full disk, a closed pipe).
int flushed(int rc) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "zarnassets: cannot write to standard output\n");
    return rc == 0 ? 1 : rc;
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // Read before any application object exists: --help needs no display.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  const QCommandLineOption helpOpt({"h", "help"}, "");
  const QCommandLineOption soundsOpt("sounds-only", "");
  const QCommandLineOption iconOpt("icon", "", "NAME");
  const QCommandLineOption scaleOpt("scale", "", "S");
  parser.addOptions({helpOpt, soundsOpt, iconOpt, scaleOpt});
  if (!parser.parse(args)) return wrong(parser.errorText());
  // Each option once: a second one would silently win over the first.
  const QStringList given = parser.optionNames();
  for (const auto& [names, shown] : {std::pair{QStringList{"h", "help"}, "--help"},
                                     std::pair{QStringList{"sounds-only"}, "--sounds-only"},
                                     std::pair{QStringList{"icon"}, "--icon"},
                                     std::pair{QStringList{"scale"}, "--scale"}}) {
    qsizetype n = 0;
    for (const QString& name : names) n += given.count(name);
    if (n > 1) return wrong(QString("%1 is given more than once.").arg(QLatin1String(shown)));
  }
  if (parser.isSet(helpOpt)) {
    if (!parser.positionalArguments().isEmpty() || given.size() > 1)
      return wrong("--help takes no other argument.");
    std::fputs(kHelp, stdout);
    return flushed(0);
  }
  const bool soundsOnly = parser.isSet(soundsOpt);
  double scale = 1.0;
  if (parser.isSet(scaleOpt)) {
    bool ok = false;
    scale = parser.value(scaleOpt).toDouble(&ok);
    if (!ok || !(scale > 0 && scale <= 8)) return wrong("--scale wants a number above 0 and up to 8.");
  }
  const QByteArray iconBytes = parser.value(iconOpt).toLocal8Bit();
  const char* iconName = parser.isSet(iconOpt) ? iconBytes.constData() : nullptr;
  if (iconName && *iconName == '\0') return wrong("--icon wants a name.");
  if (soundsOnly && iconName) return wrong("--sounds-only and --icon exclude each other.");
  const QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) return wrong("No folder given.");
  if (positional.size() > 1) return wrong("Unexpected argument '" + positional.at(1) + "'.");
  const QByteArray dirBytes = positional.constFirst().toLocal8Bit();
  const char* dir = dirBytes.constData();
  if (!QDir().mkpath(QString::fromLocal8Bit(dir))) {
    std::fprintf(stderr, "zarnassets: cannot make %s\n", dir);
    return 1;
  }
  // Pictures need no screen: without a display Qt draws offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  int written = 0;
  if (iconName) {
    QGuiApplication app(argc, argv);
    written = zarn::art::writeIconTheme(QString::fromLocal8Bit(dir), QString::fromLocal8Bit(iconName));
    const int expected = static_cast<int>(zarn::art::kIconSizes.size()) + 2;
    std::printf("zarnassets: %d icon files written to %s\n", written, dir);
    return flushed(written == expected ? 0 : 1);
  }
  written = zarn::audio::writeAll(dir);
  if (!soundsOnly) {
    QGuiApplication app(argc, argv);
    written += zarn::art::writeAll(QString::fromLocal8Bit(dir), scale);
  }
  std::printf("zarnassets: %d files written to %s\n", written, dir);
  return flushed(written > 0 ? 0 : 1);
}
