#include "sdlaudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {

namespace {

constexpr int kEffectChannel = 0;
constexpr int kRate = 44100;
constexpr int kFrames = 1024;

// The synthesiser's gain for the music (its default is 0.2): the loudest
// moment of the piece then plays about 5 dB under the typical win sound, and
// its peaks stay near -3 dBFS.
constexpr double kMusicGain = 0.56;
// Where the sum of music and effects starts to bend, and the level it never
// reaches (about -0.3 dBFS). Effects alone stay under the knee.
constexpr double kKnee = 0.9;
constexpr double kLimit = 0.965;
// A MIDI file bigger than this is not our music.
constexpr std::uintmax_t kMaxMidiBytes = 4u << 20;

const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                   "/usr/share/sounds/sf2/default-GM.sf2"};

void warn(const char* what) {
  std::fprintf(stderr, "zarn: sound is off: %s: %s\n", what, SDL_GetError());
}

std::string trim(const std::string& s) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto b = std::find_if_not(s.begin(), s.end(), blank);
  auto e = std::find_if_not(s.rbegin(), s.rend(), blank).base();
  return b < e ? std::string(b, e) : std::string();
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool oneWord(const std::string& s) {
  return !s.empty() && std::none_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Bends a sample above the knee so that it never reaches kLimit.
double ceilinged(double x) {
  const double a = std::fabs(x);
  if (a <= kKnee) return x;
  const double bent = kKnee + (kLimit - kKnee) * std::tanh((a - kKnee) / (kLimit - kKnee));
  return x < 0 ? -bent : bent;
}

}  // namespace

// The music: one FluidSynth synthesiser whose soundfont is loaded once, on a
// worker thread, when the music is first wanted (prepare(), or the first
// open), and a fresh MIDI player on it for each play. A play asked for while
// the soundfont is still loading starts as soon as it is in, so the window
// thread never waits for it. Its sound is added to the device output after
// the effects are mixed.
class SdlAudio::Music {
 public:
  Music() {
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", double(kRate));
    fluid_settings_setnum(settings_, "synth.gain", kMusicGain);
    // The player's clock is the synthesiser's output, not the wall clock.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    synth_ = new_fluid_synth(settings_);
  }
  ~Music() {
    if (font_.valid()) font_.wait();
    if (player_) delete_fluid_player(player_);
    if (synth_) delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  // Starts loading the soundfont, once.
  void prepare() {
    if (!synth_ || font_.valid()) return;
    font_ = std::async(std::launch::async, [this] {
      bool loaded = false;
      for (const char* font : kSoundFonts) {
        if (::access(font, R_OK) != 0) continue;
        ++loads_;
        if (fluid_synth_sfload(synth_, font, 1) != FLUID_FAILED) {
          loaded = true;
          break;
        }
      }
      std::lock_guard<std::mutex> lock(mutex_);
      fontState_ = loaded ? kLoaded : kFailed;
      if (loaded && !pending_.empty()) startLocked();
      pending_.clear();
      return loaded;
    });
  }

  // Whether the music can be played: a soundfont is in, or one is there to
  // be loaded.
  bool usable() {
    prepare();
    std::lock_guard<std::mutex> lock(mutex_);
    if (fontState_ != kLoading) return fontState_ == kLoaded;
    return std::any_of(std::begin(kSoundFonts), std::end(kSoundFonts),
                       [](const char* font) { return ::access(font, R_OK) == 0; });
  }

  // Plays the MIDI file image once from its beginning, replacing what plays
  // (or, while the soundfont loads, as soon as it is in).
  bool play(const std::vector<std::uint8_t>& midi) {
    if (!usable()) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    stopLocked();
    pending_ = midi;
    if (fontState_ == kLoading) return true;
    const bool started = startLocked();
    pending_.clear();
    return started;
  }

  // Silences the music at once.
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.clear();
    stopLocked();
  }

  int loads() const { return loads_; }

