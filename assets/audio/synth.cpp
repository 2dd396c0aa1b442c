/*
 * Renders sound into a float sample Buffer and writes it out as a WAV file. note(), arpeggio() and
 * chord() take an instrument's partials and envelope from voice() and pass them to tone(), which
 * adds decaying sine partials that share one phase track. noiseBurst(), sweep(), click(), coin()
 * and cymbal() draw band-passed noise from a caller's Noise, whose state advances with every
 * sample drawn. Sounds only add into the samples, so calls may overlap in any order. finish()
 * normalises the peak, finishLoud() loops loudness(), gain and limit(), and encodeWave() quantizes
 * with dither and noise shaping behind a RIFF header.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarn::audio::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// vibrato is a depth in semitones that note() passes to tone(). Only brass sets it, so the other
// voices take tone()'s fixed-pitch path.
struct Voice {
  std::vector<Partial> partials;
  Envelope env;
  double vibrato = 0.0;
};

// Each voice is built once, on the first call, and returned by reference. A partial reads {ratio,
// amplitude, decay per second}, so the chime's fundamental, with decay 1.8, falls to 1/e after
// about 0.56 s.
const Voice& voice(Instrument ins) {
  static const Voice chime{{{1, 1.0, 1.8}, {2, 0.45, 3.5}, {3, 0.22, 6}, {4.01, 0.12, 9},
                            {5.43, 0.06, 14}},
                           {0.002, 0.0, 1.0, 0.25}};
  // Risset's bell partials: the hum below, the strike tone and inharmonic uppers.
  static const Voice bell{{{0.56, 0.45, 0.9}, {0.92, 0.40, 1.2}, {1.0, 1.0, 1.0}, {1.19, 0.55, 1.7},
                           {1.71, 0.42, 2.4}, {2.0, 0.38, 3.0}, {2.74, 0.28, 4.0}, {3.0, 0.22, 5.0},
                           {3.76, 0.16, 6.0}, {4.07, 0.14, 7.0}},
                          {0.001, 0.0, 1.0, 0.4}};
  static const Voice glock{{{1, 1.0, 4.0}, {2.76, 0.35, 10.0}, {5.4, 0.15, 20.0}},
                           {0.001, 0.0, 1.0, 0.15}};
  static const Voice marimba{{{1, 1.0, 5.0}, {3.93, 0.32, 18.0}, {9.8, 0.08, 40.0}},
                             {0.002, 0.0, 1.0, 0.08}};
  static const Voice steel{{{1, 1.0, 2.2}, {2, 0.65, 3.2}, {3, 0.25, 5.0}, {4.02, 0.10, 8.0}},
                           {0.003, 0.0, 1.0, 0.12}};
  static const Voice brass{{{1, 1.00, 0.4}, {2, 0.62, 0.5}, {3, 0.45, 0.6}, {4, 0.34, 0.7},
                            {5, 0.26, 0.8}, {6, 0.19, 0.9}, {7, 0.13, 1.0}, {8, 0.09, 1.1},
                            {9, 0.06, 1.2}, {10, 0.04, 1.3}},
                           {0.025, 0.10, 0.78, 0.09},
                           0.10};
  // Pad partials have zero decay, so they last through the note and its release. The 1.004 partial
  // beats against the fundamental about 1.8 times a second at 440 Hz.
  static const Voice pad{{{1, 1.0, 0}, {1.004, 0.6, 0}, {2, 0.35, 0}, {2.997, 0.14, 0}, {4, 0.06, 0}},
                         {0.09, 0.0, 1.0, 0.30}};
  static const Voice bass{{{1, 1.0, 3.0}, {2, 0.45, 5.0}, {3, 0.18, 8.0}},
                          {0.005, 0.0, 1.0, 0.06}};
  // Harmonics at 1/n amplitude up to the 32nd, each decaying faster than the one below: 0.65 per
  // second for the first, 2.2 for the 32nd.
  static const Voice buzz = [] {
    Voice v;
    for (int n = 1; n <= 32; ++n) v.partials.push_back({double(n), 1.0 / n, 0.6 + 0.05 * n});
    v.env = {0.012, 0.0, 1.0, 0.05};
    return v;
  }();
  switch (ins) {
    case Instrument::Chime: return chime;
    case Instrument::Bell: return bell;
    case Instrument::Glock: return glock;
    case Instrument::Marimba: return marimba;
    case Instrument::Steel: return steel;
    case Instrument::Brass: return brass;
    case Instrument::Pad: return pad;
    case Instrument::Bass: return bass;
    case Instrument::Buzz: return buzz;
  }
  // Reached only for a value outside the cases above.
  return chime;
}

// Linear attack to 1, linear fall to sustain, then hold. A zero decay time skips the middle
// branch, so it never divides by it. Past the gate the level falls as the square of the fraction
// left: with release 0.25 s, 0.125 s after the gate it is a quarter of the gate level.
double envelopeAt(const Envelope& e, double t, double gate) {
  double level;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  } else {
    level = e.sustain;
  }
  if (t > gate) {
    // The release starts from wherever the envelope stood at the gate.
    const double atGate = envelopeAt(e, gate, gate + 1.0);
    // The inner call above gets a gate one second later, so it cannot re-enter this branch. A gate
    // inside the attack releases from below 1.
    const double r = (t - gate) / e.release;
    level = r >= 1.0 ? 0.0 : atGate * (1.0 - r) * (1.0 - r);
  }
  return level;
}

// RBJ band-pass biquad (constant peak gain).
struct BandPass {
  // The b1 term of this form is zero, so it is not stored. Gain at freq is 1, and each instance
  // starts from rest.
  BandPass(double freq, double q, int rate) {
    const double w = kTwoPi * freq / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0 * std::cos(w) / a0;
    a2 = (1.0 - alpha) / a0;
  }
  double run(double x) {
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
  double b0, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

}  // namespace

Buffer::Buffer(int sampleRate, double secs)
    : rate(sampleRate), s(static_cast<std::size_t>(std::lround(secs * sampleRate)), 0.0f) {}

void Buffer::add(double t, double v) {
  // Rounds to the nearest sample and drops times outside the buffer.
  const long i = std::lround(t * rate);
  if (i >= 0 && static_cast<std::size_t>(i) < s.size()) s[static_cast<std::size_t>(i)] += float(v);
}

// Note 69 is 440 Hz and twelve notes make an octave, so 81 gives 880 Hz. Fractional notes give
// pitches in between.
double hz(double n) { return 440.0 * std::pow(2.0, (n - 69.0) / 12.0); }

void tone(Buffer& b, const std::vector<Partial>& partials, const Envelope& env, double t,
          double midiNote, double dur, double amp, double glideTo, double vibratoDepth,
          double vibratoRate) {
  const double nyquistLimit = 0.45 * b.rate;
  const long first = std::lround(t * b.rate);
  const long available = static_cast<long>(b.s.size()) - first;
  // The note sounds for dur plus the release, cut off at the buffer end. A start past the end
  // makes count zero or less, and nothing is written.
  const long count = std::min(std::lround((dur + env.release) * b.rate), available);
  if (count <= 0) return;
  const double dt = 1.0 / b.rate;
  // The fundamental's phase and the envelope, shared by every partial (a
  // partial's phase is its ratio times the fundamental's).
  std::vector<double> phase(static_cast<std::size_t>(count));
  std::vector<double> level(static_cast<std::size_t>(count));
  // Without glide or vibrato the phase step is constant, which saves a pow() per sample.
  const bool bent = glideTo >= 0.0 || vibratoDepth > 0.0;
  const double steady = kTwoPi * hz(midiNote) * dt;
  double ph = 0.0;
  for (long k = 0; k < count; ++k) {
    const double tt = double(k) * dt;
    const auto idx = static_cast<std::size_t>(k);
    phase[idx] = ph;
    level[idx] = envelopeAt(env, tt, dur);
    if (bent) {
      double n = midiNote;
      // The glide is linear in semitones over dur and then holds at glideTo through the release.
      if (glideTo >= 0.0) n += (glideTo - midiNote) * std::min(1.0, tt / dur);
      if (vibratoDepth > 0.0) {
        // The vibrato fades in over the first 150 ms, as a player would.
        n += vibratoDepth * std::min(1.0, tt / 0.15) * std::sin(kTwoPi * vibratoRate * tt);
      }
      // The phase adds up the momentary frequency, so the wave stays continuous while the pitch
      // bends.
      ph += kTwoPi * hz(n) * dt;
    } else {
      ph += steady;
    }
  }
  for (const Partial& p : partials) {
    // An unused glideTo is -1, so max() picks the note itself. A partial is skipped once this top
    // frequency reaches 0.45 of the rate, for example 19845 Hz at 44100 Hz.
    const double top = hz(std::max(midiNote, glideTo)) * p.ratio;
    if (top >= nyquistLimit) continue;
    const double step = std::exp(-p.decay * dt);
    double decay = 1.0;
    for (long k = 0; k < count; ++k, decay *= step) {
      // A partial below 1e-4 (-80 dB) is dropped for the rest of the note. A zero decay gives a
      // step of 1, so that partial never stops early.
      if (decay < 1e-4) break;
      const long i = first + k;
      if (i < 0) continue;
      const auto idx = static_cast<std::size_t>(k);
      b.s[static_cast<std::size_t>(i)] +=
          float(amp * p.amp * decay * level[idx] * std::sin(p.ratio * phase[idx]));
    }
  }
}

void note(Buffer& b, Instrument ins, double t, double midiNote, double dur, double amp) {
  const Voice& v = voice(ins);
  // A glideTo of -1 means no glide; vibratoRate is left at its default.
  tone(b, v.partials, v.env, t, midiNote, dur, amp, -1.0, v.vibrato);
}

// Each note starts step seconds after the one before it and keeps the full dur.
void arpeggio(Buffer& b, Instrument ins, double t, double step, std::initializer_list<int> notes,
              double dur, double amp) {
  for (int n : notes) {
    note(b, ins, t, n, dur, amp);
    t += step;
  }
}

void chord(Buffer& b, Instrument ins, double t, std::initializer_list<int> notes, double dur,
           double amp, double strum) {
  for (int n : notes) {
    note(b, ins, t, n, dur, amp);
    t += strum;
  }
}

double Noise::next() { return uniform() * 2.0 - 1.0; }

// A xorshift step (13, 17, 5). Dropping the low eight bits and scaling by 2^-24 maps a 32-bit
// state into [0, 1). A zero state stays zero.
double Noise::uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return (state_ >> 8) * (1.0 / 16777216.0);
}

void noiseBurst(Buffer& b, Noise& rng, double t, double len, double tau, double freq, double q,
                double amp) {
  BandPass bp(std::min(freq, 0.45 * b.rate), q, b.rate);
  const long first = std::lround(t * b.rate);
  const long count = std::lround(len * b.rate);
  for (long k = 0; k < count; ++k) {
    const long i = first + k;
    // Noise is drawn before the bounds checks, so a burst that starts before the buffer still uses
    // one draw per sample.
    const double y = bp.run(rng.next());
    if (i < 0) continue;
    if (i >= static_cast<long>(b.s.size())) break;
    const double tt = double(k) / b.rate;
    // A 0.8 ms rise avoids a click. After it the level decays with time constant tau: with tau 1.2
    // ms it is down to about 3.6% after 4 ms.
    const double attack = std::min(1.0, tt / 0.0008);
    b.s[static_cast<std::size_t>(i)] += float(amp * attack * std::exp(-tt / tau) * y);
  }
}

void sweep(Buffer& b, Noise& rng, double t, double len, double f0, double f1, double q, double amp,
           double crest) {
  // The clamp keeps both divisors in the swell away from zero.
  crest = std::clamp(crest, 0.01, 0.99);
  const long first = std::lround(t * b.rate);
  const long count = std::lround(len * b.rate);
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (long k = 0; k < count; ++k) {
    const double u = double(k) / double(count);
    // The centre moves exponentially, so equal stretches of time cover equal musical intervals.
    const double f = std::min(f0 * std::pow(f1 / f0, u), 0.45 * b.rate);
    // The coefficients are rebuilt every sample for the moving centre. The filter history lives in
    // the locals above, so it carries across the changes.
    const BandPass c(f, q, b.rate);
    const double x = rng.next();
    const double y = c.b0 * x + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    const long i = first + k;
    if (i < 0) continue;
    if (i >= static_cast<long>(b.s.size())) break;
    // Half a sine, stretched so that its top falls at the crest.
    const double swell = u < crest ? 0.5 * u / crest : 0.5 + 0.5 * (u - crest) / (1.0 - crest);
    // With crest 0.25, u = 0.25 gives swell 0.5 and full level, and u = 0.625 gives swell 0.75,
    // about 0.71 of full level.
    b.s[static_cast<std::size_t>(i)] += float(amp * std::sin(std::numbers::pi * swell) * y);
  }
}

void click(Buffer& b, Noise& rng, double t, double ringHz, double amp, double tau) {
  // A 4 ms noise tick, then a two-partial ring. ringHz is turned into a note number, the inverse
  // of hz(), so 880 Hz becomes 81.
  noiseBurst(b, rng, t, 0.004, 0.0012, std::min(4500.0, 0.4 * b.rate), 0.8, amp * 1.6);
  tone(b, {{1.0, 1.0, 1.0 / tau}, {2.32, 0.4, 1.6 / tau}}, {0.0005, 0.0, 1.0, 0.001}, t,
       12.0 * std::log2(ringHz / 440.0) + 69.0, 6.0 * tau, amp);
}

void coin(Buffer& b, Noise& rng, double t, double amp) {
  const double top = 0.42 * b.rate;
  // Each coin draws its pitch (1900 to 3600 Hz) and its ring rate (14 to 28 per second) from rng,
  // so coins differ. The cap keeps the base and its 1.34 partial below top.
  const double base = std::min(1900.0 + 1700.0 * rng.uniform(), top / 1.4);
  const double n = 12.0 * std::log2(base / 440.0) + 69.0;
  const double ring = 14.0 + 14.0 * rng.uniform();
  tone(b, {{1.0, 1.0, ring}, {1.34, 0.7, ring * 1.3}, {1.87, 0.45, ring * 1.7}, {2.41, 0.3, ring * 2.2}},
       {0.0005, 0.0, 1.0, 0.02}, t, n, 0.25, amp);
  noiseBurst(b, rng, t, 0.006, 0.0015, std::min(5000.0, top), 1.0, amp * 0.8);
}

void cymbal(Buffer& b, Noise& rng, double t, double amp, double tau) {
  const double top = 0.42 * b.rate;
  // Two bright layers last five time constants. A lower body lasts one tau but decays with time
  // constant tau/4.
  noiseBurst(b, rng, t, 5.0 * tau, tau, std::min(7000.0, top), 0.7, amp);
  noiseBurst(b, rng, t, 5.0 * tau, tau * 0.8, std::min(11000.0, top), 1.2, amp * 0.6);
  noiseBurst(b, rng, t, tau, tau * 0.25, std::min(3200.0, top), 1.5, amp * 0.7);
}

namespace {

// Removes DC and fades both ends; the fade-out is a squared raised cosine.
void trim(Buffer& b, double fadeIn, double fadeOut) {
  // Subtracting the mean removes DC. An empty buffer would divide by zero here, and finish() and
  // finishLoud() return before that.
  double mean = 0.0;
  for (float v : b.s) mean += v;
  mean /= double(b.s.size());
  for (float& v : b.s) v = float(v - mean);
  const std::size_t n = b.s.size();
  // Each fade is capped at a quarter of the buffer, so the two fades never overlap.
  const std::size_t in = std::min(n / 4, static_cast<std::size_t>(fadeIn * b.rate));
  const std::size_t out = std::min(n / 4, static_cast<std::size_t>(fadeOut * b.rate));
  for (std::size_t i = 0; i < in; ++i) {
    b.s[i] *= float(0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(in)));
  }
  for (std::size_t i = 0; i < out; ++i) {
    const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(out));
    // Counted back from the last sample, so the final sample gets gain 0.
    b.s[n - 1 - i] *= float(g * g);
  }
}

double peakOf(const Buffer& b) {
  float maxAbs = 0.0f;
  for (float v : b.s) maxAbs = std::max(maxAbs, std::fabs(v));
  return maxAbs;
}

void scale(Buffer& b, double k) {
  for (float& v : b.s) v = float(v * k);
}

}  // namespace

void finish(Buffer& b, double peak, double fadeIn, double fadeOut) {
  if (b.s.empty()) return;
  trim(b, fadeIn, fadeOut);
  const double maxAbs = peakOf(b);
  // Scales to the lesser of peak and kCeiling. A silent buffer is left as it is.
  if (maxAbs > 0.0) scale(b, std::min(peak, kCeiling) / maxAbs);
}

void finishLoud(Buffer& b, double lufs, double fadeIn, double fadeOut) {
  if (b.s.empty()) return;
  trim(b, fadeIn, fadeOut);
  // Limiting takes a little loudness away each time; a few rounds settle it.
  for (int round = 0; round < 6; ++round) {
    const double now = loudness(b.s, b.rate);
    // Silence measures minus infinity, and the buffer is then left unscaled.
    if (!std::isfinite(now)) return;
    scale(b, std::pow(10.0, (lufs - now) / 20.0));
    limit(b, kCeiling);
  }
}

void limit(Buffer& b, double ceiling) {
  const std::size_t n = b.s.size();
  if (n == 0) return;
  // The gain each sample needs on its own, then ramps that never rise above it:
  // a falling ramp ahead of each peak and a slow recovery after it.
  std::vector<double> gain(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double a = std::fabs(b.s[i]);
    // A sample at twice the ceiling needs gain 0.5.
    gain[i] = a > ceiling ? ceiling / a : 1.0;
  }
  const double recover = 1.0 - std::exp(-1.0 / (0.060 * b.rate));
  // Forward pass: after a dip, the gain climbs back toward 1 by a one-pole step with a 60 ms time
  // constant.
  for (std::size_t i = 1; i < n; ++i) gain[i] = std::min(gain[i], gain[i - 1] + (1.0 - gain[i - 1]) * recover);
  const double approach = 1.0 - std::exp(-1.0 / (0.0007 * b.rate));
  // Backward pass: the gain ramps down over about 0.7 ms before each dip. Both passes only lower
  // the gains, so no sample ends above the ceiling.
  for (std::size_t i = n - 1; i-- > 0;) gain[i] = std::min(gain[i], gain[i + 1] + (1.0 - gain[i + 1]) * approach);
  for (std::size_t i = 0; i < n; ++i) b.s[i] = float(b.s[i] * gain[i]);
}

namespace {

// A direct-form biquad, coefficients normalised by a0.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The K-weighting pair for any rate (bilinear transform of the analogue
// prototypes; at 48 kHz these are the published coefficients).
Biquad kShelf(int rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  // tan() pre-warps f0, so the bilinear transform keeps the corner at f0 at any rate.
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad kHighPass(int rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

}  // namespace

void lowPass(Buffer& b, double freq) {
  const double w = kTwoPi * std::min(freq, 0.45 * b.rate) / b.rate;
  // Two second-order sections with the Q of a fourth-order Butterworth.
  for (double q : {0.5411961, 1.3065630}) {
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w);
    Biquad f{(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
    // Both sections run one after the other, for a fourth-order fall of 24 dB per octave.
    for (float& v : b.s) v = float(f.run(v));
  }
}

double loudness(const std::vector<float>& samples, int rate, int channels) {
  const auto window = static_cast<std::size_t>(0.4 * rate);
  const auto step = std::max<std::size_t>(1, static_cast<std::size_t>(0.01 * rate));
  const std::size_t frames = samples.size() / std::size_t(std::max(1, channels));
  // Input shorter than one window is padded with silence, so total[n - window] is always in range.
  const std::size_t n = std::max(frames, window);
  // Squared K-weighted samples, summed over the channels and as a running total.
  std::vector<double> total(n + 1, 0.0);
  for (int c = 0; c < channels; ++c) {
    Biquad shelf = kShelf(rate), highPass = kHighPass(rate);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      // Frames are interleaved. Each channel gets fresh filters, and the channels' squares add
      // with equal weight.
      const double x = i < frames ? samples[i * std::size_t(channels) + std::size_t(c)] : 0.0;
      const double y = highPass.run(shelf.run(x));
      sum += y * y;
      total[i + 1] += sum;
    }
  }
  double loudest = 0.0;
  for (std::size_t at = 0; at + window <= n; at += step) {
    loudest = std::max(loudest, (total[at + window] - total[at]) / double(window));
  }
  // Counts the window that ends at n even when the 10 ms steps stop short of it.
  loudest = std::max(loudest, (total[n] - total[n - window]) / double(window));
  // A loudest mean square of 0.1 gives -10.691. All silence gives minus infinity.
  return loudest > 0.0 ? -0.691 + 10.0 * std::log10(loudest) : -INFINITY;
}

void compress(Buffer& b, double amount) {
  if (amount <= 0.0 || b.s.empty()) return;
  float maxAbs = 0.0f;
  for (float v : b.s) maxAbs = std::max(maxAbs, std::fabs(v));
  if (maxAbs <= 0.0f) return;
  // Above a third of the peak, the ratio is 1 + 3 amount. With amount 1 the slope is 0.75, so a
  // follower at the peak gets gain (1/3)^0.75, about 0.44.
  const double threshold = maxAbs / 3.0;
  const double slope = 1.0 - 1.0 / (1.0 + 3.0 * amount);
  const double release = std::exp(-1.0 / (0.08 * b.rate));
  const double smooth = std::exp(-1.0 / (0.002 * b.rate));
  double follower = 0.0, gain = 1.0;
  for (float& v : b.s) {
    // The follower jumps to any larger sample at once and falls with an 80 ms time constant.
    follower = std::max(double(std::fabs(v)), follower * release);
    const double target = follower > threshold ? std::pow(threshold / follower, slope) : 1.0;
    // The gain eases toward its target with a 2 ms time constant.
    gain = target + (gain - target) * smooth;
    v = float(v * gain);
  }
}

std::vector<int> quantize(const std::vector<float>& samples, int rate, int bits) {
  const int top = bits == 16 ? 32767 : 127;
  const bool secondOrder = rate >= 32000;
  // The fixed seed makes the dither, and so the output, the same on every run.
  Noise rng(0x0d17u);
  std::vector<int> out;
  out.reserve(samples.size());
  double e1 = 0.0, e2 = 0.0;  // the last two rounding errors, in steps
  for (float v : samples) {
    const double x = std::clamp(double(v), -1.0, 1.0) * top;
    // The wanted value less the errors already made, so that the output is
    // x + (1 - z^-1)^order times the error.
    const double wanted = secondOrder ? x - 2.0 * e1 + e2 : x - e1;
    // The difference of two uniform values gives triangular dither between -1 and 1 step.
    const double dither = rng.uniform() - rng.uniform();
    const long q = std::clamp(std::lround(wanted + dither), long(-top), long(top));
    e2 = e1;
    // A clamped step would feed back an error without bound; keep it within a step.
    e1 = std::clamp(double(q) - wanted, -1.5, 1.5);
    out.push_back(static_cast<int>(q));
  }
  return out;
}

std::vector<std::uint8_t> encodeWave(const Buffer& b, int bits) {
  const std::uint32_t bytesPerSample = bits == 16 ? 2u : 1u;
  const auto dataSize = static_cast<std::uint32_t>(b.s.size() * bytesPerSample);
  // RIFF chunks need even length. Only an odd number of one-byte samples needs the pad.
  const std::uint32_t pad = dataSize & 1u;
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataSize + pad);
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto rate = static_cast<std::uint32_t>(b.rate);
  tag("RIFF");
  // WAVE tag 4, fmt chunk 8 + 16, data header 8, then the data and the pad.
  u32(4 + 8 + 16 + 8 + dataSize + pad);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * bytesPerSample);
  u16(bytesPerSample);
  u16(static_cast<std::uint32_t>(bits));
  tag("data");
  u32(dataSize);
  // The end after the last sample that rounds away from zero on its own is
  // written as digital silence: from there on only the dither and its shaped
  // feedback would sound.
  const int top = bits == 16 ? 32767 : 127;
  std::size_t sounding = b.s.size();
  while (sounding > 0 && std::fabs(double(b.s[sounding - 1])) * top < 0.5) --sounding;
  const std::vector<float> body(b.s.begin(), b.s.begin() + static_cast<std::ptrdiff_t>(sounding));
  std::vector<int> samples = quantize(body, b.rate, bits);
  // Trailing samples are 0, which 8-bit output writes as 128, its mid-point.
  samples.resize(b.s.size(), 0);
  for (int q : samples) {
    if (bits == 16) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    else out.push_back(static_cast<std::uint8_t>(q + 128));
  }
  if (pad) out.push_back(0x80);
  return out;
}

}  // namespace zarn::audio::synth
