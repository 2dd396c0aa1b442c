#include "sdlaudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <bitset>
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
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {

namespace {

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
// Ending the music: it falls this far over kFade, under the coin shower that
// take win plays, and goes to its cadence at the first bar line at least
// kCadenceAfter after the close, when the shower has poured out (it holds
// nearly all its energy in its first 1.5 s). Over the kRise before that bar
// line it comes up to kCadenceDb, so that the cadence is heard beside the
// coins that trickle on.
constexpr double kDuckDb = -12.0;
constexpr double kFade = 0.5;  // seconds
constexpr double kCadenceAfter = 1.5;  // seconds
constexpr double kCadenceDb = -10.0;
constexpr double kRise = 0.3;  // seconds
// A cut effect fades out over this many frames (7 ms) with a raised cosine,
// so that it ends without a step.
constexpr int kCutFade = kRate * 7 / 1000;
// At most this many effects sound at once: the one playing and those still
// fading out after a cut.
constexpr std::size_t kVoices = 6;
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

// Reads a byte image front to back; every read says whether the bytes were
// there.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  bool more() const { return at_ < n_; }
  bool byte(std::uint8_t& b) {
    if (at_ >= n_) return false;
    b = p_[at_++];
    return true;
  }
  bool skip(std::size_t n) {
    if (n > n_ - at_) return false;
    at_ += n;
    return true;
  }
  const std::uint8_t* here() const { return p_ + at_; }
  std::size_t left() const { return n_ - at_; }
  // A variable-length quantity (at most four bytes).
  bool vlq(std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!byte(b)) return false;
      v = (v << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool u16(std::uint32_t& v) { return big(2, v); }
  bool u32(std::uint32_t& v) { return big(4, v); }

 private:
  bool big(int bytes, std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < bytes; ++i) {
      std::uint8_t b;
      if (!byte(b)) return false;
      v = (v << 8) | b;
    }
    return true;
  }
  const std::uint8_t* p_;
  std::size_t n_, at_ = 0;
};

}  // namespace

// ---- The score ----------------------------------------------------------------

// A standard MIDI file read into one time-ordered list of what the synthesiser
// is told: channel messages and tempo changes. At one tick the tracks' events
// keep the file's order, track by track.
struct SdlAudio::Score {
  struct Event {
    std::uint32_t tick = 0;
    std::uint8_t status = 0;  // a channel message's status byte, or kTempo
    std::uint8_t data1 = 0, data2 = 0;
    std::uint32_t tempo = 0;  // microseconds a quarter note, for kTempo
  };
  static constexpr std::uint8_t kTempo = 0xFF;
  std::vector<Event> events;
  int division = 192;             // ticks a quarter note
  std::uint32_t barTicks = 768;   // from the time signature (4/4 when none)
  std::uint32_t end = 0;          // the last tick
  // The file's markers "loopStart", "loopEnd" and "cadence": the middle repeats
  // for as long as the music is wanted, and ending goes from a bar line to the
  // cadence. Without all three the music plays once and ends by fading.
  bool repeats = false;
  std::uint32_t loopStart = 0, loopEnd = 0, cadence = 0;

  // The score of a standard MIDI file (format 0 or 1, ticks a quarter note),
  // or nothing when the file is not one.
  static std::shared_ptr<const Score> read(const std::vector<std::uint8_t>& bytes);

 private:
  static bool readTrack(ByteReader r, Score& score, std::vector<std::pair<std::size_t, Event>>& out,
                        std::size_t track, std::map<std::string, std::uint32_t>& marks, bool& timeSignature);
};


