#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/audio.h"
#include "audio/synth.h"
#include "slotmachine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t le16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return (std::uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
std::string tag(const Bytes& b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data()) + at, 4);
}

// A decoded RIFF/WAVE image; `error` says what is wrong with it, if anything.
struct Wave {
  std::string error;
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<double> samples;  // -1..1
  int extremes = 0;             // samples at the very ends of the range
  double seconds() const { return rate ? double(samples.size()) / rate : 0.0; }
};

Wave parseWave(const Bytes& b) {
  Wave w;
  if (b.size() < 12 || tag(b, 0) != "RIFF" || tag(b, 8) != "WAVE") {
    w.error = "not RIFF/WAVE";
    return w;
  }
  if (le32(b, 4) + 8 != b.size()) {
    w.error = "RIFF size does not match the image";
    return w;
  }
  bool haveFmt = false, haveData = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = tag(b, at);
    const std::uint32_t size = le32(b, at + 4);
    if (at + 8 + size > b.size()) {
      w.error = "chunk runs past the end";
      return w;
    }
    if (id == "fmt ") {
      w.format = le16(b, at + 8);
      w.channels = le16(b, at + 10);
      w.rate = static_cast<int>(le32(b, at + 12));
      w.bits = le16(b, at + 22);
      const int block = le16(b, at + 20);
      if (block != w.channels * w.bits / 8 || le32(b, at + 16) != std::uint32_t(w.rate * block)) {
        w.error = "inconsistent block align / byte rate";
        return w;
      }
      haveFmt = true;
    } else if (id == "data") {
      if (!haveFmt) {
        w.error = "data before fmt";
        return w;
      }
      for (std::size_t i = 0; i < size;) {
        if (w.bits == 8) {
          const int v = b[at + 8 + i];
          w.extremes += (v == 0 || v == 255);
          w.samples.push_back((v - 128) / 128.0);
          i += 1;
        } else {
          const auto v = static_cast<std::int16_t>(le16(b, at + 8 + i));
          w.extremes += (v == -32768 || v == 32767);
          w.samples.push_back(v / 32768.0);
          i += 2;
        }
      }
      haveData = true;
    }
    at += 8 + size + (size & 1);
  }
  if (!haveFmt || !haveData) w.error = "missing fmt or data";
  return w;
}

double peak(const Wave& w) {
  double p = 0;
  for (double v : w.samples) p = std::max(p, std::fabs(v));
  return p;
}
double rms(const Wave& w) {
  double s = 0;
  for (double v : w.samples) s += v * v;
  return std::sqrt(s / double(w.samples.size()));
}
// Loudness of the decoded samples, as the game's meter reads it.
double lufs(const Wave& w) {
  const std::vector<float> f(w.samples.begin(), w.samples.end());
  return zarn::audio::synth::loudness(f, w.rate);
}
// RMS level of the last `seconds`, in dB below full scale.
double tailDb(const Wave& w, double seconds) {
  const auto n = std::min(w.samples.size(), static_cast<std::size_t>(seconds * w.rate));
  double s = 0;
  for (std::size_t i = w.samples.size() - n; i < w.samples.size(); ++i) s += w.samples[i] * w.samples[i];
  return 10.0 * std::log10(s / double(n) + 1e-30);
}
double mean(const Wave& w) {
  double s = 0;
  for (double v : w.samples) s += v;
  return s / double(w.samples.size());
}

struct Row {
  int id;
  int rate;
  int bits;
  double seconds;
};

const Row kTable[] = {
    {103, 11025, 8, 0.62},  {104, 22050, 16, 0.11}, {105, 11025, 8, 1.14},  {112, 44100, 8, 0.33},
    {114, 44100, 8, 2.16},  {115, 44100, 8, 1.76},  {117, 44100, 8, 1.49},  {118, 44100, 8, 2.53},
    {119, 44100, 8, 2.52},  {120, 44100, 8, 0.81},  {121, 11025, 8, 3.02},  {122, 44100, 8, 2.40},
    {123, 44100, 8, 2.56},  {124, 44100, 8, 5.03},  {125, 11025, 8, 5.87},  {126, 44100, 8, 2.53},
    {128, 11025, 8, 0.14},  {130, 22050, 8, 0.10},  {139, 8000, 8, 4.77},   {140, 11025, 8, 22.83},
    {141, 44100, 8, 0.80},  {142, 11025, 16, 0.79}, {143, 11025, 16, 0.79}, {144, 11025, 16, 0.79},
    {145, 11025, 16, 0.79}, {146, 11025, 16, 0.79}, {147, 11025, 8, 0.07},
};