  // Whether the music adds anything to the output: it plays, rings out, or
  // waits for the soundfont.
  bool sounding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !pending_.empty() || (player_ && ringing_ >= 0);
  }

  bool playing() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !pending_.empty() || (player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING);
  }

  // The device's post-mix step: adds the music to the mixed effects.
  static void mix(void* self, Uint8* stream, int len) { static_cast<Music*>(self)->mixInto(stream, len); }

 private:
  // Starts a player on pending_ (the soundfont is in).
  bool startLocked() {
    player_ = new_fluid_player(synth_);
    if (!player_) return false;
    if (fluid_player_add_mem(player_, pending_.data(), pending_.size()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
      stopLocked();
      return false;
    }
    ringing_ = kRingOut;
    return true;
  }

  void stopLocked() {
    if (!player_) return;
    delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_all_sounds_off(synth_, -1);
  }

  void mixInto(Uint8* stream, int len) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!player_) return;
    // Once the piece is over, its last notes and the reverb ring out; after
    // that there is nothing left to render.
    const bool over = fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING &&
                      fluid_synth_get_active_voice_count(synth_) == 0;
    ringing_ = over ? ringing_ - len / int(2 * sizeof(Sint16)) : kRingOut;
    if (ringing_ < 0) return;
    auto* out = reinterpret_cast<Sint16*>(stream);
    int frames = len / int(2 * sizeof(Sint16));
    while (frames > 0) {
      const int n = std::min(frames, int(left_.size()));
      fluid_synth_write_float(synth_, n, left_.data(), 0, 1, right_.data(), 0, 1);
      for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 2; ++c) {
          const double music = c == 0 ? left_[std::size_t(i)] : right_[std::size_t(i)];
          const double sum = ceilinged(out[2 * i + c] / 32768.0 + music);
          out[2 * i + c] = static_cast<Sint16>(std::lround(sum * 32768.0));
        }
      }
      out += 2 * n;
      frames -= n;
    }
  }

  enum FontState { kLoading, kLoaded, kFailed };
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::future<bool> font_;
  std::atomic<int> loads_ = 0;
  std::mutex mutex_;  // the player and the soundfont's state, between the threads
  FontState fontState_ = kLoading;
  std::vector<std::uint8_t> pending_;  // the music asked for while the soundfont loads
  fluid_player_t* player_ = nullptr;
  static constexpr int kRingOut = 3 * kRate;  // frames of reverb after the last note
  int ringing_ = kRingOut;
  std::array<float, kFrames> left_{}, right_{};
};

SdlAudio::SdlAudio() {
  // SDL must not take over SIGINT/SIGTERM: the game's own handling ends it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    warn("cannot start SDL audio");
    return;
  }
  // FluidSynth reports a missing soundfont itself; the game stays quiet about it.
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  synth_ = std::make_unique<Music>();
  if (!openDevice()) {
    warn("cannot open the audio device");
    synth_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  ok_ = true;
  idler_ = std::thread([this] { idle(); });
}

SdlAudio::~SdlAudio() {
  if (!ok_) return;
  {
    std::lock_guard<std::mutex> lock(device_);
    quit_ = true;
  }
  wake_.notify_one();
  idler_.join();
  std::lock_guard<std::mutex> lock(device_);
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
  }
  for (auto& [id, e] : effects_) forget(e);
  if (open_) Mix_CloseAudio();
  synth_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
  if (open_) return true;
  // Signed 16-bit stereo exactly (SDL converts if the device differs): the
  // music is mixed in that format, and decoded effects stay valid from one
  // opening of the device to the next.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kFrames, nullptr, 0) != 0) return false;
  Mix_AllocateChannels(1);
  Mix_Volume(kEffectChannel, MIX_MAX_VOLUME);
  Mix_SetPostMix(&Music::mix, synth_.get());
  open_ = true;
  quietsince_ = std::chrono::steady_clock::now();
  wake_.notify_one();
  return true;
}

// While the device is open its thread wakes for every buffer, sound or not:
// once nothing has sounded for kIdleClose it is closed, and opened again by
// the next effect or music. Meanwhile this thread sleeps.
void SdlAudio::idle() {
  std::unique_lock<std::mutex> lock(device_);
  while (!quit_) {
    if (!open_) {
      wake_.wait(lock);
      continue;
    }
    wake_.wait_for(lock, std::chrono::milliseconds(500));
    if (quit_ || !open_) continue;
    const auto now = std::chrono::steady_clock::now();
    if (Mix_Playing(kEffectChannel) != 0 || synth_->sounding()) {
      quietsince_ = now;
    } else if (now - quietsince_ >= kIdleClose) {
      Mix_HaltChannel(-1);
      Mix_SetPostMix(nullptr, nullptr);
      Mix_CloseAudio();
      open_ = false;
    }
  }
}