// Reads one MTrk body into `out` (with the track's index for ordering); false
// for a malformed track.
bool SdlAudio::Score::readTrack(ByteReader r, Score& score, std::vector<std::pair<std::size_t, Event>>& out,
                                std::size_t track, std::map<std::string, std::uint32_t>& marks, bool& timeSignature) {
  std::uint32_t tick = 0;
  std::uint8_t running = 0;
  while (r.more()) {
    std::uint32_t delta;
    if (!r.vlq(delta)) return false;
    tick += delta;
    if (tick > (1u << 28)) return false;
    std::uint8_t status;
    if (!r.byte(status)) return false;
    if (status == 0xFF) {
      std::uint8_t type;
      std::uint32_t len;
      if (!r.byte(type) || !r.vlq(len) || len > r.left()) return false;
      const std::uint8_t* d = r.here();
      if (type == 0x51 && len == 3) {
        Score::Event e;
        e.tick = tick;
        e.status = Score::kTempo;
        e.tempo = std::max<std::uint32_t>(1, (std::uint32_t(d[0]) << 16) | (std::uint32_t(d[1]) << 8) | d[2]);
        out.push_back({track, e});
      } else if (type == 0x58 && len >= 2 && !timeSignature && d[1] < 8) {
        // The bar of the first time signature.
        timeSignature = true;
        score.barTicks = std::max<std::uint32_t>(1, std::uint32_t(score.division) * 4 * d[0] >> d[1]);
      } else if (type == 0x06) {
        marks.emplace(std::string(reinterpret_cast<const char*>(d), len), tick);
      }
      r.skip(len);
      if (type == 0x2F) break;
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {  // system exclusive: not for this synthesiser
      std::uint32_t len;
      if (!r.vlq(len) || !r.skip(len)) return false;
      continue;
    }
    Score::Event e;
    e.tick = tick;
    if (status & 0x80) {
      if (status >= 0xF0) return false;
      running = status;
      e.status = status;
      if (!r.byte(e.data1)) return false;
    } else {
      if (running == 0) return false;
      e.status = running;
      e.data1 = status;
    }
    const std::uint8_t kind = e.status & 0xF0;
    if (kind != 0xC0 && kind != 0xD0 && !r.byte(e.data2)) return false;
    if ((e.data1 | e.data2) & 0x80) return false;
    out.push_back({track, e});
  }
  score.end = std::max(score.end, tick);
  return true;
}

std::shared_ptr<const SdlAudio::Score> SdlAudio::Score::read(const std::vector<std::uint8_t>& bytes) {
  ByteReader r(bytes.data(), bytes.size());
  static const std::uint8_t kHeader[] = {'M', 'T', 'h', 'd'};
  std::uint32_t headerLength, format, tracks, division;
  if (bytes.size() < 14 || !std::equal(std::begin(kHeader), std::end(kHeader), bytes.begin())) return nullptr;
  r.skip(4);
  if (!r.u32(headerLength) || headerLength < 6 || !r.u16(format) || !r.u16(tracks) || !r.u16(division) ||
      !r.skip(headerLength - 6)) {
    return nullptr;
  }
  if (format > 1 || division == 0 || (division & 0x8000) != 0) return nullptr;
  auto score = std::make_shared<Score>();
  score->division = int(division);
  score->barTicks = 4 * division;
  std::vector<std::pair<std::size_t, Event>> events;
  std::map<std::string, std::uint32_t> marks;
  bool timeSignature = false;
  std::size_t track = 0;
  while (r.left() >= 8 && track < tracks) {
    const bool isTrack = std::equal(r.here(), r.here() + 4, "MTrk");
    std::uint32_t length;
    r.skip(4);
    if (!r.u32(length) || length > r.left()) return nullptr;
    if (isTrack && !readTrack(ByteReader(r.here(), length), *score, events, track++, marks, timeSignature)) {
      return nullptr;
    }
    r.skip(length);
  }
  if (track == 0) return nullptr;
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.second.tick < b.second.tick; });
  score->events.reserve(events.size());
  for (const auto& [t, e] : events) score->events.push_back(e);
  const auto mark = [&](const char* name) {
    auto it = marks.find(name);
    return it == marks.end() ? std::optional<std::uint32_t>() : std::optional<std::uint32_t>(it->second);
  };
  const auto start = mark("loopStart"), stop = mark("loopEnd"), cadence = mark("cadence");
  if (start && stop && cadence && *start < *stop && *stop <= *cadence && *cadence < score->end) {
    score->repeats = true;
    score->loopStart = *start;
    score->loopEnd = *stop;
    score->cadence = *cadence;
  }
  return score;
}


