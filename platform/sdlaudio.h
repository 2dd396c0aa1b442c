// The real sound service: effects and the MIDI music through SDL_mixer.
//
//   zarn::SdlAudio audio;                       // opens the audio device
//   for (int id : zarn::audio::effectIds()) audio.load(id, zarn::audio::wave(id));
//   audio.play(130);                            // a click
//   audio.play(114, true);                      // looped until stop() or the next effect
//   audio.stop();
//
//   const std::string path = zarn::writeMusicFile(zarn::audio::midi());
//   audio.send("open " + path + " type sequencer alias belvane1");
//   audio.send("play belvane1 ");               // its middle repeats until...
//   audio.send("close belvane1");               // ...it falls, and ends with its cadence
//   zarn::removeMusicFile(path);
//
// One effect plays at a time: a new effect, or stop(), cuts the one playing,
// which fades out over 7 ms meanwhile, so that no cut clicks. The music
// is played by our own sequencer, sample-exact, on a FluidSynth synthesiser
// with a General MIDI soundfont that is loaded once, on a worker thread, when
// the music is first wanted (prepare() or the first "open"; a "play" before it
// is in starts once it is), and mixed in after the effects at a lower level (about 5 dB under the win sounds); where the two
// together would come near full scale they are bent under it. An effect never
// stops the music. The device closes after kIdleClose of silence and opens
// again for the next sound.
//
// When there is no usable audio device (no sound card, SDL failing to start)
// the object is silent: ok() is false, every call does nothing, send() returns
// non-zero, and one warning line goes to stderr. SDL is started for audio
// only, without its signal handlers, so Ctrl+C and SIGTERM still end the game.
// One SdlAudio at a time: it owns SDL's audio subsystem and SDL_mixer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound.h"

struct Mix_Chunk;

namespace zarn {

class SdlAudio : public SoundPlayer, public MediaCommands {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // True when the device is open and sounds can be heard.
  bool ok() const { return ok_; }

  // Keeps a RIFF/WAVE image as RESOURCE_ID_<id>, replacing any earlier one.
  // Returns false (and keeps nothing) when it cannot be decoded. The image is
  // decoded to the device's format when played; the sounds played most
  // recently stay decoded, up to kDecodedBytes.
  bool load(int id, const std::vector<std::uint8_t>& waveImage);

  // Plays a loaded effect, cutting off the one playing (it fades out over
  // 7 ms; one not yet heard is dropped); loops forever when `loop`. An id that
  // was never loaded plays nothing, but still cuts off the current effect, as
  // any new effect would.
  void play(int id, bool loop = false) override;
  // Silences the effects the same way (the music goes on).
  void stop() override;

  // "open <path> type sequencer alias <name>": reads a MIDI file (the path may
  //     contain blanks; surrounding double quotes are dropped). Opening an alias
  //     that is already open replaces it. Fails without a soundfont.
  // "play <name>": plays the music from its beginning. A piece with the
  //     markers "loopStart", "loopEnd" and "cadence" repeats its middle until
  //     it is closed; any other plays once.
  // "close <name>": ends the music and frees it: a piece with a cadence falls
  //     12 dB over 0.5 s, under the coin shower that plays meanwhile, and
  //     goes to its cadence at the first bar line at least 1.5 s on, coming
  //     up to 10 dB under its full level over the 0.3 s before it; the cadence
  //     ends it. Any other piece fades out over 0.5 s.
  // Returns 0 when carried out; non-zero for an unknown command or alias, a
  // file that cannot be loaded, or a silent object.
  int send(const std::string& command) override;
  // Starts loading the soundfont on its worker, if it is not in yet.
  void prepare() override;

  // Whether the music stream is playing (for tests and diagnostics).
  bool musicPlaying() const;
  // Whether anything of the music still sounds: it plays, ends or rings out.
  bool musicSounding() const;
  // Where the music is, in ticks, and a jump there (for tests, which need not
  // wait minutes for a point of the piece).
  std::uint32_t musicTick() const;
  void seekMusic(std::uint32_t tick);
  // Whether an effect plays (one fading out after a cut does not count).
  bool effectPlaying() const;
  // Where the music's last ending was asked ("close") and where it went to
  // its cadence, in frames of the device output since the device opened; 0
  // for what has not happened (for tests and diagnostics).
  struct Ending {
    std::uint64_t closed = 0;
    std::uint64_t cadence = 0;
  };
  Ending musicEnding() const;
  // Whether the device is open: it closes once nothing has sounded for
  // kIdleClose, so that no thread wakes while the game is quiet, and opens
  // again for the next sound.
  bool deviceOpen() const;
  static constexpr std::chrono::milliseconds kIdleClose{2000};
  // How often the soundfont was read (for tests and diagnostics): once at
  // most, however often the music is opened.
  int soundfontLoads() const;

 private:
  class Music;
  class Effects;
  struct Score;
  struct Effect {
    std::vector<std::uint8_t> image;  // the WAVE image as loaded
    Mix_Chunk* chunk = nullptr;       // decoded, or null
    std::uint64_t used = 0;           // when last played
  };
  static constexpr std::size_t kDecodedBytes = 3u << 20;
  int openMusic(const std::string& path, const std::string& alias);
  void closeMusic(const std::string& alias);
  void forget(Effect& e);  // frees its decoded sound
  bool openDevice();       // with device_ held
  void idle();             // the thread that closes the idle device

  bool ok_ = false;
  mutable std::mutex device_;  // the device and the mixer, between the window thread and idler_
  std::condition_variable wake_;
  bool open_ = false, quit_ = false;
  std::chrono::steady_clock::time_point quietsince_;
  std::thread idler_;
  std::map<int, Effect> effects_;
  std::size_t decoded_ = 0;  // bytes of decoded sound kept
  std::uint64_t uses_ = 0;
  static void postMix(void* self, std::uint8_t* stream, int len);
  std::unique_ptr<Music> synth_;
  std::unique_ptr<Effects> fx_;
  std::map<std::string, std::shared_ptr<const Score>> music_;  // alias -> the piece read from its file
  std::string playing_;                                     // alias of the music playing
};

// Writes the music to "belvane1.midi" in a folder of this process's own that
// only this user can reach: "korrin-video-slots-<pid>" under $XDG_RUNTIME_DIR
// when that is a private (0700, ours) directory; otherwise, or when that
// folder cannot be used (a link, another owner, open to others; said once on
// stderr), "korrin-video-slots" inside a fresh mkdtemp folder in the temp
// folder. A leftover file is overwritten from its first byte. Returns the
// file's full path, or "" when no safe place could be had.
std::string writeMusicFile(const std::vector<std::uint8_t>& bytes);

// Deletes the file written by writeMusicFile, then its folder (and the
// mkdtemp folder above it, if one was made). Folders that still hold other
// files are left alone; a path that is not a music file is ignored.
void removeMusicFile(const std::string& path);

}  // namespace zarn
