// zarnassets DIR: writes every picture (PNG), every sound effect (WAVE) and the
// music (MIDI) into DIR for review. With --sounds-only it writes the sounds and
// the music alone (the build embeds those).
#include <QGuiApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "art/art.h"
#include "audio/audio.h"

int main(int argc, char** argv) {
  bool soundsOnly = false;
  const char* dir = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sounds-only") == 0) soundsOnly = true;
    else if (!dir && argv[i][0] != '-') dir = argv[i];
    else {
      std::fprintf(stderr, "zarnassets: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (!dir) {
    std::fprintf(stderr, "usage: zarnassets [--sounds-only] DIR\n");
    return 2;
  }
  if (!QDir().mkpath(QString::fromLocal8Bit(dir))) {
    std::fprintf(stderr, "zarnassets: cannot make %s\n", dir);
    return 1;
  }
  int written = zarn::audio::writeAll(dir);
  if (!soundsOnly) {
    // Pictures need no screen: without a display Qt draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    written += zarn::art::writeAll(QString::fromLocal8Bit(dir));
  }
  std::printf("zarnassets: %d files written to %s\n", written, dir);
  return written > 0 ? 0 : 1;
}