// The music: one FluidSynth synthesiser whose soundfont is loaded once, on a
// worker thread, when the music is first wanted (prepare(), or the first
// open), and the score played on it by this class, sample by sample, in the
// device's post-mix step. A play asked for while the soundfont is still
// loading starts as soon as it is in, so the window thread never waits.
//
// A score with loop marks repeats its middle for as long as the music is
// wanted. Ending it (end()) fades it kDuckDb down over kFade; at the first bar
// line kCadenceAfter on it goes to the cadence, coming up to kCadenceDb just
// before it, and the cadence closes the piece; its last notes and the reverb
// ring out to silence. A score without marks plays once, and ending it fades
// it out over kFade.
class SdlAudio::Music {
 public:
  Music() {
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", double(kRate));
    fluid_settings_setnum(settings_, "synth.gain", kMusicGain);
    synth_ = new_fluid_synth(settings_);
  }
  ~Music() {
    if (font_.valid()) font_.wait();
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
      if (loaded && pending_) startLocked(std::move(pending_));
      pending_.reset();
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

  // Plays the score from its beginning, replacing what plays (or, while the
  // soundfont loads, as soon as it is in).
  bool play(std::shared_ptr<const Score> score) {
    if (!score || !usable()) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    stopLocked();
    if (fontState_ == kLoading) {
      pending_ = std::move(score);
      return true;
    }
    startLocked(std::move(score));
    return true;
  }

  // Ends the music: faded down, then the cadence at a bar line (see above).
  // A play still waiting for the soundfont is dropped.
  void end() {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.reset();
    if (!score_ || ending_) return;
    ending_ = true;
    looping_ = false;
    ending = {frames_, 0};
    const double floor = score_->repeats ? std::pow(10.0, kDuckDb / 20.0) : 0.0;
    fade_ = {floor, std::fabs(gain_ - floor) / (kFade * kRate)};
    if (score_->repeats && tick_ < score_->cadence) {
      const std::uint32_t bar = score_->barTicks;
      const double soonest = tick_ + kCadenceAfter * kRate / framesPerTick_;
      endAt_ = std::min<std::uint64_t>(std::uint64_t(std::ceil(soonest / bar)) * bar, score_->cadence);
      riseAt_ = std::max(tick_, double(*endAt_) - kRise * kRate / framesPerTick_);
    }
  }

  // Silences the music at once.
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.reset();
    stopLocked();
  }

