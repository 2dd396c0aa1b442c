// Small synthesis toolkit behind the sound effects: a float sample buffer,
// additive instruments with envelopes, seeded noise, a few filters, and the
// final clean-up and RIFF/WAVE encoding.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zarn::audio::synth {

// Mono float samples in [-1, 1] at a fixed rate; the length is fixed at creation.
struct Buffer {
  Buffer(int sampleRate, double seconds);
  int rate;
  std::vector<float> s;
  double seconds() const { return static_cast<double>(s.size()) / rate; }
  // Adds v at time t (seconds); ignored outside the buffer.
  void add(double t, double v);
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractional notes allowed.
double hz(double note);

// One sine component of a tone: frequency ratio to the fundamental, relative
// amplitude, and exponential decay rate (1/s) applied on top of the envelope.
struct Partial {
  double ratio;
  double amp;
  double decay;
};

// Attack/decay/sustain/release envelope; times in seconds.
struct Envelope {
  double attack = 0.004;
  double decay = 0.0;
  double sustain = 1.0;
  double release = 0.05;
};

enum class Instrument {
  Chime,    // bright struck metal bar, harmonic
  Bell,     // church/alarm bell, inharmonic partials
  Glock,    // small high bell, short
  Marimba,  // wooden bar, partials 1:4:10
  Steel,    // steel pan
  Brass,    // sustained horn section
  Pad,      // soft sustained chord tone
  Bass,     // round plucked bass
  Buzz,     // low sawtooth buzz
};

// Adds one note: starts at t, gate length dur (s), MIDI note (may be
// fractional), amplitude. Partials above 0.45 of the sample rate are dropped.
void note(Buffer& b, Instrument ins, double t, double midiNote, double dur, double amp);

// Adds a tone from explicit partials and envelope, with an optional linear
// pitch glide to glideTo (MIDI note) over the gate, and vibrato depth in semitones.
void tone(Buffer& b, const std::vector<Partial>& partials, const Envelope& env, double t,
          double midiNote, double dur, double amp, double glideTo = -1.0,
          double vibratoDepth = 0.0, double vibratoRate = 5.5);

// Plays the notes one after another, step seconds apart.
void arpeggio(Buffer& b, Instrument ins, double t, double step, std::initializer_list<int> notes,
              double dur, double amp);

// Plays the notes together (with a tiny strum offset).
void chord(Buffer& b, Instrument ins, double t, std::initializer_list<int> notes, double dur,
           double amp, double strum = 0.0);

// Deterministic white noise (xorshift), seeded.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  double next();           // uniform in [-1, 1)
  double uniform();        // uniform in [0, 1)
 private:
  std::uint32_t state_;
};

// A short burst of filtered noise: starts at t, length len (s), exponential
// decay time constant tau, band centre freq and resonance q (band-pass).
void noiseBurst(Buffer& b, Noise& rng, double t, double len, double tau, double freq, double q,
                double amp);

// Noise through a band-pass whose centre glides exponentially from f0 to f1,
// swelling in and out (a whoosh); the swell is loudest at `crest`, a fraction
// of len (the middle by default).
void sweep(Buffer& b, Noise& rng, double t, double len, double f0, double f1, double q, double amp,
           double crest = 0.5);

// A fourth-order low-pass (Butterworth) at freq Hz over the whole buffer.
void lowPass(Buffer& b, double freq);

// A mechanical click: a very short high noise burst plus a damped ring.
void click(Buffer& b, Noise& rng, double t, double ringHz, double amp, double tau = 0.006);

// A falling coin: a few high inharmonic partials that ring briefly.
void coin(Buffer& b, Noise& rng, double t, double amp);

// A crash cymbal: a bright noise wash that dies away with time constant tau,
// over a lower, shorter body.
void cymbal(Buffer& b, Noise& rng, double t, double amp, double tau);

// Final clean-up: removes DC, fades in/out (seconds), scales to the given peak.
// The fade-out is a squared raised cosine, so the very end is far below the
// level it starts from (-41 dB over the last fifth of the fade).
void finish(Buffer& b, double peak, double fadeIn = 0.003, double fadeOut = 0.010);

// The highest peak any effect may have before it is rounded to its sample
// format: about -1.9 dBFS, leaving room for the dither and for the overshoot
// of resampling to the device rate.
inline constexpr double kCeiling = 0.8;

// Like finish(), but sets the loudness (loudness() below) to `lufs` instead
// of a peak: the sound is scaled up or down, and a smooth limiter keeps every
// peak at or under kCeiling.
void finishLoud(Buffer& b, double lufs, double fadeIn, double fadeOut);

// Gain reduction so that no sample exceeds `ceiling`: the gain falls over
// about 2 ms before a peak and recovers over about 60 ms after it.
void limit(Buffer& b, double ceiling);

// Loudness in LUFS of the loudest 400 ms window (K-weighted: the high-shelf
// pre-filter and the 38 Hz high-pass of ITU-R BS.1770, designed for the
// buffer's rate; no gating). Windows step by 10 ms; a sound shorter than a
// window is measured with silence after it. A full-scale 1 kHz sine reads
// about -3.0 LUFS. Silence reads -inf. With several channels the samples are
// interleaved frames and the channels' powers add up (front left and right
// weigh 1), so a sound on both channels reads 3 LU louder than on one.
double loudness(const std::vector<float>& samples, int rate, int channels = 1);

// Evens out the level (peaks held down, tails brought up): a compressor with
// a threshold at a third of the peak; amount 0 does nothing, 1 is a 4:1 ratio.
// Used before finish() to make the bigger fanfares denser and louder.
void compress(Buffer& b, double amount);

// Rounds the samples to `bits` (8 or 16) with triangular dither, the rounding
// error fed back so that its noise moves up in frequency, away from where the
// sound is: second order at 32 kHz and above, first order below (where a
// steeper shape would pile the noise up where hearing is keenest). The
// results are the sample values -127..127 (8-bit) or -32767..32767 (16-bit);
// the full-scale values are never used. Deterministic.
std::vector<int> quantize(const std::vector<float>& samples, int rate, int bits);

// RIFF/WAVE image, PCM mono, through quantize(); 8-bit is unsigned, 16-bit
// signed little-endian. The samples after the last one of at least half a
// step are written as zero, so a sound that dies away ends in digital silence.
std::vector<std::uint8_t> encodeWave(const Buffer& b, int bits);

}  // namespace zarn::audio::synth
