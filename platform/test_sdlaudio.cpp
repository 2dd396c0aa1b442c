// The SDL sound service, heard through SDL's "disk" audio driver: the device
// output goes to a raw file (signed 16-bit, native order, stereo, 44.1 kHz,
// the format the service opens) that the tests then measure.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/audio.h"
#include "audio/synth.h"
#include "sdlaudio.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kChannels = 2;

std::vector<std::uint8_t> readBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Level {
  double peak = 0;  // 0..1
  double rms = 0;
};

Level measure(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  Level l;
  to = std::min(to, s.size());
  if (from >= to) return l;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double v = s[i] / 32768.0;
    l.peak = std::max(l.peak, std::fabs(v));
    sum += v * v;
  }
  l.rms = std::sqrt(sum / double(to - from));
  return l;
}

// A private scratch folder per test.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "zarn-sdlaudio-test-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvVar() {
    if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
    else ::unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// Each test gets SDL's disk driver writing into its own raw file.
class DiskAudio : public ::testing::Test {
 protected:
  DiskAudio()
      : raw_(scratch_.dir() / "device.raw"),
        driver_("SDL_AUDIODRIVER", "disk"),
        file_("SDL_DISKAUDIOFILE", raw_.c_str()),
        runtime_("XDG_RUNTIME_DIR", nullptr),
        tmp_("TMPDIR", scratch_.dir().c_str()) {}
  void TearDown() override { SDL_Quit(); }

  // The device output so far (complete once the SdlAudio is gone).
  std::vector<std::int16_t> output() const {
    const auto bytes = readBytes(raw_);
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
  }
  // Samples written so far.
  std::size_t written() const {
    std::error_code ec;
    const auto bytes = fs::file_size(raw_, ec);
    return ec ? 0 : static_cast<std::size_t>(bytes / 2);
  }
  static std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(seconds * kRate) * kChannels;
  }

  Scratch scratch_;
  fs::path raw_;
  EnvVar driver_, file_, runtime_, tmp_;
};

TEST_F(DiskAudio, AnEffectIsHeard) {
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    ASSERT_TRUE(audio.load(124, zarn::audio::wave(124)));
    audio.play(124);
    EXPECT_TRUE(audio.effectPlaying());
    SDL_Delay(500);
  }
  const auto s = output();
  ASSERT_GT(s.size(), samplesFor(0.3));
  const Level l = measure(s, 0, s.size());
  EXPECT_GT(l.peak, 0.3);
  EXPECT_GT(l.rms, 0.03);
}

// Nothing of the music is loaded until it is wanted; effects decoded and given
// back (only the last few played stay decoded) still play when asked again.
TEST_F(DiskAudio, TheSoundfontWaitsForTheMusicAndEffectsPlayAgain) {
  zarn::SdlAudio audio;
  ASSERT_TRUE(audio.ok());
  for (int id : zarn::audio::effectIds()) ASSERT_TRUE(audio.load(id, zarn::audio::wave(id)));
  for (int id : zarn::audio::effectIds()) {
    audio.play(id);
    EXPECT_TRUE(audio.effectPlaying()) << id;
  }
  const int first = zarn::audio::effectIds().front();
  audio.play(first);
  EXPECT_TRUE(audio.effectPlaying());
  audio.stop();
  EXPECT_EQ(audio.soundfontLoads(), 0);
  audio.prepare();
  for (int i = 0; i < 1000 && audio.soundfontLoads() == 0; ++i) SDL_Delay(10);
  EXPECT_EQ(audio.soundfontLoads(), 1);
  audio.prepare();
  EXPECT_EQ(audio.soundfontLoads(), 1);
}

// A quiet game keeps no audio thread busy: the device closes once nothing has
// sounded for a while and opens again for the next effect.
TEST_F(DiskAudio, TheIdleDeviceClosesAndOpensForTheNextSound) {
  zarn::SdlAudio audio;
  ASSERT_TRUE(audio.ok());
  ASSERT_TRUE(audio.load(130, zarn::audio::wave(130)));
  audio.play(130);
  EXPECT_TRUE(audio.deviceOpen());
  SDL_Delay(static_cast<Uint32>(zarn::SdlAudio::kIdleClose.count() / 2));
  EXPECT_TRUE(audio.deviceOpen());
  for (int i = 0; i < 1000 && audio.deviceOpen(); ++i) SDL_Delay(10);
  EXPECT_FALSE(audio.deviceOpen());
  EXPECT_FALSE(audio.effectPlaying());
  audio.play(130);
  EXPECT_TRUE(audio.deviceOpen());
  EXPECT_TRUE(audio.effectPlaying());
}