  // Moves the playing score to a tick, as its repeats and ending would.
  void seek(std::uint32_t tick) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (score_ && !finished_) jumpLocked(std::min(tick, score_->end), 0.0);
  }

  // Where the score is (0 when none plays).
  std::uint32_t tick() {
    std::lock_guard<std::mutex> lock(mutex_);
    return score_ ? std::uint32_t(tick_) : 0;
  }

  int loads() const { return loads_; }

  // Where the last ending was asked and where it went to the cadence, in
  // frames mixed since the device opened (0: not yet).
  SdlAudio::Ending lastEnding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ending;
  }
  // The device opened: frames are counted from here.
  void restartCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_ = 0;
    ending = {};
  }

  // Whether the music adds anything to the output: it plays, rings out, or
  // waits for the soundfont.
  bool sounding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_ || (score_ && ringing_ >= 0);
  }

  // Whether the score is still being played (ending included).
  bool playing() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_ || (score_ && !finished_);
  }

  // Adds `frames` frames of the music to the stereo mix.
  void mixInto(float* mix, int frames);

 private:
  struct Fade {
    double target = 1.0;  // the gain it moves to
    double step = 0.0;    // gain gained or lost a frame
  };

  // Plays `score` from its beginning on a freshly reset synthesiser.
  void startLocked(std::shared_ptr<const Score> score) {
    fluid_synth_system_reset(synth_);
    score_ = std::move(score);
    next_ = 0;
    tick_ = 0;
    framesPerTick_ = framesPerTick(500000);
    held_ = {};
    finished_ = ending_ = false;
    looping_ = score_->repeats;
    endAt_.reset();
    riseAt_.reset();
    gain_ = 1.0;
    fade_ = {};
    ringing_ = kRingOut;
  }

  void stopLocked() {
    if (!score_) return;
    score_.reset();
    fluid_synth_all_sounds_off(synth_, -1);
  }

  double framesPerTick(std::uint32_t tempo) const { return tempo * 1e-6 * kRate / score_->division; }

  void send(const Score::Event& e) {
    if (e.status == Score::kTempo) {
      framesPerTick_ = framesPerTick(e.tempo);
      return;
    }
    const int ch = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case 0x90:
        if (e.data2 != 0) {
          fluid_synth_noteon(synth_, ch, e.data1, e.data2);
          held_[std::size_t(ch)].set(e.data1);
          break;
        }
        [[fallthrough]];
      case 0x80:
        fluid_synth_noteoff(synth_, ch, e.data1);
        held_[std::size_t(ch)].reset(e.data1);
        break;
      case 0xA0: fluid_synth_key_pressure(synth_, ch, e.data1, e.data2); break;
      case 0xB0: fluid_synth_cc(synth_, ch, e.data1, e.data2); break;
      case 0xC0: fluid_synth_program_change(synth_, ch, e.data1); break;
      case 0xD0: fluid_synth_channel_pressure(synth_, ch, e.data1); break;
      case 0xE0: fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7)); break;
      default: break;
    }
  }

  // Goes on from `target` (plus `over` ticks already played past the jump):
  // the notes held are let go, and the channels and the tempo are set as the
  // score has them there.
  void jumpLocked(std::uint32_t target, double over) {
    for (int ch = 0; ch < 16; ++ch)
      for (int key = 0; key < 128; ++key)
        if (held_[std::size_t(ch)].test(std::size_t(key))) fluid_synth_noteoff(synth_, ch, key);
    held_ = {};
    framesPerTick_ = framesPerTick(500000);
    const auto& ev = score_->events;
    next_ = std::size_t(std::lower_bound(ev.begin(), ev.end(), target,
                                         [](const Score::Event& e, std::uint32_t t) { return e.tick < t; }) -
                        ev.begin());
    for (std::size_t i = 0; i < next_; ++i) {
      const std::uint8_t kind = ev[i].status & 0xF0;
      if (ev[i].status == Score::kTempo || kind == 0xB0 || kind == 0xC0 || kind == 0xE0) send(ev[i]);
    }
    tick_ = target + over;
    looping_ = score_->repeats && !ending_ && target < score_->loopEnd;
  }

  // Where the score jumps next: the ending's bar line, or the loop's end.
  std::optional<std::uint32_t> jumpPoint() const {
    if (endAt_) return endAt_;
    if (looping_) return score_->loopEnd;
    return std::nullopt;
  }

  // Sends what is due at tick_ and takes the jumps that are.
  void advanceLocked() {
    const auto& ev = score_->events;
    for (;;) {
      const auto jump = jumpPoint();
      if (jump && tick_ >= *jump) {
        const double over = tick_ - *jump;
        const bool toCadence = endAt_.has_value();
        endAt_.reset();
        jumpLocked(toCadence ? score_->cadence : score_->loopStart, over);
        if (toCadence) ending.cadence = frames_;
        continue;
      }
      if (riseAt_ && tick_ >= *riseAt_) {
        // Up to the cadence's level, by its first bar line.
        const double level = std::pow(10.0, kCadenceDb / 20.0);
        fade_ = {level, std::fabs(level - gain_) / (kRise * kRate)};
        riseAt_.reset();
        continue;
      }
      if (next_ < ev.size() && ev[next_].tick <= tick_) {
        send(ev[next_++]);
        continue;
      }
      break;
    }
    // The last event is sent, or a piece without a cadence is faded out.
    if ((next_ == ev.size() && tick_ >= score_->end) || gain_ <= 0.0) {
      if (!finished_ && gain_ <= 0.0) fluid_synth_all_sounds_off(synth_, -1);
      finished_ = true;
    }
  }

  enum FontState { kLoading, kLoaded, kFailed };
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::future<bool> font_;
  std::atomic<int> loads_ = 0;
  std::mutex mutex_;  // everything below, between the window thread, the device's and the loader
  FontState fontState_ = kLoading;
  std::shared_ptr<const Score> pending_;  // the music asked for while the soundfont loads
  std::shared_ptr<const Score> score_;    // the music playing
  std::size_t next_ = 0;                  // its next event
  double tick_ = 0;                       // where it is
  double framesPerTick_ = 0;              // at the tempo it has there
  std::array<std::bitset<128>, 16> held_{};  // the notes sounding, by channel
  bool finished_ = false;                 // its last event is sent
  bool ending_ = false;                   // end() was asked
  bool looping_ = false;                  // the loop's end goes back to its start
  std::optional<std::uint32_t> endAt_;    // the bar line where the ending goes to the cadence
  std::optional<double> riseAt_;          // the tick where it comes up to the cadence's level
  std::uint64_t frames_ = 0;              // frames mixed since the device opened
  SdlAudio::Ending ending;
  double gain_ = 1.0;
  Fade fade_;
  static constexpr int kRingOut = 3 * kRate;  // frames of reverb after the last note
  int ringing_ = kRingOut;
  std::array<float, kFrames> left_{}, right_{};
};