// Effects are built on demand; decode each once for the whole run.
const Wave& decoded(int id) {
  static std::map<int, Wave> cache;
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, parseWave(zarn::audio::wave(id))).first;
  return it->second;
}

class EffectTest : public ::testing::TestWithParam<Row> {};

TEST_P(EffectTest, IsWellFormedCleanAndAudible) {
  const Row r = GetParam();
  const Wave& w = decoded(r.id);
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.rate, r.rate);
  EXPECT_EQ(w.bits, r.bits);
  EXPECT_NEAR(w.seconds(), r.seconds, r.seconds * 0.10);
  // No clipping: nothing at full scale and at least 1 dB of headroom.
  EXPECT_EQ(w.extremes, 0);
  EXPECT_LE(peak(w), 0.891);
  EXPECT_GT(rms(w), 0.02) << "too quiet";
  EXPECT_LT(std::fabs(mean(w)), 0.01) << "DC offset";
  // Faded at both ends, so starting, stopping and looping do not click; the
  // last 20 ms are quiet (and, for the 8-bit effects, digital silence: see
  // Effects.EndInDigitalSilence).
  EXPECT_LT(std::fabs(w.samples.front()), 0.03);
  EXPECT_LT(std::fabs(w.samples.back()), 0.03);
  EXPECT_LT(tailDb(w, 0.020), -36.0);
}

INSTANTIATE_TEST_SUITE_P(All, EffectTest, ::testing::ValuesIn(kTable),
                         [](const ::testing::TestParamInfo<Row>& p) { return "id" + std::to_string(p.param.id); });

TEST(Effects, IdsAreTheTwentySevenInLoadOrder) {
  std::vector<int> expected;
  for (const Row& r : kTable) expected.push_back(r.id);
  EXPECT_EQ(zarn::audio::effectIds(), expected);
  EXPECT_TRUE(zarn::audio::wave(100).empty());
  EXPECT_TRUE(zarn::audio::wave(127).empty());
}

TEST(Effects, AreDeterministic) {
  for (int id : {125, 141, 130}) EXPECT_EQ(zarn::audio::wave(id), zarn::audio::wave(id)) << id;
}

TEST(Effects, ClickIsShortAndBigWinsLast) {
  EXPECT_LT(decoded(130).seconds(), 0.15);
  // Bigger wins ring longer.
  const int longer[] = {112, 105, 117, 122, 124, 140};
  for (std::size_t i = 1; i < std::size(longer); ++i) {
    EXPECT_GT(decoded(longer[i]).seconds(), decoded(longer[i - 1]).seconds())
        << longer[i] << " vs " << longer[i - 1];
  }
}

TEST(Loudness, MeterReadsKnownSignals) {
  // A sine of amplitude a at f Hz, `seconds` long, then silence up to `total`.
  const auto sine = [](int rate, double f, double a, double seconds, double total) {
    std::vector<float> s(static_cast<std::size_t>(total * rate), 0.0f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * rate); ++i) {
      s[i] = float(a * std::sin(2.0 * std::acos(-1.0) * f * double(i) / rate));
    }
    return s;
  };
  using zarn::audio::synth::loudness;
  for (int rate : {8000, 11025, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    // Full-scale 997 Hz: -3.01 LUFS; 20 dB down reads 20 LU lower.
    EXPECT_NEAR(loudness(sine(rate, 997, 1.0, 1.0, 1.0), rate), -3.01, 0.1);
    EXPECT_NEAR(loudness(sine(rate, 997, 0.1, 1.0, 1.0), rate), -23.01, 0.1);
    // A 100 ms burst fills a quarter of the 400 ms window: 6 LU less.
    EXPECT_NEAR(loudness(sine(rate, 997, 1.0, 0.1, 2.0), rate), -9.03, 0.15);
    // The K-weighting: low notes count less; the shelf adds about 4 dB up high.
    EXPECT_LT(loudness(sine(rate, 25, 1.0, 1.0, 1.0), rate), -10.0);
    EXPECT_NEAR(loudness(sine(rate, 0.35 * rate, 1.0, 1.0, 1.0), rate), -3.01 + 4.0, 0.8);
    EXPECT_EQ(loudness(std::vector<float>(size_t(rate), 0.0f), rate), -INFINITY);
  }
}