// The game ends long after its last sound: the idle thread has closed the
// device, and the decoded effects and the music are given back without a
// call into the closed mixer.
TEST_F(DiskAudio, EndsCleanlyAfterTheIdleDeviceClosed) {
  const std::string path = zarn::writeMusicFile(zarn::audio::midi());
  ASSERT_FALSE(path.empty());
  struct Case {
    const char* name;
    bool music;
  };
  for (const Case c : {Case{"effects", false}, Case{"effects and music", true}}) {
    SCOPED_TRACE(c.name);
    auto audio = std::make_unique<zarn::SdlAudio>();
    ASSERT_TRUE(audio->ok());
    for (int id : {124, 130}) ASSERT_TRUE(audio->load(id, zarn::audio::wave(id)));
    // Both decoded, the last one still on the effect channel when it stops.
    audio->play(124);
    audio->play(130);
    if (c.music) {
      ASSERT_EQ(audio->send("open " + path + " type sequencer alias belvane1"), 0);
      ASSERT_EQ(audio->send("play belvane1"), 0);
      for (int i = 0; i < 1000 && !audio->musicPlaying(); ++i) SDL_Delay(10);
      ASSERT_TRUE(audio->musicPlaying());
      ASSERT_EQ(audio->send("close belvane1"), 0);
    }
    // Nothing sounds; the idle thread closes the device (the music rings out
    // for a few seconds first).
    for (int i = 0; i < 1500 && audio->deviceOpen(); ++i) SDL_Delay(10);
    ASSERT_FALSE(audio->deviceOpen());
    audio.reset();
  }
  zarn::removeMusicFile(path);
}

TEST_F(DiskAudio, StopSilencesALoopingEffect) {
  std::size_t start = 0, before = 0;
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    ASSERT_TRUE(audio.load(114, zarn::audio::wave(114)));
    start = written();
    audio.play(114, true);
    SDL_Delay(400);
    audio.stop();
    EXPECT_FALSE(audio.effectPlaying());
    // The device keeps running: everything it writes from here on is silence.
    before = output().size();
    SDL_Delay(600);
  }
  const auto s = output();
  ASSERT_GT(s.size(), samplesFor(0.8));
  EXPECT_GT(measure(s, start, start + samplesFor(0.3)).rms, 0.03);
  // The last 0.3 s was written well after the stop.
  const std::size_t tail = std::max(before, s.size() - samplesFor(0.3));
  EXPECT_EQ(measure(s, tail, s.size()).peak, 0.0);
}

TEST_F(DiskAudio, AnUnknownEffectPlaysNothingAndCutsTheCurrentOne) {
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    EXPECT_FALSE(audio.load(200, {}));
    EXPECT_FALSE(audio.load(201, {'R', 'I', 'F', 'F', 0, 0}));
    ASSERT_TRUE(audio.load(114, zarn::audio::wave(114)));
    audio.play(114, true);
    EXPECT_TRUE(audio.effectPlaying());
    audio.play(200);
    EXPECT_FALSE(audio.effectPlaying());
    audio.play(999, true);
    EXPECT_FALSE(audio.effectPlaying());
    SDL_Delay(400);
  }
  const auto s = output();
  ASSERT_GT(s.size(), samplesFor(0.3));
  EXPECT_EQ(measure(s, samplesFor(0.1), s.size()).peak, 0.0);
}

TEST_F(DiskAudio, TheMusicIsHeardAndEffectsPlayAlongside) {
  const std::string path = zarn::writeMusicFile(zarn::audio::midi());
  ASSERT_FALSE(path.empty());
  std::size_t begun = 0;  // the first note's sample
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    ASSERT_EQ(audio.send("open " + path + " type sequencer alias belvane1"), 0);
    ASSERT_EQ(audio.send("play belvane1 "), 0);
    EXPECT_TRUE(audio.musicPlaying());
    // The soundfont loads on a thread of its own, and the device writes
    // silence until the music begins: on a busy machine that takes a while.
    // Waits until 1.2 s of output from the first note on are written.
    auto played = [&] {
      const auto s = output();
      const auto note = std::find_if(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) > 1600; });
      begun = static_cast<std::size_t>(note - s.begin());
      return note != s.end() && s.size() >= begun + samplesFor(1.2);
    };
    for (int i = 0; i < 1200 && !played(); ++i) SDL_Delay(100);
    // An effect, and stopping it, leave the music alone.
    ASSERT_TRUE(audio.load(130, zarn::audio::wave(130)));
    audio.play(130);
    audio.stop();
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.send("close belvane1"), 0);
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_NE(audio.send("play belvane1"), 0);
  }
  zarn::removeMusicFile(path);
  const auto s = output();
  ASSERT_GT(s.size(), begun + samplesFor(1.2));
  // The opening bars (shaker, congas, guitar, bass, marimba) through the
  // soundfont; with no usable soundfont this would be (near) silence.
  const Level l = measure(s, begun, begun + samplesFor(1.2));
  EXPECT_GT(l.peak, 0.05);
  EXPECT_GT(l.rms, 0.01);
}

// Loudness of a stretch of the device output, both channels counted.
double lufs(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  std::vector<float> f;
  for (std::size_t i = from & ~std::size_t(1); i < std::min(to, s.size()); ++i) f.push_back(float(s[i] / 32768.0));
  return zarn::audio::synth::loudness(f, kRate, kChannels);
}

