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
//   audio.send("play belvane1 ");
//   audio.send("close belvane1");
//   zarn::removeMusicFile(path);
//
// Effects play on one mixer channel (a new effect cuts the old one). The music
// is rendered by FluidSynth with a General MIDI soundfont that is loaded once,
// on a worker thread from construction on, and mixed in after the effects at
// a lower level (about 5 dB under the win sounds); where the two together
// would come near full scale they are bent under it. An effect never stops
// the music.
//
// When there is no usable audio device (no sound card, SDL failing to start)
// the object is silent: ok() is false, every call does nothing, send() returns
// non-zero, and one warning line goes to stderr. SDL is started for audio
// only, without its signal handlers, so Ctrl+C and SIGTERM still end the game.
// One SdlAudio at a time: it owns SDL's audio subsystem and SDL_mixer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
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

  // Decodes a RIFF/WAVE image once and keeps it as RESOURCE_ID_<id>, replacing
  // any earlier one. Returns false (and keeps nothing) when it cannot be decoded.
  bool load(int id, const std::vector<std::uint8_t>& waveImage);

  // Plays a loaded effect on the effect channel, cutting off the one playing;
  // loops forever when `loop`. An id that was never loaded plays nothing, but
  // still cuts off the current effect, as any new effect would.
  void play(int id, bool loop = false) override;
  // Silences the effect channel (the music goes on).
  void stop() override;

  // "open <path> type sequencer alias <name>": reads a MIDI file (the path may
  //     contain blanks; surrounding double quotes are dropped). Opening an alias
  //     that is already open replaces it. Fails without a soundfont.
  // "play <name>": plays the music once from its beginning.
  // "close <name>": stops and frees it.
  // Returns 0 when carried out; non-zero for an unknown command or alias, a
  // file that cannot be loaded, or a silent object.
  int send(const std::string& command) override;

  // Whether the music stream is playing (for tests and diagnostics).
  bool musicPlaying() const;
  // Whether the effect channel is playing.
  bool effectPlaying() const;
  // How often the soundfont was read (for tests and diagnostics): once at
  // most, however often the music is opened.
  int soundfontLoads() const;

 private:
  class Music;
  int openMusic(const std::string& path, const std::string& alias);
  void closeMusic(const std::string& alias);

  bool ok_ = false;
  std::map<int, Mix_Chunk*> chunks_;
  std::unique_ptr<Music> synth_;
  std::map<std::string, std::vector<std::uint8_t>> music_;  // alias -> MIDI file image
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