void SdlAudio::Music::mixInto(float* mix, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!score_) {
    frames_ += std::uint64_t(frames);
    return;
  }
  // Once the piece is over, its last notes and the reverb ring out; after
  // that there is nothing left to render.
  const bool over = finished_ && fluid_synth_get_active_voice_count(synth_) == 0;
  ringing_ = over ? ringing_ - frames : kRingOut;
  if (ringing_ < 0) {
    frames_ += std::uint64_t(frames);
    return;
  }
  while (frames > 0) {
    int n = std::min(frames, int(left_.size()));
    if (!finished_) advanceLocked();
    if (!finished_) {
      // Up to the next event, jump or rise, whichever comes first.
      double boundary = score_->end;
      if (next_ < score_->events.size()) boundary = std::min<double>(boundary, score_->events[next_].tick);
      if (const auto jump = jumpPoint()) boundary = std::min<double>(boundary, *jump);
      if (riseAt_) boundary = std::min(boundary, *riseAt_);
      const double toGo = (boundary - tick_) * framesPerTick_;
      n = std::max(1, int(std::ceil(std::min(toGo, double(n)))));
      tick_ += n / framesPerTick_;
    }
    fluid_synth_write_float(synth_, n, left_.data(), 0, 1, right_.data(), 0, 1);
    for (int i = 0; i < n; ++i) {
      if (gain_ > fade_.target) gain_ = std::max(fade_.target, gain_ - fade_.step);
      else if (gain_ < fade_.target) gain_ = std::min(fade_.target, gain_ + fade_.step);
      mix[2 * i] += float(gain_ * left_[std::size_t(i)]);
      mix[2 * i + 1] += float(gain_ * right_[std::size_t(i)]);
    }
    mix += 2 * n;
    frames -= n;
    frames_ += std::uint64_t(n);
  }
}

// ---- The effects --------------------------------------------------------------

// The effects, mixed by this class sample by sample in the device's post-mix
// step (SDL_mixer's own fades move the volume once a buffer, by the wall
// clock: a fade of a few milliseconds would still be a step). One effect
// plays at a time: the next one, or a stop, cuts it, and a cut effect fades
// out over kCutFade while the next begins. One cut before any of it was
// heard ends at once, unheard.
class SdlAudio::Effects {
 public:
  Effects() { voices_.reserve(kVoices); }

  // Plays a decoded sound (16-bit stereo at the device's rate), cutting the
  // one that plays; loops it forever when `loop`.
  void play(const Mix_Chunk* chunk, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    cutLocked();
    const std::size_t frames = chunk->alen / (2 * sizeof(Sint16));
    if (frames == 0) return;
    if (voices_.size() == kVoices) voices_.erase(voices_.begin());  // the cut longest ago
    voices_.push_back({reinterpret_cast<const Sint16*>(chunk->abuf), frames, 0, loop, false, -1});
  }

  // The stop request: whatever plays fades out.
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    cutLocked();
  }

  // An effect plays that was not cut.
  bool playing() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.fading < 0; });
  }

  // Anything sounds, a fade included.
  bool sounding() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !voices_.empty();
  }

  // Whether a sound's samples are in use (it must not be freed then).
  bool uses(const Mix_Chunk* chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.samples == reinterpret_cast<const Sint16*>(chunk->abuf); });
  }

  // Silences everything at once (the device closes, or a sound is freed).
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
  }

  // Adds `frames` frames of the effects to the stereo mix.
  void mixInto(float* mix, int frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
      v.heard = true;
      for (int i = 0; i < frames; ++i) {
        if (v.at == v.frames) {
          if (!v.loop) break;
          v.at = 0;
        }
        float gain = 1.0f;
        if (v.fading >= 0) {
          if (v.fading == 0) break;
          // A raised cosine from 1 down to 0.
          gain = float(0.5 - 0.5 * std::cos(kPi * --v.fading / kCutFade));
        }
        mix[2 * i] += gain * float(v.samples[2 * v.at] / 32768.0);
        mix[2 * i + 1] += gain * float(v.samples[2 * v.at + 1] / 32768.0);
        ++v.at;
      }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.fading == 0 || (!v.loop && v.at == v.frames); });
  }

 private:
  struct Voice {
    const Sint16* samples;  // interleaved stereo
    std::size_t frames;
    std::size_t at;  // the next frame
    bool loop;
    bool heard;  // some of it was mixed
    int fading;  // frames of the fade-out left; -1 while not cut
  };
  static constexpr double kPi = 3.14159265358979323846;

  void cutLocked() {
    std::erase_if(voices_, [](const Voice& v) { return !v.heard; });
    for (Voice& v : voices_)
      if (v.fading < 0) v.fading = kCutFade;
  }

  std::mutex mutex_;  // the voices, between the window thread and the device's
  std::vector<Voice> voices_;
};