TEST_F(DiskAudio, NothingReachesFullScaleAndTheMusicPlaysUnderTheWinSounds) {
  EnvVar fast("SDL_DISKAUDIODELAY", "0");  // the device writes as fast as it can
  const std::string path = zarn::writeMusicFile(zarn::audio::midi());
  ASSERT_FALSE(path.empty());
  struct Span {
    int id;  // 0: the music
    std::size_t from, to;
  };
  std::vector<Span> spans;
  // Made before the device runs: meanwhile it would write silence at full speed.
  std::vector<std::vector<std::uint8_t>> waves;
  for (int id : zarn::audio::effectIds()) waves.push_back(zarn::audio::wave(id));
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    for (std::size_t i = 0; i < waves.size(); ++i) ASSERT_TRUE(audio.load(zarn::audio::effectIds()[i], waves[i]));
    // Every effect on its own, then the whole piece, then the piece with the
    // big fanfare over it.
    for (int id : zarn::audio::effectIds()) {
      const std::size_t from = written();
      audio.play(id);
      while (audio.effectPlaying()) SDL_Delay(1);
      SDL_Delay(10);
      spans.push_back({id, from, written()});
    }
    const std::size_t from = written();
    ASSERT_EQ(audio.send("open " + path + " type sequencer alias belvane1"), 0);
    ASSERT_EQ(audio.send("play belvane1 "), 0);
    // The whole piece once: up to the loop's end (where it goes round to the
    // loop's start again), then on from there through the outro to its end.
    std::uint32_t last = 0;
    for (int ms = 0; audio.musicTick() >= last; ++ms) {
      ASSERT_LT(ms, 120000) << "the music never went round";
      last = audio.musicTick();
      SDL_Delay(1);
    }
    audio.seekMusic(zarn::audio::musicMarks().loopEnd);
    while (audio.musicPlaying()) SDL_Delay(5);
    SDL_Delay(50);
    spans.push_back({0, from, written()});
    ASSERT_EQ(audio.send("play belvane1 "), 0);
    audio.play(124);
    while (audio.effectPlaying()) SDL_Delay(5);
    EXPECT_EQ(audio.send("close belvane1"), 0);
    EXPECT_EQ(audio.soundfontLoads(), 1);
  }
  zarn::removeMusicFile(path);
  const auto s = output();
  ASSERT_GT(s.size(), samplesFor(200.0));
  // Nowhere a sample at full scale, not even where music and effect meet.
  EXPECT_EQ(std::count_if(s.begin(), s.end(), [](std::int16_t v) { return v >= 32767 || v <= -32767; }), 0);
  EXPECT_LT(measure(s, 0, s.size()).peak, 0.97);
  std::vector<double> wins;
  double music = 0;
  for (const Span& span : spans) {
    SCOPED_TRACE(span.id);
    // On its own, each leaves at least 1 dB of headroom.
    EXPECT_LT(measure(s, span.from, span.to).peak, 0.891);
    const double l = lufs(s, span.from, span.to);
    if (span.id == 0) music = l;
    const std::vector<int> winSounds = {105, 112, 114, 115, 117, 118, 119, 120, 122, 123, 124, 126, 140};
    if (std::count(winSounds.begin(), winSounds.end(), span.id)) wins.push_back(l);
  }
  ASSERT_EQ(wins.size(), 13u);
  std::sort(wins.begin(), wins.end());
  const double typical = wins[wins.size() / 2];
  EXPECT_GE(typical - music, 4.0) << "music " << music << " LUFS, win sounds " << typical;
  EXPECT_LE(typical - music, 6.0) << "music " << music << " LUFS, win sounds " << typical;
}

double decibels(double rms) { return 20 * std::log10(std::max(rms, 1e-9)); }

// Waits until the device has written `samples` samples in all.
void waitForOutput(const std::function<std::size_t()>& written, std::size_t samples) {
  for (int ms = 0; written() < samples; ++ms) {
    ASSERT_LT(ms, 60000) << "the device stopped writing";
    SDL_Delay(1);
  }
}

// The music is started and has come in (the soundfont is loaded).
void startMusic(zarn::SdlAudio& audio, const std::string& path) {
  ASSERT_EQ(audio.send("open " + path + " type sequencer alias belvane1"), 0);
  ASSERT_EQ(audio.send("play belvane1 "), 0);
  for (int ms = 0; audio.musicTick() == 0; ++ms) {
    ASSERT_LT(ms, 60000) << "the music never started";
    SDL_Delay(1);
  }
}

// The largest step between neighbouring samples of one channel, in parts of
// full scale.
double largestStep(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double step = 0;
  for (std::size_t i = std::max<std::size_t>(from, kChannels); i < std::min(to, s.size()); ++i) {
    step = std::max(step, std::fabs(s[i] - s[i - kChannels]) / 32768.0);
  }
  return step;
}

// A level held for `seconds`, reached and left over 20 ms ramps (steps of
// 0.0004 at most), as a 16-bit WAVE image at the device's rate.
std::vector<std::uint8_t> plateau(double level, double seconds) {
  zarn::audio::synth::Buffer b(kRate, seconds);
  const double ramp = 0.02 * kRate;
  for (std::size_t i = 0; i < b.s.size(); ++i) {
    const double edge = std::min<double>(double(i), double(b.s.size() - 1 - i));
    b.s[i] = float(level * std::min(1.0, edge / ramp));
  }
  return zarn::audio::synth::encodeWave(b, 16);
}