namespace {
Mix_Chunk* decode(const std::vector<std::uint8_t>& image) {
  SDL_RWops* rw = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
  return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}
}  // namespace

bool SdlAudio::load(int id, const std::vector<std::uint8_t>& waveImage) {
  if (!ok_ || waveImage.empty()) return false;
  std::lock_guard<std::mutex> lock(device_);
  if (!openDevice()) return false;  // decoding is to the device's format
  // Decoded once to be sure it plays; kept as the image until it is played.
  Mix_Chunk* chunk = decode(waveImage);
  if (!chunk) return false;
  Mix_FreeChunk(chunk);
  Effect& e = effects_[id];
  forget(e);
  e.image = waveImage;
  return true;
}

void SdlAudio::forget(Effect& e) {
  if (!e.chunk) return;
  if (Mix_GetChunk(kEffectChannel) == e.chunk) Mix_HaltChannel(kEffectChannel);
  decoded_ -= e.chunk->alen;
  Mix_FreeChunk(e.chunk);
  e.chunk = nullptr;
}

void SdlAudio::play(int id, bool loop) {
  if (!ok_) return;
  std::lock_guard<std::mutex> lock(device_);
  if (open_) Mix_HaltChannel(kEffectChannel);
  auto it = effects_.find(id);
  if (it == effects_.end() || !openDevice()) return;
  Effect& e = it->second;
  if (!e.chunk) {
    e.chunk = decode(e.image);
    if (!e.chunk) return;
    decoded_ += e.chunk->alen;
  }
  e.used = ++uses_;
  // The effects played longest ago give their decoded sound back (nothing
  // else plays now: the channel was halted).
  while (decoded_ > kDecodedBytes) {
    Effect* oldest = nullptr;
    for (auto& [other, o] : effects_)
      if (o.chunk && other != id && (!oldest || o.used < oldest->used)) oldest = &o;
    if (!oldest) break;
    forget(*oldest);
  }
  Mix_PlayChannel(kEffectChannel, e.chunk, loop ? -1 : 0);
  quietsince_ = std::chrono::steady_clock::now();
}

void SdlAudio::stop() {
  if (!ok_) return;
  std::lock_guard<std::mutex> lock(device_);
  if (open_) Mix_HaltChannel(kEffectChannel);
}

bool SdlAudio::musicPlaying() const { return ok_ && !playing_.empty() && synth_->playing(); }

bool SdlAudio::effectPlaying() const {
  if (!ok_) return false;
  std::lock_guard<std::mutex> lock(device_);
  return open_ && Mix_Playing(kEffectChannel) != 0;
}

bool SdlAudio::deviceOpen() const {
  if (!ok_) return false;
  std::lock_guard<std::mutex> lock(device_);
  return open_;
}

int SdlAudio::soundfontLoads() const { return ok_ ? synth_->loads() : 0; }

void SdlAudio::prepare() {
  if (ok_) synth_->prepare();
}

int SdlAudio::send(const std::string& command) {
  if (!ok_) return 1;
  std::lock_guard<std::mutex> lock(device_);
  const std::string text = trim(command);
  const std::string folded = lower(text);
  const auto startsWith = [&](const char* word) { return folded.rfind(word, 0) == 0; };

  if (startsWith("open ")) {
    static const std::string marker = " type sequencer alias ";
    const std::size_t at = folded.rfind(marker);
    if (at == std::string::npos || at < 5) return 1;
    std::string path = trim(text.substr(5, at - 5));
    const std::string alias = lower(trim(text.substr(at + marker.size())));
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (path.empty() || !oneWord(alias)) return 1;
    return openMusic(path, alias);
  }
  if (startsWith("play ") || startsWith("close ")) {
    const bool play = startsWith("play ");
    const std::string alias = trim(folded.substr(play ? 5 : 6));
    if (!oneWord(alias)) return 1;
    auto it = music_.find(alias);
    if (it == music_.end()) return 1;
    if (!play) {
      closeMusic(alias);
      return 0;
    }
    // Once, from the top.
    playing_.clear();
    if (!openDevice() || !synth_->play(it->second)) return 1;
    quietsince_ = std::chrono::steady_clock::now();
    playing_ = alias;
    return 0;
  }
  return 1;
}