TEST(Loudness, WinSoundsGrowWithTheWinBand) {
  // The effects in the order the win bands first use them.
  std::vector<int> order;
  for (std::int32_t w = 1; w <= 5000; ++w) {
    const int id = zarn::winband(w).sound;
    if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
  }
  ASSERT_EQ(order, (std::vector<int>{105, 112, 117, 114, 115, 118, 119, 120, 122, 123, 126, 124, 140}));
  std::map<int, double> l;
  for (int id : order) l[id] = lufs(decoded(id));
  for (std::size_t i = 1; i < order.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_GE(l[order[i]], l[order[j]] - 1.0)
          << order[i] << " (" << l[order[i]] << " LUFS) vs " << order[j] << " (" << l[order[j]] << ")";
    }
  }
  // From the smallest to the biggest win the step is plain to hear, and the
  // biggest is the loudest of all.
  EXPECT_GE(l[140] - l[105], 4.0);
  for (int id : order) EXPECT_GE(l[140], l[id]) << id;
}

TEST(Effects, BigFanfaresAreDenserThanSmallWins) {
  for (int big : {122, 123, 124, 140}) {
    for (int small : {105, 115, 117}) {
      EXPECT_GT(rms(decoded(big)), 1.2 * rms(decoded(small))) << big << " vs " << small;
    }
  }
}

// Power of x at the DFT bins from f0 to f1 Hz (mean over the bins).
double bandPower(const std::vector<double>& x, int rate, double f0, double f1) {
  const double n = double(x.size());
  double total = 0;
  int bins = 0;
  for (int k = int(f0 * n / rate); k <= int(f1 * n / rate); ++k, ++bins) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double ph = 2.0 * std::acos(-1.0) * k * double(i) / n;
      re += x[i] * std::cos(ph);
      im += x[i] * std::sin(ph);
    }
    total += (re * re + im * im) / n;
  }
  return total / bins;
}

TEST(Dither, KeepsDetailBelowOneStepAndShapesTheNoise) {
  using zarn::audio::synth::quantize;
  for (int rate : {8000, 11025, 44100}) {
    SCOPED_TRACE(rate);
    // A 250 Hz sine of 0.4 steps would round to silence without dither; with
    // it, the tone is still there at its own level.
    const double f = 250.0, a = 0.4;
    std::vector<float> x(4096);
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = float(a / 127.0 * std::sin(2.0 * std::acos(-1.0) * f * double(i) / rate));
    }
    const std::vector<int> q = quantize(x, rate, 8);
    ASSERT_EQ(q.size(), x.size());
    double found = 0;
    for (std::size_t i = 0; i < q.size(); ++i) found += q[i] * std::sin(2.0 * std::acos(-1.0) * f * double(i) / rate);
    EXPECT_NEAR(2.0 * found / double(q.size()), a, 0.1);
    // The error is pushed up in frequency: the top band holds far more noise
    // than the low one (flat, undithered rounding would hold the same).
    std::vector<double> error(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) error[i] = q[i] - x[i] * 127.0;
    const double low = bandPower(error, rate, 0.02 * rate, 0.08 * rate);
    const double high = bandPower(error, rate, 0.40 * rate, 0.48 * rate);
    EXPECT_GT(10.0 * std::log10(high / low), rate >= 32000 ? 25.0 : 12.0);
    // Never the full-scale codes, even when driven past them.
    const std::vector<int> loud = quantize(std::vector<float>(100, 1.5f), rate, 8);
    EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), 127);
    const std::vector<int> low16 = quantize(std::vector<float>(100, -1.5f), rate, 16);
    EXPECT_EQ(*std::min_element(low16.begin(), low16.end()), -32767);
  }
}

TEST(Effects, ScatterPitchRisesReelByReel) {
  // Zero crossings per second over the first 0.3 s follow the pitch.
  double previous = 0;
  for (int id = 142; id <= 146; ++id) {
    const Wave& w = decoded(id);
    const auto n = static_cast<std::size_t>(0.3 * w.rate);
    int crossings = 0;
    for (std::size_t i = 1; i < n; ++i) crossings += (w.samples[i - 1] < 0) != (w.samples[i] < 0);
    const double rate = crossings / 0.3;
    EXPECT_GT(rate, previous * 1.05) << id;
    previous = rate;
  }
}

// ---- What is heard in play ----------------------------------------------------

