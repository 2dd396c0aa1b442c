// Timing of the sound service's music commands, as the window thread sees
// them: the soundfont load (once, off the window thread) and each free
// spin's "open", "play" and "close". Prints figures; not a test. Runs on any
// SDL audio driver; SDL_AUDIODRIVER=disk needs no sound card.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "audio/audio.h"
#include "sdlaudio.h"

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
  const std::string path = zarn::writeMusicFile(zarn::audio::midi());
  if (path.empty()) {
    std::fprintf(stderr, "bench_audio: cannot write the music file\n");
    return 1;
  }
  int rc = 0;
  {
    auto t0 = std::chrono::steady_clock::now();
    zarn::SdlAudio audio;
    const double construct = msSince(t0);
    if (!audio.ok()) {
      rc = 1;
    } else {
      std::printf("construction (the soundfont loads on its own thread): %.1f ms\n", construct);
      for (int feature = 1; feature <= 5; ++feature) {
        t0 = std::chrono::steady_clock::now();
        const int opened = audio.send("open " + path + " type sequencer alias belvane1");
        const double open = msSince(t0);
        t0 = std::chrono::steady_clock::now();
        const int played = audio.send("play belvane1 ");
        const double play = msSince(t0);
        SDL_Delay(200);
        t0 = std::chrono::steady_clock::now();
        const int closed = audio.send("close belvane1");
        const double close = msSince(t0);
        std::printf("feature %d: open %.1f ms%s, play %.1f ms, close %.1f ms%s\n", feature, open,
                    feature == 1 ? " (waits for the soundfont if still loading)" : "", play, close,
                    opened || played || closed ? "  [a command failed]" : "");
      }
      std::printf("soundfont loads: %d\n", audio.soundfontLoads());
    }
  }
  zarn::removeMusicFile(path);
  SDL_Quit();
  return rc;
}