int SdlAudio::openMusic(const std::string& path, const std::string& alias) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || std::uintmax_t(st.st_size) > kMaxMidiBytes) {
    return 1;
  }
  std::ifstream f(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A standard MIDI file, and a soundfont to play it with.
  static const std::uint8_t header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  if (bytes.size() < 14 || !std::equal(std::begin(header), std::end(header), bytes.begin())) return 1;
  if (!synth_->usable()) return 1;
  closeMusic(alias);
  music_.emplace(alias, std::move(bytes));
  return 0;
}

void SdlAudio::closeMusic(const std::string& alias) {
  auto it = music_.find(alias);
  if (it == music_.end()) return;
  if (playing_ == alias) {
    synth_->stop();
    playing_.clear();
  }
  music_.erase(it);
}

// ---- The music file -----------------------------------------------------------

namespace {

// The folder's name starts with this; in the runtime folder the process id
// follows, so that every running game has a file of its own.
const char* const kMusicDir = "korrin-video-slots";
const char* const kMusicFile = "belvane1.midi";

// The mkdtemp directories made for the music, removed with it.
std::mutex madeMutex;
std::set<std::string> madeParents;

// A directory (not a link to one) owned by us that nobody else can enter.
bool isPrivateDir(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

std::string runtimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (!xdg || xdg[0] != '/') return {};
  struct stat st {};
  if (::stat(xdg, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 0777) != 0700) {
    return {};
  }
  return xdg;
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the file into dir (which must be private); false leaves no file.
bool writeInto(const std::string& dir, const std::vector<std::uint8_t>& bytes) {
  if (!isPrivateDir(dir)) return false;
  const std::string file = dir + "/" + kMusicFile;
  // O_NOFOLLOW: never write through a planted link; O_NONBLOCK: never hang on a FIFO.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writeAll(fd, bytes);
  written = (::close(fd) == 0) && written;
  if (!written) ::unlink(file.c_str());
  return written;
}

// Makes dir private to us when it is new; says whether we made it.
bool makeDir(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0) return false;
  ::chmod(dir.c_str(), 0700);  // whatever the umask took away
  return true;
}

// The music in "<fresh mkdtemp folder>/korrin-video-slots/", or "".
std::string writeInFreshFolder(const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  std::string tmp = std::filesystem::temp_directory_path(ec).string();
  if (ec || tmp.empty()) tmp = "/tmp";
  std::string parent = tmp + "/zarn-XXXXXX";
  if (!::mkdtemp(parent.data())) return {};
  const std::string dir = parent + "/" + kMusicDir;
  if (!makeDir(dir) || !writeInto(dir, bytes)) {
    ::rmdir(dir.c_str());
    ::rmdir(parent.c_str());
    return {};
  }
  std::lock_guard<std::mutex> lock(madeMutex);
  madeParents.insert(parent);
  return dir + "/" + kMusicFile;
}

}  // namespace

std::string writeMusicFile(const std::vector<std::uint8_t>& bytes) {
  const std::string runtime = runtimeDir();
  if (runtime.empty()) return writeInFreshFolder(bytes);
  const std::string dir = runtime + "/" + kMusicDir + "-" + std::to_string(::getpid());
  const bool made = makeDir(dir);
  if (writeInto(dir, bytes)) return dir + "/" + kMusicFile;
  if (made) ::rmdir(dir.c_str());
  const std::string path = writeInFreshFolder(bytes);
  static std::once_flag told;
  std::call_once(told, [&] {
    std::fprintf(stderr, "zarn: the music folder %s cannot be used (a link, not ours, or open to others); using %s\n",
                 dir.c_str(), path.empty() ? "none" : std::filesystem::path(path).parent_path().c_str());
  });
  return path;
}

void removeMusicFile(const std::string& path) {
  const std::filesystem::path file(path);
  // Only ever the file this module writes.
  if (file.filename() != kMusicFile || file.parent_path().filename().string().rfind(kMusicDir, 0) != 0) return;
  ::unlink(file.c_str());
  const std::string dir = file.parent_path().string();
  if (::rmdir(dir.c_str()) != 0) return;
  const std::string parent = file.parent_path().parent_path().string();
  std::lock_guard<std::mutex> lock(madeMutex);
  if (madeParents.erase(parent) != 0) ::rmdir(parent.c_str());
}

}  // namespace zarn