// Energy of x at each frequency: a radix-2 FFT of x padded with zeros to a
// power of two. Returns (frequency in Hz, energy) for the bins 1..n/2.
std::vector<std::pair<double, double>> spectrum(const std::vector<double>& x, int rate) {
  std::size_t n = 1;
  while (n < x.size()) n *= 2;
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < x.size(); ++i) a[i] = x[i];
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len *= 2) {
    const std::complex<double> w = std::polar(1.0, -2.0 * std::acos(-1.0) / double(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<std::pair<double, double>> out;
  for (std::size_t k = 1; k <= n / 2; ++k) out.emplace_back(double(k) * rate / double(n), std::norm(a[k]));
  return out;
}

// The share of the energy of x between f0 and f1 Hz.
double bandShare(const std::vector<double>& x, int rate, double f0, double f1) {
  double in = 0, all = 0;
  for (const auto& [f, e] : spectrum(x, rate)) {
    all += e;
    if (f >= f0 && f < f1) in += e;
  }
  return all > 0 ? in / all : 0.0;
}

std::vector<double> slice(const Wave& w, double from, double to) {
  const auto a = std::min(w.samples.size(), static_cast<std::size_t>(from * w.rate));
  const auto b = std::min(w.samples.size(), static_cast<std::size_t>(to * w.rate));
  return {w.samples.begin() + long(a), w.samples.begin() + long(b)};
}

double lufsOf(const std::vector<double>& x, int rate) {
  return zarn::audio::synth::loudness(std::vector<float>(x.begin(), x.end()), rate);
}

TEST(Spectrum, FindsASineInItsBand) {
  std::vector<double> x(3000);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2.0 * std::acos(-1.0) * 2000.0 * double(i) / 22050);
  EXPECT_GT(bandShare(x, 22050, 1900, 2100), 0.9);
  EXPECT_LT(bandShare(x, 22050, 0, 1000), 0.01);
}

TEST(Effects, ReelStopHasAClackSmallSpeakersPlay) {
  // Laptop speakers give little below 1 kHz: a fair share of the reel stop
  // must lie above it, most of it in the clack's 1.5-3 kHz, while the thump
  // below stays the larger part.
  const Wave& w = decoded(104);
  const double above1k = bandShare(w.samples, w.rate, 1000, 1e9);
  EXPECT_GE(above1k, 0.12);
  EXPECT_LE(above1k, 0.45);
  EXPECT_GE(bandShare(w.samples, w.rate, 1500, 3000), 0.10);
}

TEST(Effects, SpinStartPeaksBeforeTheReelsStop) {
  // The first reel stop cuts it: its loudest sample and its loudest 50 ms
  // both come in the first 100 ms.
  const Wave& w = decoded(141);
  std::size_t at = 0;
  for (std::size_t i = 0; i < w.samples.size(); ++i) {
    if (std::fabs(w.samples[i]) > std::fabs(w.samples[at])) at = i;
  }
  EXPECT_LT(double(at) / w.rate, 0.1);
  double loudest = 0, when = 0;
  for (double t = 0; t + 0.05 <= w.seconds(); t += 0.005) {
    double e = 0;
    for (double v : slice(w, t, t + 0.05)) e += v * v;
    if (e > loudest) loudest = e, when = t;
  }
  EXPECT_LT(when, 0.1);
}

// A fourth-order Butterworth high-pass (two biquads): what laptop speakers
// leave of a sound.
std::vector<double> highPass(std::vector<double> x, int rate, double hz) {
  for (double q : {0.5412, 1.3066}) {
    const double w = 2.0 * std::acos(-1.0) * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha, a1 = -2.0 * c, a2 = 1.0 - alpha;
    const double b0 = (1.0 + c) / 2.0, b1 = -(1.0 + c), b2 = b0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
      x2 = x1, x1 = v, y2 = y1, y1 = y;
      v = y;
    }
  }
  return x;
}