// Every way an effect is cut leaves no step: what plays fades out over 5 to
// 10 ms, while what comes next begins.
TEST_F(DiskAudio, ACutEffectFadesOutWithoutAStep) {
  constexpr int kHigh = 900, kLow = 901;
  struct Case {
    const char* what;
    std::function<void(zarn::SdlAudio&)> cut;
  };
  const Case cases[] = {
      {"the stop request", [](zarn::SdlAudio& a) { a.stop(); }},
      {"an unknown effect", [](zarn::SdlAudio& a) { a.play(999); }},
      {"another effect", [](zarn::SdlAudio& a) { a.play(kLow, true); }},
      {"the same effect again", [](zarn::SdlAudio& a) { a.play(kHigh, true); }},
      {"three effects at once", [](zarn::SdlAudio& a) {
         a.play(kLow, true);
         a.play(kHigh, true);
         a.play(kLow, true);
       }},
  };
  struct Span {
    std::size_t from, cut, to;
  };
  std::vector<Span> spans;
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    ASSERT_TRUE(audio.load(kHigh, plateau(0.3, 2.0)));
    ASSERT_TRUE(audio.load(kLow, plateau(-0.25, 2.0)));
    for (const Case& c : cases) {
      Span span{written(), 0, 0};
      // Looped, so that it still plays however late the cut comes.
      audio.play(kHigh, true);
      waitForOutput([&] { return written(); }, span.from + samplesFor(0.1));
      span.cut = written();
      c.cut(audio);
      waitForOutput([&] { return written(); }, span.cut + samplesFor(0.1));
      audio.stop();
      waitForOutput([&] { return written(); }, written() + samplesFor(0.1));
      span.to = written();
      spans.push_back(span);
    }
  }
  const auto s = output();
  for (std::size_t k = 0; k < spans.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    const Span& span = spans[k];
    EXPECT_LT(largestStep(s, span.from, span.to), 0.01);
    if (k < 2) {
      // Cut into silence: from the last sample at the held level to the
      // first silent one.
      std::size_t silent = span.cut;
      while (silent < span.to && s[silent] != 0) silent += kChannels;
      std::size_t held = silent;
      while (held > span.from && std::fabs(s[held] / 32768.0 - 0.3) >= 0.002) held -= kChannels;
      ASSERT_LT(silent, span.to);
      ASSERT_GT(held, span.from);
      const double fade = double(silent - held) / kChannels / kRate;
      std::printf("cut by %s: faded out over %.1f ms, largest step %.4f\n", cases[k].what, fade * 1000,
                  largestStep(s, span.from, span.to));
      EXPECT_GE(fade, 0.005);
      EXPECT_LE(fade, 0.010);
    }
  }
}

// The effects themselves, each cut 80 ms in (or after its end, for the
// shortest): the step into the silence that follows is far under 0.01.
TEST_F(DiskAudio, EveryEffectEndsWithoutAStepWhenCut) {
  std::vector<std::pair<int, std::pair<std::size_t, std::size_t>>> spans;
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    for (int id : zarn::audio::effectIds()) ASSERT_TRUE(audio.load(id, zarn::audio::wave(id)));
    for (int id : zarn::audio::effectIds()) {
      // Counted from when it is decoded and plays.
      audio.play(id);
      const std::size_t from = written();
      waitForOutput([&] { return written(); }, from + samplesFor(0.08));
      audio.stop();
      waitForOutput([&] { return written(); }, written() + samplesFor(0.05));
      spans.push_back({id, {from, written()}});
    }
  }
  const auto s = output();
  for (const auto& [id, span] : spans) {
    SCOPED_TRACE(id);
    std::size_t last = span.second;
    while (last > span.first && s[last - 1] == 0) --last;
    ASSERT_GT(last, span.first) << "never heard";
    ASSERT_LT(last, span.second) << "never silent";
    // The last few samples of each channel before the silence.
    const Level end = measure(s, last > 10 ? last - 10 : 0, last);
    EXPECT_LT(end.peak, 0.01);
  }
}

