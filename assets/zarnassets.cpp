// zarnassets DIR: writes every picture (PNG), every sound effect (WAVE) and the
// music (MIDI) into DIR for review. With --sounds-only it writes the sounds and
// the music alone (the build embeds those). With --icon NAME it writes the
// program icon alone into DIR as an icon theme folder (scalable/apps/NAME.svg,
// NxN/apps/NAME.png), for installing. With --scale S the pictures are drawn at
// S times their design size (1.8 is the full screen of a 1920 x 1080 display).
#include <QGuiApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "art/art.h"
#include "art/icon.h"
#include "audio/audio.h"

int main(int argc, char** argv) {
  bool soundsOnly = false;
  double scale = 1.0;
  const char* iconName = nullptr;
  const char* dir = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sounds-only") == 0) soundsOnly = true;
    else if (std::strcmp(argv[i], "--icon") == 0 && i + 1 < argc) iconName = argv[++i];
    else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = std::atof(argv[++i]);
      if (!(scale > 0 && scale <= 8)) {
        std::fprintf(stderr, "zarnassets: --scale wants a number above 0 and up to 8\n");
        return 2;
      }
    }
    else if (!dir && argv[i][0] != '-') dir = argv[i];
    else {
      std::fprintf(stderr, "zarnassets: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (!dir || (soundsOnly && iconName)) {
    std::fprintf(stderr, "usage: zarnassets [--sounds-only | --icon NAME] [--scale S] DIR\n");
    return 2;
  }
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
    return written == expected ? 0 : 1;
  }
  written = zarn::audio::writeAll(dir);
  if (!soundsOnly) {
    QGuiApplication app(argc, argv);
    written += zarn::art::writeAll(QString::fromLocal8Bit(dir), scale);
  }
  std::printf("zarnassets: %d files written to %s\n", written, dir);
  return written > 0 ? 0 : 1;
}