TEST(SmallSpeakers, TheHighPassPassesTheMidsAndStopsTheBass) {
  struct Case {
    double hz;
    double minLoss, maxLoss;  // LU lost through the 300 Hz high-pass
  } const cases[] = {{1000, 0.0, 0.1}, {600, 0.0, 0.2}, {300, 2.5, 3.5}, {150, 20.0, 30.0}, {75, 40.0, 60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    std::vector<double> x(11025);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.5 * std::sin(2.0 * std::acos(-1.0) * c.hz * double(i) / 11025);
    const double loss = lufsOf(x, 11025) - lufsOf(highPass(x, 11025, 300), 11025);
    EXPECT_GE(loss, c.minLoss);
    EXPECT_LE(loss, c.maxLoss);
  }
}

TEST(SmallSpeakers, RefusalAndReelStopKeepTheirLoudness) {
  // Laptop speakers play little under 300 Hz: what these sounds say must lie
  // above it, so that they lose at most 2 LU there.
  for (int id : {103, 104}) {
    const Wave& w = decoded(id);
    const double loss = lufs(w) - lufsOf(highPass(w.samples, w.rate, 300), w.rate);
    std::printf("%d: %.2f LUFS, %.2f LU lost through a 300 Hz high-pass\n", id, lufs(w), loss);
    EXPECT_LE(loss, 2.0) << id;
    EXPECT_GE(loss, 0.0) << id;
  }
}

TEST(Effects, ScatterChimesRiseReelByReelUnderTheSmallWin) {
  // Each reel half a unit louder than the one before, the last still under
  // the smallest win sound, and none so soft that it is lost.
  const double smallWin = lufs(decoded(105));
  double previous = -INFINITY;
  for (int id = 142; id <= 146; ++id) {
    const double l = lufs(decoded(id));
    std::printf("%d: %.2f LUFS (105: %.2f)\n", id, l, smallWin);
    if (id > 142) {
      EXPECT_GE(l - previous, 0.3) << id;
      EXPECT_LE(l - previous, 1.0) << id;
    }
    EXPECT_LE(l, smallWin - 0.5) << id;
    EXPECT_GE(l, smallWin - 4.0) << id;
    previous = l;
  }
}

TEST(Effects, SpinStartIsATailWhenTheFirstReelStops) {
  // The first reel stop cuts it 70 ms in at the earliest: from there on it is
  // a tail, 20 dB and more under its loudest 10 ms, whose samples stay under
  // 0.08 of full scale (a sound that is at full pace there leaves steps of 0.2
  // when it is cut without a fade).
  const Wave& w = decoded(141);
  const auto level = [&](double t) {
    double e = 0;
    const std::vector<double> x = slice(w, t, t + 0.01);
    for (double v : x) e += v * v;
    return 10.0 * std::log10(e / double(x.size()) + 1e-30);
  };
  double loudest = -INFINITY, tail = -INFINITY, tailPeak = 0;
  for (double t = 0; t + 0.01 <= w.seconds(); t += 0.0025) {
    if (t < 0.07) loudest = std::max(loudest, level(t));
    else tail = std::max(tail, level(t));
  }
  for (double v : slice(w, 0.07, w.seconds())) tailPeak = std::max(tailPeak, std::fabs(v));
  std::printf("141: loudest 10 ms %.1f dB, from 70 ms on %.1f dB at most, peak %.3f\n", loudest, tail, tailPeak);
  EXPECT_LE(tail, loudest - 20.0);
  EXPECT_LT(tailPeak, 0.08);
  // Still a sound of its own, not only a knock.
  EXPECT_GE(lufs(w), -24.0);
}

TEST(Effects, RefusalIsSoftAndDull) {
  // Quieter than every win sound, yet plain to hear; nearly nothing above
  // 2.5 kHz.
  const Wave& w = decoded(103);
  const double l = lufs(w);
  EXPECT_LE(l, -17.0);
  EXPECT_GE(l, -19.0);
  for (int win : {105, 112, 117, 114, 115, 118, 119, 120, 122, 123, 126, 124, 140}) {
    EXPECT_LT(l, lufs(decoded(win))) << win;
  }
  EXPECT_LT(bandShare(w.samples, w.rate, 2500, 1e9), 0.005);
}

TEST(Effects, CoinShowerPaysOffBeforeAutoplayCutsIt) {
  // Autoplay's next spin cuts it after about 1.9 s: the first 1.5 s hold its
  // loudest moment and nearly all its energy, and what follows 1.9 s is a
  // quiet trickle; the coins ring between 2 and 5 kHz.
  const Wave& w = decoded(125);
  const std::vector<double> head = slice(w, 0.0, 1.5);
  EXPECT_NEAR(lufsOf(head, w.rate), lufs(w), 0.01);
  EXPECT_GE(lufsOf(head, w.rate), -13.5);
  EXPECT_LE(lufsOf(slice(w, 1.9, w.seconds()), w.rate), lufsOf(head, w.rate) - 10.0);
  double e = 0, eHead = 0;
  for (double v : w.samples) e += v * v;
  for (double v : head) eHead += v * v;
  EXPECT_GE(eHead / e, 0.8);
  EXPECT_GE(bandShare(head, w.rate, 2000, 5000), 0.24);
}

TEST(Effects, EndInDigitalSilence) {
  // Once the sound is below half a step, the dither stops too: the last
  // 20 ms of every 8-bit effect are the zero code.
  for (const Row& r : kTable) {
    if (r.bits != 8) continue;
    const Wave& w = decoded(r.id);
    double tail = 0;
    for (double v : slice(w, w.seconds() - 0.020, w.seconds())) tail = std::max(tail, std::fabs(v));
    EXPECT_EQ(tail, 0.0) << r.id;
  }
  // While the sound lasts the dither still carries detail below half a step:
  // a sine of 0.3 steps, then one full step, then nothing.
  zarn::audio::synth::Buffer b(8000, 0.3);
  const double pi2 = 2.0 * std::acos(-1.0);
  for (std::size_t i = 0; i < 1600; ++i) b.s[i] = float(0.3 / 127.0 * std::sin(pi2 * 250.0 * double(i) / 8000));
  b.s[1600] = 1.0f / 127.0f;
  const Wave w = parseWave(zarn::audio::synth::encodeWave(b, 8));
  ASSERT_EQ(w.error, "");
  double found = 0;
  for (std::size_t i = 0; i < 1600; ++i) found += w.samples[i] * 128.0 * std::sin(pi2 * 250.0 * double(i) / 8000);
  EXPECT_NEAR(2.0 * found / 1600.0, 0.3, 0.1);
  for (std::size_t i = 1601; i < w.samples.size(); ++i) ASSERT_EQ(w.samples[i], 0.0) << i;
}

// ---- The music --------------------------------------------------------------

struct MidiEvent {
  std::uint32_t tick;
  std::uint8_t status;  // 0xFF for meta
  std::uint8_t type;    // meta type
  std::vector<std::uint8_t> data;
};

struct MidiFile {
  std::string error;
  int format = -1, tracks = -1, division = -1, chunks = 0;
  std::vector<std::vector<MidiEvent>> events;
};

std::uint32_t readVlq(const Bytes& b, std::size_t& at, std::size_t end, bool& ok) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) break;
    const std::uint8_t c = b[at++];
    v = (v << 7) | (c & 0x7F);
    if (!(c & 0x80)) return v;
  }
  ok = false;
  return 0;
}