// A series may outlast the piece: the middle goes round for as long as the
// music is open, from the loop's end straight on at its start, without a gap.
TEST_F(DiskAudio, TheMusicGoesRoundPastThePiecesEnd) {
  EnvVar fast("SDL_DISKAUDIODELAY", "0");
  const zarn::audio::MusicMarks marks = zarn::audio::musicMarks();
  constexpr std::uint32_t kBar = 768;
  const std::string path = zarn::writeMusicFile(zarn::audio::midi());
  ASSERT_FALSE(path.empty());
  std::size_t from = 0;
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    startMusic(audio, path);
    // One bar before the loop's end, then four seconds on (about two bars).
    audio.seekMusic(marks.loopEnd - kBar);
    from = written();
    waitForOutput([&] { return written(); }, from + samplesFor(4.0));
    EXPECT_TRUE(audio.musicPlaying());
    // A busy machine may write more than four seconds before the tick is
    // read: the bound follows what was played (a bar takes about 2 s), with
    // a bar to spare.
    const std::size_t played = written() - from;
    const std::uint32_t tick = audio.musicTick();
    const auto bars = static_cast<std::uint32_t>(played / samplesFor(2.0)) + 1;
    EXPECT_GT(tick, marks.loopStart) << "the music went round to the loop's start";
    EXPECT_LT(tick, marks.loopStart + bars * kBar) << "the music went round to the loop's start";
    std::printf("music: one bar before the loop's end, 4 s later at tick %u (loop %u..%u)\n", tick,
                marks.loopStart, marks.loopEnd);
    audio.stop();
  }
  zarn::removeMusicFile(path);
  const auto s = output();
  // No gap where it goes round: every quarter second sounds.
  for (double t = 0; t < 3.75; t += 0.25) {
    const Level l = measure(s, from + samplesFor(t), from + samplesFor(t + 0.25));
    EXPECT_GT(l.rms, 0.003) << "at " << t << " s after the seek";
  }
}

// Take win: the music falls 12 dB over half a second, under the coin shower,
// goes to its cadence at the next bar line and ends there; the reverb rings
// out to digital silence.
TEST_F(DiskAudio, ClosingTheMusicFadesItAndEndsItWithTheCadence) {
  EnvVar fast("SDL_DISKAUDIODELAY", "0");
  const zarn::audio::MusicMarks marks = zarn::audio::musicMarks();
  constexpr std::uint32_t kBar = 768;
  const std::string path = zarn::writeMusicFile(zarn::audio::midi());
  ASSERT_FALSE(path.empty());
  std::size_t before = 0, after = 0;
  std::uint32_t closedAt = 0, endedAt = 0;
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    startMusic(audio, path);
    // Closed just past a bar line in the middle of the piece (a bar is 2.14 s),
    // so that the next one is some 1.9 s away.
    audio.seekMusic(marks.loopStart + 12 * kBar);
    const std::size_t seek = written();
    waitForOutput([&] { return written(); }, seek + samplesFor(2.4));
    before = written();
    closedAt = audio.musicTick();
    ASSERT_EQ(audio.send("close belvane1"), 0);
    after = written();
    EXPECT_FALSE(audio.musicPlaying());
    for (int ms = 0; audio.musicSounding(); ++ms) {
      ASSERT_LT(ms, 60000) << "the music never ended";
      SDL_Delay(1);
    }
    endedAt = audio.musicTick();
    waitForOutput([&] { return written(); }, written() + samplesFor(0.2));
  }
  zarn::removeMusicFile(path);
  const auto s = output();
  const double playing = decibels(measure(s, before - samplesFor(1.0), before).rms);
  const double first = decibels(measure(s, after, after + samplesFor(0.1)).rms);
  const double half = decibels(measure(s, after + samplesFor(0.5), after + samplesFor(1.0)).rms);
  std::printf("music at take win: %.1f dB RMS playing, %.1f dB in the first 0.1 s, %.1f dB from 0.5 to 1 s after "
              "(%.1f dB)\n",
              playing, first, half, half - playing);
  // Not cut: the first tenth of a second still sounds, then it falls, and is
  // heard on under the coin shower.
  EXPECT_GT(first, playing - 6.0);
  EXPECT_LT(half, playing - 8.0);
  EXPECT_GT(half, playing - 18.0);
  // It went on to the cadence and played it to the end of the piece.
  EXPECT_LT(closedAt, marks.cadence);
  EXPECT_GE(endedAt, marks.end);
  // The cadence follows within a bar: it ends some 5 s after the close, and
  // what rings out then ends in digital silence.
  std::size_t last = s.size();
  while (last > after && s[last - 1] == 0) --last;
  const double rang = double(last - after) / (kRate * kChannels);
  std::printf("music after take win: sounds for %.2f s, ends at tick %u\n", rang, endedAt);
  EXPECT_GT(rang, 4.0);
  EXPECT_LT(rang, 11.0);
  EXPECT_LT(last, s.size());
}