// The device's post-mix step: the effects, then the music, are added to what
// SDL_mixer mixed (nothing: it has no channels), and the sum is bent under
// full scale.
void SdlAudio::postMix(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  auto* out = reinterpret_cast<Sint16*>(stream);
  int frames = len / int(2 * sizeof(Sint16));
  std::array<float, 2 * kFrames> mix;
  while (frames > 0) {
    const int n = std::min(frames, kFrames);
    for (int i = 0; i < 2 * n; ++i) mix[std::size_t(i)] = out[i] / 32768.0f;
    audio->fx_->mixInto(mix.data(), n);
    audio->synth_->mixInto(mix.data(), n);
    for (int i = 0; i < 2 * n; ++i) out[i] = static_cast<Sint16>(std::lround(ceilinged(mix[std::size_t(i)]) * 32768.0));
    out += 2 * n;
    frames -= n;
  }
}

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
  fx_ = std::make_unique<Effects>();
  if (!openDevice()) {
    warn("cannot open the audio device");
    synth_.reset();
    fx_.reset();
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
  // The idle thread may have closed the device: SDL_mixer's channels are gone
  // with it, and only the decoded sounds are left to free.
  if (open_) Mix_SetPostMix(nullptr, nullptr);
  fx_->clear();
  for (auto& [id, e] : effects_) forget(e);
  if (open_) Mix_CloseAudio();
  open_ = false;
  synth_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
  if (open_) return true;
  // Signed 16-bit stereo exactly (SDL converts if the device differs): the
  // music is mixed in that format, and decoded effects stay valid from one
  // opening of the device to the next.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kFrames, nullptr, 0) != 0) return false;
  Mix_AllocateChannels(0);
  synth_->restartCount();
  Mix_SetPostMix(&SdlAudio::postMix, this);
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
    if (fx_->sounding() || synth_->sounding()) {
      quietsince_ = now;
    } else if (now - quietsince_ >= kIdleClose) {
      Mix_SetPostMix(nullptr, nullptr);
      fx_->clear();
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
  if (fx_->uses(e.chunk)) fx_->clear();
  decoded_ -= e.chunk->alen;
  Mix_FreeChunk(e.chunk);
  e.chunk = nullptr;
}

void SdlAudio::play(int id, bool loop) {
  if (!ok_) return;
  std::lock_guard<std::mutex> lock(device_);
  fx_->stop();
  auto it = effects_.find(id);
  if (it == effects_.end() || !openDevice()) return;
  Effect& e = it->second;
  if (!e.chunk) {
    e.chunk = decode(e.image);
    if (!e.chunk) return;
    decoded_ += e.chunk->alen;
  }
  e.used = ++uses_;
  // The effects played longest ago give their decoded sound back, but for
  // those still fading out.
  while (decoded_ > kDecodedBytes) {
    Effect* oldest = nullptr;
    for (auto& [other, o] : effects_)
      if (o.chunk && other != id && !fx_->uses(o.chunk) && (!oldest || o.used < oldest->used)) oldest = &o;
    if (!oldest) break;
    forget(*oldest);
  }
  fx_->play(e.chunk, loop);
  quietsince_ = std::chrono::steady_clock::now();
}

void SdlAudio::stop() {
  if (!ok_) return;
  fx_->stop();
}

bool SdlAudio::musicPlaying() const { return ok_ && !playing_.empty() && synth_->playing(); }

bool SdlAudio::effectPlaying() const {
  if (!ok_) return false;
  return fx_->playing();
}

SdlAudio::Ending SdlAudio::musicEnding() const { return ok_ ? synth_->lastEnding() : Ending{}; }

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
    // From the top.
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
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // A standard MIDI file, and a soundfont to play it with.
  std::shared_ptr<const Score> score = Score::read(bytes);
  if (!score || !synth_->usable()) return 1;
  closeMusic(alias);
  music_.emplace(alias, std::move(score));
  return 0;
}

void SdlAudio::closeMusic(const std::string& alias) {
  auto it = music_.find(alias);
  if (it == music_.end()) return;
  if (playing_ == alias) {
    synth_->end();
    playing_.clear();
  }
  music_.erase(it);
}

void SdlAudio::seekMusic(std::uint32_t tick) {
  if (ok_) synth_->seek(tick);
}

std::uint32_t SdlAudio::musicTick() const { return ok_ ? synth_->tick() : 0; }

bool SdlAudio::musicSounding() const { return ok_ && synth_->sounding(); }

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