MidiFile parseMidi(const Bytes& b) {
  MidiFile m;
  if (b.size() < 14 || tag(b, 0) != "MThd" || be32(b, 4) != 6) {
    m.error = "no MThd";
    return m;
  }
  m.format = (b[8] << 8) | b[9];
  m.tracks = (b[10] << 8) | b[11];
  m.division = (b[12] << 8) | b[13];
  for (std::size_t at = 14; at < b.size();) {
    if (at + 8 > b.size() || tag(b, at) != "MTrk") {
      m.error = "bad chunk header";
      return m;
    }
    const std::size_t end = at + 8 + be32(b, at + 4);
    if (end > b.size()) {
      m.error = "track runs past the end";
      return m;
    }
    ++m.chunks;
    std::vector<MidiEvent> ev;
    std::size_t p = at + 8;
    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    bool ended = false, ok = true;
    while (p < end && ok) {
      if (ended) {
        m.error = "events after end-of-track";
        return m;
      }
      tick += readVlq(b, p, end, ok);
      if (p >= end) break;
      std::uint8_t status = b[p];
      if (status & 0x80) ++p;
      else status = running;
      MidiEvent e{tick, status, 0, {}};
      if (status == 0xFF) {
        e.type = b[p++];
        const std::uint32_t len = readVlq(b, p, end, ok);
        e.data.assign(b.begin() + long(p), b.begin() + long(std::min(end, p + len)));
        p += len;
        if (e.type == 0x2F) ended = true;
      } else if (status == 0xF0 || status == 0xF7) {
        const std::uint32_t len = readVlq(b, p, end, ok);
        p += len;
      } else if (status >= 0x80) {
        running = status;
        const int n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        for (int i = 0; i < n && p < end; ++i) e.data.push_back(b[p++]);
      } else {
        ok = false;
      }
      ev.push_back(std::move(e));
    }
    if (!ok || p != end || !ended) {
      m.error = "track " + std::to_string(m.chunks) + " malformed or without end-of-track";
      return m;
    }
    m.events.push_back(std::move(ev));
    at = end;
  }
  return m;
}