// Take win: the music's ending and the coin shower (125) share the moment.
// The music falls under the shower's downpour and goes to its cadence once
// the shower has poured out, at a level within 10 dB of the coins that
// trickle on then, wherever in a bar the close falls.
TEST_F(DiskAudio, TheCadenceIsHeardAsTheCoinShowerFades) {
  EnvVar fast("SDL_DISKAUDIODELAY", "0");
  const zarn::audio::MusicMarks marks = zarn::audio::musicMarks();
  constexpr std::uint32_t kBar = 768;
  // The shower as the device plays it: its samples, unchanged in level.
  const std::vector<std::uint8_t> image = zarn::audio::wave(125);
  SDL_AudioSpec loaded;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(image.data(), int(image.size())), 1, &loaded, &buffer, &bytes), nullptr);
  ASSERT_EQ(loaded.format, AUDIO_U8);
  std::vector<std::int16_t> shower;
  for (Uint32 i = 0; i < bytes; ++i) shower.push_back(static_cast<std::int16_t>((buffer[i] - 128) * 256));
  SDL_FreeWAV(buffer);
  const double showerRate = loaded.freq;

  const std::string path = zarn::writeMusicFile(zarn::audio::midi());
  ASSERT_FALSE(path.empty());
  struct Case {
    const char* what;
    std::uint32_t at;  // where the music is closed
  };
  for (const Case c : {Case{"just after a bar line", marks.loopStart + 12 * kBar + kBar / 16},
                       Case{"late in a bar", marks.loopStart + 12 * kBar + kBar * 3 / 4}}) {
    SCOPED_TRACE(c.what);
    zarn::SdlAudio::Ending ending;
    {
      zarn::SdlAudio audio;
      ASSERT_TRUE(audio.ok());
      startMusic(audio, path);
      waitForOutput([&] { return written(); }, written() + samplesFor(1.5));
      audio.seekMusic(c.at);
      ASSERT_EQ(audio.send("close belvane1"), 0);
      for (int ms = 0; audio.musicSounding(); ++ms) {
        ASSERT_LT(ms, 60000) << "the music never ended";
        SDL_Delay(1);
      }
      ending = audio.musicEnding();
    }
    const auto s = output();
    ASSERT_GT(ending.closed, 0u);
    ASSERT_GT(ending.cadence, ending.closed);
    const double delay = double(ending.cadence - ending.closed) / kRate;
    const std::size_t closed = std::size_t(ending.closed) * kChannels, cadence = std::size_t(ending.cadence) * kChannels;
    ASSERT_GT(s.size(), cadence + samplesFor(2.0));
    // The cadence comes once the shower has poured out, within a bar (2.14 s).
    EXPECT_GE(delay, 1.5);
    EXPECT_LE(delay, 1.5 + 2.2);
    const double playing = decibels(measure(s, closed - samplesFor(1.0), closed).rms);
    const double ducked = decibels(measure(s, closed + samplesFor(0.6), closed + samplesFor(1.2)).rms);
    const double music = decibels(measure(s, cadence, cadence + samplesFor(2.0)).rms);
    const auto at = [&](double t) { return std::min(shower.size(), std::size_t(t * showerRate)); };
    const double coins = decibels(measure(shower, at(delay), at(delay + 2.0)).rms);
    std::printf("take win, closed %s: music %.1f dB RMS playing, %.1f dB under the shower's downpour; cadence "
                "%.2f s after the close at %.1f dB, the shower then %.1f dB\n",
                c.what, playing, ducked, delay, music, coins);
    EXPECT_LT(ducked, playing - 8.0);
    EXPECT_LE(std::fabs(music - coins), 10.0);
    EXPECT_GT(music, ducked);
  }
  zarn::removeMusicFile(path);
}

// A piece without the loop and cadence marks plays once, and closing it
// fades it out over half a second to digital silence.
TEST_F(DiskAudio, ClosingAPieceWithoutACadenceFadesItOut) {
  EnvVar fast("SDL_DISKAUDIODELAY", "0");
  std::vector<std::uint8_t> bytes = zarn::audio::midi();
  const std::string mark = "loopEnd";
  const auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
  ASSERT_NE(at, bytes.end());
  *(at + 4) = 'X';  // "loopXnd": no longer a mark
  const std::string path = zarn::writeMusicFile(bytes);
  ASSERT_FALSE(path.empty());
  std::size_t after = 0;
  {
    zarn::SdlAudio audio;
    ASSERT_TRUE(audio.ok());
    startMusic(audio, path);
    audio.seekMusic(zarn::audio::musicMarks().loopStart + 8 * 768);
    waitForOutput([&] { return written(); }, written() + samplesFor(2.2));
    ASSERT_EQ(audio.send("close belvane1"), 0);
    after = written();
    for (int ms = 0; audio.musicSounding(); ++ms) {
      ASSERT_LT(ms, 60000) << "the music never ended";
      SDL_Delay(1);
    }
    waitForOutput([&] { return written(); }, written() + samplesFor(0.2));
  }
  zarn::removeMusicFile(path);
  const auto s = output();
  EXPECT_GT(measure(s, after, after + samplesFor(0.1)).rms, 0.01);
  EXPECT_EQ(measure(s, after + samplesFor(0.55), s.size()).peak, 0.0);
}

