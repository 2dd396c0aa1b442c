#include "sdlaudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {

namespace {

constexpr int kEffectChannel = 0;
constexpr int kRate = 44100;
constexpr int kFrames = 1024;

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

}  // namespace

SdlAudio::SdlAudio() {
  // SDL must not take over SIGINT/SIGTERM: the game's own handling ends it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    warn("cannot start SDL audio");
    return;
  }
  // The General MIDI soundfont for the music, set before the device opens;
  // without one of these, SDL_mixer's own default search applies.
  for (const char* font : kSoundFonts) {
    if (::access(font, R_OK) == 0) {
      Mix_SetSoundFonts(font);
      break;
    }
  }
  Mix_Init(MIX_INIT_MID);
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kFrames, nullptr, 0) != 0) {
    warn("cannot open the audio device");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(1);
  Mix_Volume(kEffectChannel, MIX_MAX_VOLUME);
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  ok_ = true;
}

SdlAudio::~SdlAudio() {
  if (!ok_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
  for (auto& [alias, music] : music_) Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::load(int id, const std::vector<std::uint8_t>& waveImage) {
  if (!ok_ || waveImage.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(waveImage.data(), static_cast<int>(waveImage.size()));
  if (!rw) return false;
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) return false;
  auto it = chunks_.find(id);
  if (it != chunks_.end()) {
    if (Mix_GetChunk(kEffectChannel) == it->second) Mix_HaltChannel(kEffectChannel);
    Mix_FreeChunk(it->second);
    it->second = chunk;
  } else {
    chunks_.emplace(id, chunk);
  }
  return true;
}

void SdlAudio::play(int id, bool loop) {
  if (!ok_) return;
  Mix_HaltChannel(kEffectChannel);
  auto it = chunks_.find(id);
  if (it == chunks_.end()) return;
  Mix_PlayChannel(kEffectChannel, it->second, loop ? -1 : 0);
}

void SdlAudio::stop() {
  if (ok_) Mix_HaltChannel(kEffectChannel);
}

bool SdlAudio::musicPlaying() const { return ok_ && Mix_PlayingMusic() != 0; }

bool SdlAudio::effectPlaying() const { return ok_ && Mix_Playing(kEffectChannel) != 0; }

int SdlAudio::send(const std::string& command) {
  if (!ok_) return 1;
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
    return Mix_PlayMusic(it->second, 0) == 0 ? 0 : 1;
  }
  return 1;
}

int SdlAudio::openMusic(const std::string& path, const std::string& alias) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (!music) return 1;
  closeMusic(alias);
  music_.emplace(alias, music);
  return 0;
}

void SdlAudio::closeMusic(const std::string& alias) {
  auto it = music_.find(alias);
  if (it == music_.end()) return;
  // Freeing the music that plays also halts it.
  Mix_FreeMusic(it->second);
  music_.erase(it);
}

// ---- The music file -----------------------------------------------------------

namespace {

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

}  // namespace

std::string writeMusicFile(const std::vector<std::uint8_t>& bytes) {
  std::string parent = runtimeDir();
  std::string made;
  if (parent.empty()) {
    std::error_code ec;
    std::string tmp = std::filesystem::temp_directory_path(ec).string();
    if (ec || tmp.empty()) tmp = "/tmp";
    std::string pattern = tmp + "/zarn-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    parent = made = pattern;
  }
  const std::string dir = parent + "/" + kMusicDir;
  bool madeDir = false;
  if (::mkdir(dir.c_str(), 0700) == 0) {
    madeDir = true;
    ::chmod(dir.c_str(), 0700);  // whatever the umask took away
  }
  const std::string file = dir + "/" + kMusicFile;
  bool written = false;
  if (isPrivateDir(dir)) {
    // O_NOFOLLOW: never write through a planted link; O_NONBLOCK: never hang on a FIFO.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
      struct stat st {};
      written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writeAll(fd, bytes);
      written = (::close(fd) == 0) && written;
      if (!written) ::unlink(file.c_str());
    }
  }
  if (!written) {
    if (madeDir) ::rmdir(dir.c_str());
    if (!made.empty()) ::rmdir(made.c_str());
    return {};
  }
  if (!made.empty()) {
    std::lock_guard<std::mutex> lock(madeMutex);
    madeParents.insert(made);
  }
  return file;
}

void removeMusicFile(const std::string& path) {
  const std::filesystem::path file(path);
  // Only ever the file this module writes.
  if (file.filename() != kMusicFile || file.parent_path().filename() != kMusicDir) return;
  ::unlink(file.c_str());
  const std::string dir = file.parent_path().string();
  if (::rmdir(dir.c_str()) != 0) return;
  const std::string parent = file.parent_path().parent_path().string();
  std::lock_guard<std::mutex> lock(madeMutex);
  if (madeParents.erase(parent) != 0) ::rmdir(parent.c_str());
}

}  // namespace zarn