// Seconds from the start to the last end-of-track, following the tempo map.
double lengthSeconds(const MidiFile& m) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;  // tick, us per beat
  std::uint32_t last = 0;
  for (const auto& track : m.events) {
    for (const MidiEvent& e : track) {
      if (e.status == 0xFF && e.type == 0x51 && e.data.size() == 3) {
        tempos.emplace_back(e.tick, (e.data[0] << 16) | (e.data[1] << 8) | e.data[2]);
      }
      last = std::max(last, e.tick);
    }
  }
  std::sort(tempos.begin(), tempos.end());
  double seconds = 0;
  std::uint32_t tick = 0, us = 500000;
  for (const auto& [t, u] : tempos) {
    if (t >= last) break;
    seconds += double(t - tick) * us / 1e6 / m.division;
    tick = t;
    us = u;
  }
  return seconds + double(last - tick) * us / 1e6 / m.division;
}

class Music : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { file = new MidiFile(parseMidi(zarn::audio::midi())); }
  static void TearDownTestSuite() { delete file; }
  static MidiFile* file;
};
MidiFile* Music::file = nullptr;

TEST_F(Music, HeaderAndTracksAreWellFormed) {
  ASSERT_EQ(file->error, "");
  EXPECT_EQ(file->format, 1);
  EXPECT_EQ(file->tracks, 7);
  EXPECT_EQ(file->chunks, 7);
  EXPECT_EQ(file->division, 192);
}

TEST_F(Music, LastsAboutThreeMinutes) {
  ASSERT_EQ(file->error, "");
  EXPECT_NEAR(lengthSeconds(*file), 176.0, 17.6);
}

TEST_F(Music, HasDrumsAndABand) {
  ASSERT_EQ(file->error, "");
  std::set<int> noteChannels, programChannels;
  std::map<int, int> open;  // (channel << 8 | key) -> notes sounding
  for (const auto& track : file->events) {
    for (const MidiEvent& e : track) {
      const int kind = e.status & 0xF0, ch = e.status & 0x0F;
      if (kind == 0x90 && e.data[1] > 0) {
        noteChannels.insert(ch);
        // A key is never struck again while it still sounds on its channel.
        EXPECT_EQ(open[ch << 8 | e.data[0]], 0) << "overlap on channel " << ch << " key "
                                                << int(e.data[0]) << " at tick " << e.tick;
        ++open[ch << 8 | e.data[0]];
      } else if (kind == 0x80 || (kind == 0x90 && e.data[1] == 0)) {
        --open[ch << 8 | e.data[0]];
      } else if (kind == 0xC0) {
        programChannels.insert(ch);
      }
    }
  }
  EXPECT_TRUE(noteChannels.count(9)) << "no drums on channel 10";
  noteChannels.erase(9);
  EXPECT_GE(noteChannels.size(), 3u);
  for (int ch : noteChannels) EXPECT_TRUE(programChannels.count(ch)) << "no program on channel " << ch;
  for (const auto& [key, n] : open) EXPECT_EQ(n, 0) << "unbalanced note " << key;
}

TEST_F(Music, IsNotOneBarRepeated) {
  ASSERT_EQ(file->error, "");
  // Count the distinct melodies, bar by bar, on the lead track (track 2).
  std::map<std::uint32_t, std::vector<int>> bars;
  for (const MidiEvent& e : file->events.at(1)) {
    if ((e.status & 0xF0) == 0x90 && e.data[1] > 0) bars[e.tick / (4 * 192)].push_back(e.data[0]);
  }
  std::set<std::vector<int>> distinct;
  for (const auto& [bar, keys] : bars) distinct.insert(keys);
  EXPECT_GE(distinct.size(), 40u);
}

// The tempo (microseconds a beat) in force at `tick`, and whether it changes
// strictly between `from` and `to`.
std::uint32_t tempoAt(const MidiFile& m, std::uint32_t tick) {
  std::uint32_t us = 500000, at = 0;
  for (const MidiEvent& e : m.events.at(0)) {
    if (e.status == 0xFF && e.type == 0x51 && e.data.size() == 3 && e.tick <= tick && e.tick >= at) {
      us = (e.data[0] << 16) | (e.data[1] << 8) | e.data[2];
      at = e.tick;
    }
  }
  return us;
}