TEST_F(DiskAudio, MediaCommandsAreParsed) {
  const fs::path dir = scratch_.dir() / "with blanks in it";
  fs::create_directories(dir);
  const std::string path = (dir / "belvane1.midi").string();
  writeBytes(path, zarn::audio::midi());
  writeBytes(dir / "notes.txt", {'h', 'i'});
  // A MIDI file cut short: its header promises a track that is not there.
  const std::vector<std::uint8_t> whole = zarn::audio::midi();
  writeBytes(dir / "cut.midi", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 40));

  zarn::SdlAudio audio;
  ASSERT_TRUE(audio.ok());
  struct Case {
    std::string command;
    bool done;
  };
  const Case cases[] = {
      {"", false},
      {"play belvane1", false},  // not open yet
      {"open " + path + " type sequencer alias belvane1", true},
      {"open " + path + " type sequencer alias belvane2", true},
      {"open \"" + path + "\" type sequencer alias quoted", true},
      {"open " + path + " type waveaudio alias other", false},
      {"open " + path, false},
      {"open " + path + " type sequencer alias", false},
      {"open " + path + " type sequencer alias two words", false},
      {"open /no/such/folder/belvane1.midi type sequencer alias missing", false},
      {"open " + dir.string() + " type sequencer alias folder", false},
      {"open " + (dir / "notes.txt").string() + " type sequencer alias text", false},
      {"open " + (dir / "cut.midi").string() + " type sequencer alias cut", false},
      {"play missing", false},
      {"play belvane3", false},
      {"stop belvane1", false},
      {"pause belvane1", false},
      {"belvane1", false},
      {"play", false},
      {"play belvane1 ", true},
      {"play belvane1", true},
      {"PLAY BELVANE1", true},
      {"close belvane2", true},
      {"close belvane2", false},
      {"close belvane1", true},
      {"play belvane1 ", false},
      {"close belvane1", false},
  };
  for (const Case& c : cases) {
    const int r = audio.send(c.command);
    EXPECT_EQ(r == 0, c.done) << '"' << c.command << "\" returned " << r;
  }
}

TEST(NoDevice, EverythingIsHarmless) {
  EnvVar driver("SDL_AUDIODRIVER", "nosuchdriver");
  testing::internal::CaptureStderr();
  {
    zarn::SdlAudio audio;
    EXPECT_FALSE(audio.ok());
    EXPECT_FALSE(audio.load(130, zarn::audio::wave(130)));
    audio.play(130);
    audio.play(114, true);
    audio.stop();
    EXPECT_FALSE(audio.effectPlaying());
    EXPECT_NE(audio.send("open /tmp/x.midi type sequencer alias belvane1"), 0);
    EXPECT_NE(audio.send("play belvane1 "), 0);
    EXPECT_NE(audio.send("close belvane1"), 0);
    EXPECT_NE(audio.send("nonsense"), 0);
    EXPECT_FALSE(audio.musicPlaying());
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
  SDL_Quit();
}

// ---- The music file ----------------------------------------------------------

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class MusicFile : public ::testing::Test {
 protected:
  MusicFile() : runtime_("XDG_RUNTIME_DIR", nullptr), tmp_("TMPDIR", nullptr) {
    runtimeDir_ = scratch_.dir() / "run";
    tmpDir_ = scratch_.dir() / "tmp";
    fs::create_directory(runtimeDir_);
    fs::create_directory(tmpDir_);
    ::chmod(runtimeDir_.c_str(), 0700);
    ::setenv("TMPDIR", tmpDir_.c_str(), 1);
  }
  void useRuntimeDir() { ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1); }
  // This process's music folder in the runtime dir.
  fs::path ownDir() const { return runtimeDir_ / ("korrin-video-slots-" + std::to_string(::getpid())); }
  static bool isEmpty(const fs::path& dir) { return fs::is_empty(dir); }

  Scratch scratch_;
  EnvVar runtime_, tmp_;
  fs::path runtimeDir_, tmpDir_;
  const std::vector<std::uint8_t> bytes_ = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 7, 0, 192};
};

TEST_F(MusicFile, GoesToAPrivateFolderInTheRuntimeDir) {
  useRuntimeDir();
  const std::string path = zarn::writeMusicFile(bytes_);
  const fs::path dir = ownDir();
  EXPECT_EQ(path, (dir / "belvane1.midi").string());
  EXPECT_EQ(modeOf(dir), 0700u);
  EXPECT_EQ(readBytes(path), bytes_);
  zarn::removeMusicFile(path);
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(fs::exists(runtimeDir_));
  EXPECT_TRUE(isEmpty(tmpDir_));
}

TEST_F(MusicFile, OverwritesALongerLeftoverFromItsFirstByte) {
  useRuntimeDir();
  const fs::path dir = ownDir();
  fs::create_directory(dir);
  ::chmod(dir.c_str(), 0700);
  writeBytes(dir / "belvane1.midi", std::vector<std::uint8_t>(5000, 'x'));
  const std::string path = zarn::writeMusicFile(bytes_);
  ASSERT_EQ(path, (dir / "belvane1.midi").string());
  EXPECT_EQ(readBytes(path), bytes_);
  zarn::removeMusicFile(path);
  EXPECT_FALSE(fs::exists(dir));
}

TEST_F(MusicFile, FallsBackToAFreshTempFolder) {
  const fs::path open = scratch_.dir() / "shared";
  fs::create_directory(open);
  ::chmod(open.c_str(), 0755);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"unset", ""}, {"not private", open.string()}, {"missing", (scratch_.dir() / "none").string()},
      {"relative", "run"}};
  for (const auto& [what, value] : cases) {
    SCOPED_TRACE(what);
    if (value.empty()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", value.c_str(), 1);
    const fs::path path = zarn::writeMusicFile(bytes_);
    ASSERT_FALSE(path.empty());
    const fs::path dir = path.parent_path();
    const fs::path parent = dir.parent_path();
    EXPECT_EQ(path.filename(), "belvane1.midi");
    EXPECT_EQ(dir.filename(), "korrin-video-slots");
    EXPECT_EQ(parent.parent_path(), tmpDir_);
    EXPECT_EQ(parent.filename().string().rfind("zarn-", 0), 0u) << parent;
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(parent), 0700u);
    EXPECT_EQ(readBytes(path), bytes_);
    zarn::removeMusicFile(path.string());
    EXPECT_TRUE(isEmpty(tmpDir_));
    EXPECT_TRUE(isEmpty(open));
  }
}

TEST_F(MusicFile, AnUnusableFolderGivesWayToAFreshPrivateOne) {
  useRuntimeDir();
  const fs::path dir = ownDir();
  const fs::path elsewhere = scratch_.dir() / "elsewhere";
  fs::create_directory(elsewhere);
  ::chmod(elsewhere.c_str(), 0700);
  const std::vector<std::uint8_t> precious = {'k', 'e', 'e', 'p'};
  writeBytes(elsewhere / "target", precious);

  struct Case {
    const char* what;
    void (*prepare)(const fs::path& dir, const fs::path& elsewhere);
  };
  std::vector<Case> cases = {
      {"folder open to others",
       [](const fs::path& d, const fs::path&) {
         fs::create_directory(d);
         ::chmod(d.c_str(), 0755);
       }},
      {"folder is a link",
       [](const fs::path& d, const fs::path& e) { fs::create_directory_symlink(e, d); }},
      {"file is a link",
       [](const fs::path& d, const fs::path& e) {
         fs::create_directory(d);
         ::chmod(d.c_str(), 0700);
         fs::create_symlink(e / "target", d / "belvane1.midi");
       }},
  };
  // Another owner can only be made by root.
  if (::geteuid() == 0) {
    cases.push_back({"folder of another user", [](const fs::path& d, const fs::path&) {
                       fs::create_directory(d);
                       ::chmod(d.c_str(), 0700);
                       ASSERT_EQ(::chown(d.c_str(), 65534, 65534), 0);
                     }});
  }
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare(dir, elsewhere);
    const fs::path path = zarn::writeMusicFile(bytes_);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.filename(), "belvane1.midi");
    EXPECT_EQ(path.parent_path().filename(), "korrin-video-slots");
    EXPECT_EQ(path.parent_path().parent_path().parent_path(), tmpDir_);
    EXPECT_EQ(modeOf(path.parent_path()), 0700u);
    EXPECT_EQ(readBytes(path), bytes_);
    // What was planted is left as it was.
    EXPECT_EQ(readBytes(elsewhere / "target"), precious);
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir)));
    zarn::removeMusicFile(path.string());
    EXPECT_TRUE(isEmpty(tmpDir_));
    fs::remove_all(dir);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(dir.string() + " cannot be used"), std::string::npos) << err;
}

TEST_F(MusicFile, TwoRunningGamesKeepTheirOwnFiles) {
  useRuntimeDir();
  // A second game: it writes its file, reports the path, waits for a word,
  // then removes its file as it would at exit.
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string path = zarn::writeMusicFile({'M', 'T', 'h', 'd', 2});
    [[maybe_unused]] ssize_t n = ::write(toParent[1], path.c_str(), path.size() + 1);
    char word;
    n = ::read(toChild[0], &word, 1);
    zarn::removeMusicFile(path);
    ::_exit(0);
  }
  char buffer[4096] = {};
  ASSERT_GT(::read(toParent[0], buffer, sizeof buffer - 1), 0);
  const fs::path theirs = buffer;
  const fs::path mine = zarn::writeMusicFile(bytes_);
  ASSERT_FALSE(mine.empty());
  ASSERT_FALSE(theirs.empty());
  EXPECT_NE(mine.parent_path(), theirs.parent_path());
  EXPECT_EQ(theirs.parent_path().parent_path(), runtimeDir_);
  EXPECT_EQ(readBytes(theirs), (std::vector<std::uint8_t>{'M', 'T', 'h', 'd', 2}));
  EXPECT_EQ(readBytes(mine), bytes_);
  // The other game ends and tidies up; this one's music is untouched.
  ASSERT_EQ(::write(toChild[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(fs::exists(theirs.parent_path()));
  EXPECT_EQ(readBytes(mine), bytes_);
  zarn::removeMusicFile(mine.string());
  EXPECT_FALSE(fs::exists(mine.parent_path()));
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

TEST_F(MusicFile, RemovalLeavesAFolderThatHoldsOtherFiles) {
  useRuntimeDir();
  const std::string path = zarn::writeMusicFile(bytes_);
  ASSERT_FALSE(path.empty());
  const fs::path dir = fs::path(path).parent_path();
  writeBytes(dir / "other", {'x'});
  zarn::removeMusicFile(path);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(dir / "other"));
  // Anything that is not the music file is never touched.
  zarn::removeMusicFile((dir / "other").string());
  EXPECT_TRUE(fs::exists(dir / "other"));
}

}  // namespace