TEST_F(Music, LoopsItsMiddleAndEndsWithACadence) {
  ASSERT_EQ(file->error, "");
  const zarn::audio::MusicMarks marks = zarn::audio::musicMarks();
  // The markers name the same ticks as musicMarks(), each once, at bar lines.
  std::map<std::string, std::vector<std::uint32_t>> markers;
  std::uint32_t last = 0;
  for (const auto& track : file->events) {
    for (const MidiEvent& e : track) {
      if (e.status == 0xFF && e.type == 0x06) {
        markers[std::string(e.data.begin(), e.data.end())].push_back(e.tick);
      }
      last = std::max(last, e.tick);
    }
  }
  EXPECT_EQ(markers["loopStart"], std::vector<std::uint32_t>{marks.loopStart});
  EXPECT_EQ(markers["loopEnd"], std::vector<std::uint32_t>{marks.loopEnd});
  EXPECT_EQ(markers["cadence"], std::vector<std::uint32_t>{marks.cadence});
  EXPECT_EQ(marks.end, last);
  const std::uint32_t bar = 4 * 192;
  for (std::uint32_t t : {marks.loopStart, marks.loopEnd, marks.cadence, marks.end}) EXPECT_EQ(t % bar, 0u) << t;
  EXPECT_LT(marks.loopStart, marks.loopEnd);
  EXPECT_LE(marks.loopEnd, marks.cadence);
  EXPECT_LT(marks.cadence, marks.end);

  // No note sounds across a jump: nothing is cut off or left hanging.
  std::map<int, std::uint32_t> on;  // (track, channel, key) -> tick struck
  std::vector<int> finalKeys;       // pitched notes struck in the last bar
  for (std::size_t tr = 0; tr < file->events.size(); ++tr) {
    for (const MidiEvent& e : file->events[tr]) {
      const int kind = e.status & 0xF0, ch = e.status & 0x0F;
      if (kind != 0x80 && kind != 0x90) continue;
      const int key = int(tr) << 16 | ch << 8 | e.data[0];
      if (kind == 0x90 && e.data[1] > 0) {
        on[key] = e.tick;
        if (ch != 9 && e.tick >= marks.end - bar) finalKeys.push_back(e.data[0]);
        continue;
      }
      for (std::uint32_t m : {marks.loopStart, marks.loopEnd, marks.cadence}) {
        EXPECT_FALSE(on[key] < m && e.tick > m) << "key " << int(e.data[0]) << " on channel " << ch
                                                << " sounds from " << on[key] << " to " << e.tick;
      }
    }
  }
  // A jump keeps every channel's sound: programs and controllers are set once,
  // at the start, and the tempo is the same at both ends of the loop and all
  // through it.
  for (const auto& track : file->events) {
    for (const MidiEvent& e : track) {
      const int kind = e.status & 0xF0;
      if (kind == 0xB0 || kind == 0xC0) {
        EXPECT_EQ(e.tick, 0u);
      }
      if (e.status == 0xFF && e.type == 0x51) {
        EXPECT_FALSE(e.tick > marks.loopStart && e.tick <= marks.loopEnd) << e.tick;
      }
    }
  }
  EXPECT_EQ(tempoAt(*file, marks.loopStart), tempoAt(*file, marks.loopEnd));

  // The loop is long enough not to be heard as a loop; the cadence is short
  // and ends on the home chord, D major.
  auto seconds = [&](std::uint32_t from, std::uint32_t to) {
    double s = 0;
    for (std::uint32_t t = from; t < to; t += 48) s += 48.0 * tempoAt(*file, t) / 1e6 / 192.0;
    return s;
  };
  EXPECT_GE(seconds(marks.loopStart, marks.loopEnd), 60.0);
  const double cadence = seconds(marks.cadence, marks.end);
  EXPECT_GE(cadence, 3.0);
  EXPECT_LE(cadence, 6.0);
  ASSERT_FALSE(finalKeys.empty());
  for (int k : finalKeys) EXPECT_TRUE(k % 12 == 2 || k % 12 == 6 || k % 12 == 9) << "key " << k;
}

TEST(WriteAll, WritesEveryEffectAndTheMusic) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("zarn-audio-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{dir};
  EXPECT_EQ(zarn::audio::writeAll(dir.string()), 28);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 28);
  std::ifstream f(dir / "RESOURCE_ID_147.wav", std::ios::binary);
  const Bytes onDisk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, zarn::audio::wave(147));
  EXPECT_EQ(std::filesystem::file_size(dir / "belvane1.midi"), zarn::audio::midi().size());
  EXPECT_EQ(zarn::audio::writeAll((dir / "missing" / "folder").string()), 0);
}

}  // namespace
