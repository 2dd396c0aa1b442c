// The 27 sound effects. Every win sound is in A major; the bigger the win
// band, the more notes, the richer the harmony, the longer and the louder.
// The win sounds are set by loudness (kWinLoudness), not by peak.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "audio.h"
#include "synth.h"

namespace zarn::audio {

namespace {

using namespace synth;
using I = Instrument;

// Notes of A major used below (MIDI numbers).
enum : int {
  A2 = 45, B2 = 47, D3 = 50, E3 = 52, Fs3 = 54, A3 = 57, B3 = 59, Cs4 = 61, D4 = 62, E4 = 64,
  Fs4 = 66, Gs4 = 68, A4 = 69, B4 = 71, Cs5 = 73, D5 = 74, E5 = 76, Fs5 = 78, Gs5 = 80, A5 = 81,
  B5 = 83, Cs6 = 85, D6 = 86, E6 = 88, Fs6 = 90, Gs6 = 92, A6 = 93, B6 = 95, Cs7 = 97, E7 = 100,
  A7 = 105
};

// Loudness of each win sound in LUFS (loudest 400 ms, K-weighted), in the order
// the win bands first use them: half a unit louder at each step.
double winLoudness(int id) {
  static const std::array<std::pair<int, double>, 13> table = {{
      {105, -17.0}, {112, -16.5}, {117, -16.0}, {114, -15.5}, {115, -15.0}, {118, -14.5}, {119, -14.0},
      {120, -13.5}, {122, -13.0}, {123, -12.5}, {126, -12.0}, {124, -11.5}, {140, -11.0},
  }};
  for (const auto& [effect, lufs] : table) {
    if (effect == id) return lufs;
  }
  return -16.0;
}

// 103: "uh-oh", two buzzy notes falling, softened: it is heard often and
// must not sting. Quieter than the smallest win sound. Its voice is nasal:
// the harmonics between 400 Hz and 1.5 kHz carry it, over a weak
// fundamental and nothing below, so that laptop speakers, which play
// little under 300 Hz, still say "uh-oh".
Buffer refusal() {
  Buffer b(11025, 0.62);
  // Harmonic n of a note at f Hz: a sawtooth's 1/n, lifted by up to 4 times
  // around 900 Hz, each dying away a little faster than the one below.
  const auto nasal = [](double f, double decay0) {
    std::vector<Partial> p;
    for (int n = 1; f * n < 2400.0; ++n) {
      const double octaves = std::log2(f * n / 900.0);
      const double lift = 1.0 + 3.0 * std::exp(-octaves * octaves / (2 * 0.6 * 0.6));
      p.push_back({double(n), lift / n, decay0 + 0.08 * n});
    }
    return p;
  };
  tone(b, nasal(hz(55), 0.6), {0.01, 0.0, 1.0, 0.05}, 0.0, 55, 0.19, 0.45);
  // The "oh" sags as it dies away.
  tone(b, nasal(hz(50), 0.8), {0.012, 0.0, 1.0, 0.12}, 0.24, 50, 0.24, 0.5, 47.5);
  lowPass(b, 2000);
  finishLoud(b, -17.5, 0.004, 0.02);
  return b;
}

double energyOf(const Buffer& b) {
  double e = 0.0;
  for (float v : b.s) e += double(v) * v;
  return e;
}

// Adds `part` into b, scaled so that its energy is `db` decibels from b's.
void mixUnder(Buffer& b, const Buffer& part, double db) {
  const double k = std::sqrt(energyOf(b) / std::max(1e-12, energyOf(part))) * std::pow(10.0, db / 20.0);
  for (std::size_t i = 0; i < std::min(b.s.size(), part.s.size()); ++i) b.s[i] += float(k * part.s[i]);
}

// 104: reel stop, a low thunk with a wooden knock in it, and a hard clack
// between 1.5 and 3 kHz 6 dB under it. The knock (500-900 Hz) and the clack
// are what laptop speakers play; the thunk below 300 Hz only adds weight.
Buffer reelStop() {
  Buffer b(22050, 0.11);
  Noise rng(104);
  tone(b, {{1, 1.0, 28}, {1.52, 0.35, 45}, {2.31, 0.18, 70}}, {0.0008, 0.0, 1.0, 0.02}, 0.0, 45.0,
       0.07, 0.9, 38.0);
  Buffer knock(b.rate, b.seconds());
  tone(knock, {{1.0, 1.0, 60}, {1.48, 0.5, 80}, {2.1, 0.3, 110}}, {0.0006, 0.0, 1.0, 0.01}, 0.0,
       12.0 * std::log2(540.0 / 440.0) + 69.0, 0.05, 0.9);
  noiseBurst(knock, rng, 0.0, 0.05, 0.007, 850, 0.9, 0.9);
  mixUnder(b, knock, 1.5);
  Buffer clack(b.rate, b.seconds());
  noiseBurst(clack, rng, 0.0, 0.03, 0.005, 2200, 1.4, 1.0);
  tone(clack, {{1.0, 1.0, 220}, {1.31, 0.7, 260}, {1.58, 0.5, 300}}, {0.0004, 0.0, 1.0, 0.004}, 0.0,
       12.0 * std::log2(1750.0 / 440.0) + 69.0, 0.02, 0.6);
  mixUnder(b, clack, -6.0);
  finish(b, 0.80, 0.0008, 0.012);
  return b;
}

// 105: small win, a bright two-note chime.
Buffer smallWin() {
  Buffer b(11025, 1.14);
  note(b, I::Chime, 0.0, E6, 0.5, 0.5);
  note(b, I::Chime, 0.09, A6, 0.8, 0.6);
  note(b, I::Glock, 0.18, E7, 0.2, 0.15);
  finishLoud(b, winLoudness(105), 0.003, 0.12);
  return b;
}

// 112: start-up / win 11-21, a quick rising three-note jingle. Its bars are
// damped quickly so that the last one has died away by the end.
Buffer jingle() {
  Buffer b(44100, 0.33);
  const std::vector<Partial> bar = {{1, 1.0, 9}, {2, 0.45, 14}, {3, 0.22, 20}, {4.01, 0.12, 28}};
  const Envelope damped{0.002, 0.0, 1.0, 0.06};
  const double steps[][2] = {{0.0, A5}, {0.065, Cs6}, {0.13, E6}};
  for (const auto& [t, n] : steps) tone(b, bar, damped, t, n, 0.06, 0.5);
  tone(b, {{1, 1.0, 16}, {2.76, 0.35, 30}, {5.4, 0.15, 45}}, {0.001, 0.0, 1.0, 0.07}, 0.195, A6, 0.04,
       0.35);
  note(b, I::Marimba, 0.0, A4, 0.1, 0.3);
  finishLoud(b, winLoudness(112), 0.002, 0.09);
  return b;
}

// 117: wins 22-30 and others, arpeggio up into a chord.
Buffer win117() {
  Buffer b(44100, 1.49);
  arpeggio(b, I::Chime, 0.0, 0.08, {E5, A5, Cs6, E6}, 0.2, 0.45);
  chord(b, I::Chime, 0.34, {A5, Cs6, E6, A6}, 0.9, 0.33, 0.01);
  note(b, I::Bell, 0.34, A6, 1.0, 0.22);
  note(b, I::Bass, 0.34, A3, 0.6, 0.45);
  compress(b, 0.3);
  finishLoud(b, winLoudness(117), 0.002, 0.15);
  return b;
}

// 114: win 31-40 / the generator turning: a rolling pattern built to loop.
// The last step is a rest in which everything has died away, so the loop
// starts again from silence and a single play ends on the home chord.
Buffer generator() {
  const double len = 2.16;
  const double step = len / 16.0;
  Buffer b(44100, len);
  Noise rng(114);
  const int rolls[4][4] = {{A5, Cs6, E6, Cs6}, {A5, D6, Fs6, D6}, {B5, E6, Gs6, E6}, {Cs6, E6, A6, E6}};
  const int roots[4] = {A2, D3, E3, A2};
  for (int g = 0; g < 4; ++g) {
    const double t0 = g * 4 * step;
    const bool last = g == 3;
    const int steps = last ? 3 : 4;
    for (int k = 0; k < steps; ++k) {
      const double gate = last && k == 2 ? step * 0.6 : step * 0.8;
      note(b, I::Marimba, t0 + k * step, rolls[g][k], gate, k == 0 ? 0.5 : 0.38);
      click(b, rng, t0 + k * step + step * 0.5, 3200, 0.05, 0.003);
    }
    const double held = last ? 3 * step - 0.08 : 4 * step - 0.05;
    note(b, I::Bass, t0, roots[g], std::min(held, step * 3.5), 0.4);
    tone(b, {{1, 1, 0}, {2, 0.3, 0}}, {0.05, 0.0, 1.0, 0.05}, t0, rolls[g][1] - 12, held, 0.08);
  }
  compress(b, 0.5);
  finishLoud(b, winLoudness(114), 0.003, 0.03);
  return b;
}

// 115: win 41-50, fast arpeggio and a full chord.
Buffer win115() {
  Buffer b(44100, 1.76);
  arpeggio(b, I::Chime, 0.0, 0.06, {A4, Cs5, E5, A5, Cs6, E6}, 0.15, 0.4);
  chord(b, I::Brass, 0.38, {A4, Cs5, E5, A5}, 0.55, 0.16);
  chord(b, I::Chime, 0.38, {A5, Cs6, E6, A6}, 1.0, 0.28, 0.012);
  note(b, I::Bass, 0.38, A2, 0.8, 0.5);
  note(b, I::Bell, 0.38, A6, 1.2, 0.22);
  compress(b, 0.6);
  finishLoud(b, winLoudness(115), 0.002, 0.15);
  return b;
}

// 118: win 101-120, a trumpet call.
Buffer win118() {
  Buffer b(44100, 2.53);
  const double call[][3] = {{0.0, E5, 0.08},  {0.11, E5, 0.08}, {0.22, E5, 0.08},
                            {0.33, A5, 0.22}, {0.6, Cs6, 0.16}, {0.8, E6, 0.9}};
  for (const auto& c : call) note(b, I::Brass, c[0], c[1], c[2], 0.3);
  note(b, I::Bass, 0.33, A2, 0.4, 0.45);
  chord(b, I::Brass, 0.8, {A3, E4, A4, Cs5}, 0.9, 0.15);
  arpeggio(b, I::Chime, 0.8, 0.05, {A5, Cs6, E6, A6}, 0.8, 0.25);
  note(b, I::Bell, 0.8, A6, 1.4, 0.25);
  note(b, I::Bass, 0.8, A2, 1.0, 0.5);
  compress(b, 0.8);
  finishLoud(b, winLoudness(118), 0.002, 0.2);
  return b;
}

// 119: win 121-150, a run up the scale into IV and I.
Buffer win119() {
  Buffer b(44100, 2.52);
  const int run[] = {A4, B4, Cs5, D5, E5, Fs5, Gs5, A5, B5, Cs6, D6, E6};
  for (int k = 0; k < 12; ++k) note(b, I::Marimba, k * 0.045, run[k], 0.06, 0.35);
  chord(b, I::Brass, 0.58, {D4, Fs4, A4, D5}, 0.35, 0.16);
  chord(b, I::Chime, 0.58, {Fs5, A5, D6}, 0.35, 0.25);
  note(b, I::Bass, 0.58, D3, 0.35, 0.45);
  chord(b, I::Brass, 1.0, {E4, A4, Cs5, E5}, 0.9, 0.17);
  chord(b, I::Chime, 1.0, {A5, Cs6, E6, A6}, 1.0, 0.27, 0.015);
  note(b, I::Bell, 1.0, E6, 1.3, 0.22);
  note(b, I::Bass, 1.0, A2, 1.0, 0.5);
  compress(b, 0.8);
  finishLoud(b, winLoudness(119), 0.002, 0.2);
  return b;
}

// 126: win 601-750, a dominant chord resolving home with bells, a cymbal and
// sparkles.
Buffer win126() {
  Buffer b(44100, 2.53);
  Noise rng(126);
  chord(b, I::Brass, 0.0, {E4, Gs4, B4, E5}, 0.4, 0.16);
  arpeggio(b, I::Chime, 0.0, 0.06, {E5, Gs5, B5, E6}, 0.25, 0.3);
  note(b, I::Bass, 0.0, E3, 0.4, 0.45);
  chord(b, I::Brass, 0.5, {A3, E4, A4, Cs5}, 1.0, 0.17);
  const double tune[][3] = {{0.5, E6, 0.15}, {0.68, Cs6, 0.15}, {0.86, A5, 0.15}, {1.04, A6, 0.9}};
  for (const auto& n : tune) note(b, I::Chime, n[0], n[1], n[2], 0.32);
  note(b, I::Bell, 1.04, A6, 1.3, 0.25);
  note(b, I::Bell, 1.04, E6, 1.3, 0.18);
  note(b, I::Bass, 0.5, A2, 1.2, 0.5);
  cymbal(b, rng, 1.04, 0.10, 0.5);
  for (int k = 0; k < 2; ++k) arpeggio(b, I::Glock, 1.1 + 0.35 * k, 0.045, {A6, Cs7, E7, A7}, 0.08, 0.09);
  compress(b, 0.8);
  finishLoud(b, winLoudness(126), 0.002, 0.25);
  return b;
}

// 120: win 151-200, a fast loud flourish and stab.
Buffer win120() {
  Buffer b(44100, 0.81);
  arpeggio(b, I::Chime, 0.0, 0.028, {A5, B5, Cs6, D6, E6, Fs6, Gs6, A6}, 0.05, 0.33);
  chord(b, I::Brass, 0.24, {A3, E4, A4, Cs5, E5}, 0.25, 0.15);
  chord(b, I::Chime, 0.24, {A5, Cs6, E6, A6}, 0.4, 0.28, 0.008);
  note(b, I::Bell, 0.24, A6, 0.5, 0.25);
  note(b, I::Bass, 0.24, A2, 0.4, 0.5);
  compress(b, 0.9);
  finishLoud(b, winLoudness(120), 0.002, 0.15);
  return b;
}

// 122: win 301-450, a full I-IV-V-I fanfare with a cymbal on the last chord.
Buffer win122() {
  Buffer b(44100, 2.40);
  Noise rng(122);
  const double beat = 0.3;
  const int chords[4][4] = {{A3, E4, A4, Cs5}, {D4, Fs4, A4, D5}, {E4, Gs4, B4, E5}, {A3, E4, A4, Cs5}};
  const int top[4] = {E6, Fs6, Gs6, A6};
  const int roots[4] = {A2, D3, E3, A2};
  for (int k = 0; k < 4; ++k) {
    const double t = k * beat;
    const double d = k == 3 ? 1.1 : 0.25;
    for (int n : chords[k]) note(b, I::Brass, t, n, d, 0.14);
    note(b, I::Brass, t, top[k] - 12, d, 0.22);
    note(b, I::Chime, t, top[k], d, 0.3);
    note(b, I::Bass, t, roots[k], d, 0.5);
    if (k < 3) note(b, I::Glock, t, top[k] + 12, 0.05, 0.08);
  }
  cymbal(b, rng, 0.9, 0.10, 0.45);
  note(b, I::Bell, 0.9, A6, 1.4, 0.25);
  note(b, I::Bell, 0.9, E7, 1.2, 0.12);
  arpeggio(b, I::Glock, 0.9, 0.04, {A6, Cs7, E7, A7}, 0.1, 0.14);
  compress(b, 1.0);
  finishLoud(b, winLoudness(122), 0.002, 0.25);
  return b;
}

// 123: win 451-600 / the jackpot-time chase, a driving pattern built to loop.
// Its last bar turns home to A and ends with two steps' rest in which every
// note has died away: the loop starts again from silence, and a single play
// ends on the home chord.
Buffer chase() {
  const double len = 2.56;
  const double step = len / 32.0;
  Buffer b(44100, len);
  Noise rng(123);
  const int harmony[5][4] = {
      {A5, Cs6, E6, A6}, {Fs5, A5, Cs6, Fs6}, {D6, Fs6, A5, D6}, {E6, Gs6, B5, E6}, {A5, E6, Cs6, A6}};
  const int roots[5] = {A2, Fs3, D3, E3, A2};
  const int brass[5][3] = {{A3, Cs4, E4}, {Fs3, A3, Cs4}, {D4, Fs4, A4}, {E4, Gs4, B4}, {A3, Cs4, E4}};
  for (int g = 0; g < 4; ++g) {
    const bool last = g == 3;
    for (int k = 0; k < (last ? 6 : 8); ++k) {
      // The last bar's second half is the home chord.
      const int h = last && k >= 4 ? 4 : g;
      const double t = (g * 8 + k) * step;
      note(b, I::Glock, t, harmony[h][k % 4], step * 0.6, k % 2 == 0 ? 0.3 : 0.22);
      if (k % 2 == 1) click(b, rng, t, 2800, 0.08, 0.004);
      if (k % 2 == 0) note(b, I::Bass, t, roots[h], step * 1.5, 0.35);
      if (k % 4 == 0) {
        for (int n : brass[h]) note(b, I::Brass, t, n, step * 1.6, 0.13);
      }
    }
    note(b, I::Bell, g * 8 * step, harmony[g][0], last ? 0.15 : 0.5, 0.12);
  }
  compress(b, 1.0);
  finishLoud(b, winLoudness(123), 0.003, 0.03);
  return b;
}

// 124: win 751-2000, the big fanfare: a call, a tune in thirds over I-IV-V,
// and home with a drum roll, cymbals, bells and coins.
Buffer bigFanfare() {
  Buffer b(44100, 5.03);
  Noise rng(124);
  // Trumpet call.
  const double call[][3] = {{0.0, A4, 0.11}, {0.15, Cs5, 0.11}, {0.3, E5, 0.11}, {0.45, A5, 0.45}};
  for (const auto& c : call) note(b, I::Brass, c[0], c[1], c[2], 0.3);
  chord(b, I::Brass, 0.45, {A3, E4, A4}, 0.45, 0.14);
  note(b, I::Bass, 0.45, A2, 0.45, 0.45);
  // I - IV - V, then home with everything.
  const int chords[3][4] = {{A3, E4, A4, Cs5}, {D4, Fs4, A4, D5}, {E4, Gs4, B4, E5}};
  const int tune[3][2] = {{Cs6, E6}, {D6, Fs6}, {E6, Gs6}};
  const int roots[3] = {A2, D3, E3};
  for (int k = 0; k < 3; ++k) {
    const double t = 1.0 + 0.5 * k;
    for (int n : chords[k]) note(b, I::Brass, t, n, 0.45, 0.13);
    note(b, I::Chime, t, tune[k][0], 0.22, 0.3);
    note(b, I::Chime, t + 0.25, tune[k][1], 0.22, 0.3);
    // A second voice a third below.
    note(b, I::Chime, t, tune[k][0] - (k == 1 ? 3 : 4), 0.22, 0.18);
    note(b, I::Chime, t + 0.25, tune[k][1] - (k == 1 ? 4 : 3), 0.22, 0.18);
    note(b, I::Brass, t, tune[k][0] - 12, 0.22, 0.2);
    note(b, I::Brass, t + 0.25, tune[k][1] - 12, 0.22, 0.2);
    note(b, I::Bass, t, roots[k], 0.45, 0.5);
  }
  const double home = 2.5;
  chord(b, I::Brass, home, {A3, E4, A4, Cs5, E5}, 2.0, 0.14);
  note(b, I::Brass, home, A5, 2.0, 0.22);
  note(b, I::Chime, home, A6, 1.5, 0.3);
  note(b, I::Bell, home, A6, 2.4, 0.28);
  note(b, I::Bell, home, E6, 2.4, 0.2);
  // A timpani-like roll on the tonic under the held chord.
  for (double t = home; t < home + 1.8; t += 0.055) {
    note(b, I::Bass, t, A2, 0.05, 0.18 + 0.1 * (t - home) / 1.8);
  }
  note(b, I::Bass, home + 1.85, A2, 0.8, 0.55);
  cymbal(b, rng, home, 0.13, 0.8);
  cymbal(b, rng, home + 1.85, 0.10, 0.6);
  for (int k = 0; k < 3; ++k) arpeggio(b, I::Glock, home + 0.5 * k, 0.035, {A6, Cs7, E7, A7}, 0.08, 0.1);
  for (int k = 0; k < 30; ++k) coin(b, rng, home + 0.2 + 2.0 * rng.uniform(), 0.05 + 0.04 * rng.uniform());
  compress(b, 1.3);
  finishLoud(b, winLoudness(124), 0.002, 0.4);
  return b;
}

// 140: win above 2000, a long celebration: a tune over chords, with coins,
// bells and cymbals, growing in its last phrase and ending on a long chord.
Buffer celebration() {
  Buffer b(11025, 22.83);
  Noise rng(140);
  const double beat = 0.4;  // 150 beats a minute, four to a bar
  // Twelve bars of A major (chord roots and triads), then the final chord
  // rings out over the last 3.6 s.
  constexpr int kBars = 12;
  const int prog[kBars] = {A2, D3, E3, A2, Fs3, D3, E3, A2, D3, E3, E3, A2};
  auto triad = [](int root) {
    // Major except on F#, which is the relative minor.
    const int third = (root % 12 == Fs3 % 12) ? 3 : 4;
    return std::array<int, 3>{root + 24, root + 24 + third, root + 31};
  };
  // The tune: per bar four beats, as (beat offset, note, length in beats).
  struct N { double at; int note; double len; };
  const std::vector<std::vector<N>> tune = {
      {{0, Cs6, 1}, {1, E6, 0.5}, {1.5, Cs6, 0.5}, {2, A5, 1}, {3, E5, 1}},
      {{0, Fs5, 1}, {1, A5, 0.5}, {1.5, D6, 0.5}, {2, Fs6, 2}},
      {{0, E6, 1}, {1, D6, 0.5}, {1.5, Cs6, 0.5}, {2, B5, 1}, {3, Gs5, 1}},
      {{0, A5, 3}, {3, E5, 1}},
      {{0, Fs5, 1}, {1, A5, 1}, {2, Cs6, 1}, {3, Fs6, 1}},
      {{0, Fs6, 1}, {1, E6, 0.5}, {1.5, D6, 0.5}, {2, A5, 2}},
      {{0, B5, 1}, {1, Cs6, 0.5}, {1.5, D6, 0.5}, {2, E6, 1}, {3, Gs5, 1}},
      {{0, A5, 4}},
      {{0, Fs5, 1}, {1, A5, 1}, {2, D6, 1}, {3, Fs6, 1}},
      {{0, E6, 2}, {2, Gs6, 2}},
      {{0, B6, 1}, {1, Gs6, 1}, {2, E6, 1}, {3, B5, 1}},
      {{0, A6, 4}},
  };
  for (int bar = 0; bar < kBars; ++bar) {
    const double t0 = bar * 4 * beat;
    const auto tri = triad(prog[bar]);
    for (const N& n : tune[bar]) note(b, I::Chime, t0 + n.at * beat, n.note, n.len * beat * 0.9, 0.3);
    for (int k = 0; k < 4; ++k) {
      note(b, I::Bass, t0 + k * beat, prog[bar] + (k % 2 ? 7 : 0), beat * 0.8, 0.4);
      for (int n : tri) note(b, I::Marimba, t0 + k * beat + beat * 0.5, n, beat * 0.3, 0.12);
    }
    for (int n : tri) note(b, I::Pad, t0, n - 12, 4 * beat - 0.2, 0.05);
    if (bar % 4 == 0) {
      note(b, I::Bell, t0, tri[0] + 12, 2.0, 0.2);
      cymbal(b, rng, t0, 0.07, 0.5);
    }
    // The last phrase grows: brass stabs on beats one and three; and a
    // sparkle ends every phrase.
    if (bar >= 8) {
      for (int k : {0, 2}) {
        for (int n : tri) note(b, I::Brass, t0 + k * beat, n - 12, beat * 0.6, 0.06);
      }
    }
    if (bar % 4 == 3) arpeggio(b, I::Glock, t0 + 3 * beat, 0.05, {A5, Cs6, E6, A6}, 0.06, 0.08);
  }
  // The final chord rings under a long shower of coins.
  const double end = kBars * 4 * beat;
  chord(b, I::Chime, end, {A4, Cs5, E5, A5}, 3.0, 0.2, 0.02);
  chord(b, I::Pad, end, {A3, E4, A4, Cs5}, 3.6, 0.08);
  note(b, I::Bell, end, A5, 3.0, 0.3);
  note(b, I::Bell, end + 1.2, E6, 2.4, 0.2);
  note(b, I::Bass, end, A2, 2.0, 0.5);
  chord(b, I::Brass, end, {A3, E4, A4, Cs5}, 1.6, 0.07);
  cymbal(b, rng, end, 0.12, 1.2);
  for (double t = 0.0; t < b.seconds();) {
    // Coins fall all along, most thickly at the start and the end.
    const double density = (t < 2.0 || t > end) ? 14.0 : 5.0;
    coin(b, rng, t, 0.04 + 0.04 * rng.uniform());
    t += -std::log(1.0 - rng.uniform() * 0.999) / density;
  }
  compress(b, 1.2);
  finishLoud(b, winLoudness(140), 0.003, 0.8);
  return b;
}

// 121: free spins won, an exciting fanfare.
Buffer freeSpins() {
  Buffer b(11025, 3.02);
  Noise rng(121);
  arpeggio(b, I::Chime, 0.0, 0.05, {A3, Cs4, E4, A4, Cs5, E5, A5, Cs6, E6, A6}, 0.12, 0.3);
  chord(b, I::Brass, 0.55, {A3, E4, A4, Cs5}, 0.25, 0.14);
  const double call[][3] = {{0.55, A5, 0.1}, {0.7, A5, 0.1}, {0.85, Cs6, 0.12}, {1.05, E6, 1.2}};
  for (const auto& c : call) {
    note(b, I::Brass, c[0], c[1] - 12, c[2], 0.22);
    note(b, I::Chime, c[0], c[1], c[2], 0.25);
  }
  chord(b, I::Brass, 0.85, {D4, Fs4, A4}, 0.18, 0.13);
  chord(b, I::Brass, 1.05, {E4, A4, Cs5, E5}, 1.2, 0.14);
  note(b, I::Bass, 0.55, A2, 0.25, 0.45);
  note(b, I::Bass, 0.85, D3, 0.18, 0.45);
  note(b, I::Bass, 1.05, A2, 1.2, 0.5);
  note(b, I::Bell, 1.05, A5, 1.8, 0.3);
  for (int k = 0; k < 3; ++k) arpeggio(b, I::Glock, 1.05 + 0.3 * k, 0.04, {A5, Cs6, E6, A6}, 0.07, 0.12);
  for (int k = 0; k < 16; ++k) coin(b, rng, 1.05 + 1.5 * rng.uniform(), 0.05 + 0.03 * rng.uniform());
  compress(b, 0.8);
  finish(b, 0.85, 0.002, 0.1);
  return b;
}

// A coin striking a tray: bright inharmonic partials between 2 and 5 kHz
// (all below the top of an 11 kHz sound) and the tick of the impact.
void strike(Buffer& b, Noise& rng, double t, double amp) {
  const double base = 2000.0 + 650.0 * rng.uniform();
  const double ring = 18.0 + 14.0 * rng.uniform();
  tone(b, {{1.0, 1.0, ring}, {1.34, 0.8, ring * 1.3}, {1.83, 0.5, ring * 1.7}}, {0.0005, 0.0, 1.0, 0.02}, t,
       12.0 * std::log2(base / 440.0) + 69.0, 0.2, amp);
  noiseBurst(b, rng, t, 0.006, 0.0015, 3800, 1.2, amp * 0.9);
}

// 125: win taken / jackpot prize. Under autoplay the next spin cuts it after
// about 1.9 s, so the payoff comes at once: a run up into the home chord with
// a bell, in a downpour of coins; then the coins trickle out as the bell rings.
Buffer coinsPouring() {
  Buffer b(11025, 5.87);
  Noise rng(125);
  for (double t = 0.0; t < 5.5;) {
    const double density = t < 1.3 ? 55.0 : 55.0 * std::exp(-(t - 1.3) / 0.6) + 4.0;
    const double fade = t < 1.3 ? 1.0 : std::exp(-(t - 1.3) / 3.0);
    strike(b, rng, t, (0.1 + 0.07 * rng.uniform()) * fade);
    t += -std::log(1.0 - rng.uniform() * 0.999) / density;
  }
  arpeggio(b, I::Chime, 0.0, 0.06, {A5, Cs6, E6, A6}, 0.1, 0.22);
  const double home = 0.3;
  chord(b, I::Chime, home, {A5, Cs6, E6, A6}, 0.9, 0.22, 0.01);
  note(b, I::Bell, home, A5, 2.4, 0.26);
  note(b, I::Bell, home, E6, 2.0, 0.14);
  arpeggio(b, I::Glock, home + 0.45, 0.05, {A6, Cs7, E7, A7}, 0.08, 0.1);
  chord(b, I::Pad, 0.0, {A3, E4, A4, Cs5}, 1.1, 0.06);
  note(b, I::Bass, home, A2, 0.9, 0.35);
  compress(b, 0.8);
  finishLoud(b, -12.5, 0.003, 0.2);
  return b;
}

// 139: jackpot time begins, an alarm bell and a fanfare.
Buffer alarm() {
  Buffer b(8000, 4.77);
  for (int k = 0; k < 34; ++k) note(b, I::Bell, k * 0.06, k % 2 ? E6 : Cs6, 0.05, 0.16);
  chord(b, I::Brass, 2.1, {A3, E4, A4, Cs5}, 0.3, 0.15);
  arpeggio(b, I::Brass, 2.1, 0.15, {E5, A5, Cs6}, 0.12, 0.25);
  chord(b, I::Brass, 2.55, {A3, E4, A4, Cs5, E5}, 1.0, 0.15);
  note(b, I::Brass, 2.55, A5, 1.0, 0.25);
  note(b, I::Bass, 2.1, A2, 1.4, 0.45);
  for (int k = 0; k < 20; ++k) note(b, I::Bell, 2.6 + k * 0.06, k % 2 ? E6 : Cs6, 0.05, 0.08);
  note(b, I::Bell, 3.8, A5, 0.8, 0.3);
  compress(b, 0.6);
  finish(b, 0.85, 0.003, 0.1);
  return b;
}

// 141: spin start. The first reel stop cuts it, 70 ms in at the fastest
// reel speed, so it says everything in that time and is only a tail after
// it: the latch lets go with a knock, the reels whoosh off, and a ratchet
// runs on, quickening and dying away as they blur. From 70 ms on it lies
// more than 20 dB under its loudest moment, and a cut there is hardly heard.
Buffer spinStart() {
  Buffer b(44100, 0.80);
  Noise rng(141);
  click(b, rng, 0.0, 1300, 0.45, 0.008);
  tone(b, {{1, 1.0, 45}, {2.1, 0.3, 70}}, {0.001, 0.0, 1.0, 0.02}, 0.0, 43, 0.05, 0.7);
  // The whoosh swells in 12 ms and falls away with a time constant of 24 ms.
  Buffer whoosh(b.rate, b.seconds());
  sweep(whoosh, rng, 0.0, 0.4, 2600, 700, 1.6, 2.4, 0.03);
  for (std::size_t i = 0; i < whoosh.s.size(); ++i) {
    const double t = double(i) / b.rate;
    whoosh.s[i] *= float(t < 0.012 ? 1.0 : std::exp(-(t - 0.012) / 0.024));
  }
  for (std::size_t i = 0; i < b.s.size(); ++i) b.s[i] += whoosh.s[i];
  double t = 0.02;
  for (double gap = 0.03; t < 0.6; gap = std::max(0.018, gap * 0.9)) {
    click(b, rng, t, 2300, 0.3 * std::exp(-t / 0.022) + 0.012 * std::exp(-t / 0.25), 0.004);
    t += gap;
  }
  // The reels' hum rises in pitch as it fades.
  tone(b, {{1, 1, 12}, {2, 0.4, 16}, {3, 0.2, 20}}, {0.005, 0.0, 1.0, 0.1}, 0.0, 47, 0.3, 0.12, 55);
  finish(b, 0.80, 0.001, 0.05);
  return b;
}

// 142-146: a scatter lands on reel 1..5; each reel one step higher in pitch
// and half a unit louder, the loudest still a unit under the small win (105).
Buffer scatter(int reel) {
  Buffer b(11025, 0.79);
  const int steps[5] = {0, 2, 4, 7, 9};
  const int base = E5 + steps[reel];
  note(b, I::Steel, 0.0, base, 0.3, 0.5);
  note(b, I::Chime, 0.06, base + 7, 0.25, 0.3);
  note(b, I::Chime, 0.12, base + 12, 0.4, 0.3);
  note(b, I::Glock, 0.12, base + 24, 0.2, 0.08);
  finishLoud(b, winLoudness(105) - 3.0 + 0.5 * reel, 0.002, 0.04);
  return b;
}

// 128: menu and panels, a soft rising blip.
Buffer blip() {
  Buffer b(11025, 0.14);
  tone(b, {{1, 1, 6}, {2, 0.12, 10}}, {0.006, 0.0, 1.0, 0.07}, 0.0, A5, 0.05, 0.5, A5 + 4);
  finish(b, 0.45, 0.003, 0.01);
  return b;
}

// 130: button click and generator tick.
Buffer buttonClick() {
  Buffer b(22050, 0.10);
  Noise rng(130);
  click(b, rng, 0.0, 2200, 0.6, 0.006);
  noiseBurst(b, rng, 0.0, 0.02, 0.004, 700, 1.0, 0.5);
  finish(b, 0.60, 0.0005, 0.01);
  return b;
}

// 147: multiplier blink, a tiny tick.
Buffer tick() {
  Buffer b(11025, 0.07);
  Noise rng(147);
  click(b, rng, 0.0, 3000, 0.5, 0.004);
  finish(b, 0.40, 0.0005, 0.008);
  return b;
}

struct Effect {
  int id;
  int bits;
  std::function<Buffer()> make;
};

const std::vector<Effect>& effects() {
  static const std::vector<Effect> all = {
      {103, 8, refusal},      {104, 16, reelStop},     {105, 8, smallWin},
      {112, 8, jingle},       {114, 8, generator},     {115, 8, win115},
      {117, 8, win117},       {118, 8, win118},        {119, 8, win119},
      {120, 8, win120},       {121, 8, freeSpins},     {122, 8, win122},
      {123, 8, chase},        {124, 8, bigFanfare},    {125, 8, coinsPouring},
      {126, 8, win126},       {128, 8, blip},          {130, 8, buttonClick},
      {139, 8, alarm},        {140, 8, celebration},   {141, 8, spinStart},
      {142, 16, [] { return scatter(0); }},            {143, 16, [] { return scatter(1); }},
      {144, 16, [] { return scatter(2); }},            {145, 16, [] { return scatter(3); }},
      {146, 16, [] { return scatter(4); }},            {147, 8, tick},
  };
  return all;
}

}  // namespace

const std::vector<int>& effectIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (const Effect& e : effects()) v.push_back(e.id);
    return v;
  }();
  return ids;
}

std::vector<std::uint8_t> wave(int id) {
  for (const Effect& e : effects()) {
    if (e.id == id) return encodeWave(e.make(), e.bits);
  }
  return {};
}

namespace {
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}
}  // namespace

int writeAll(const std::string& dir) {
  int written = 0;
  for (int id : effectIds()) {
    if (writeFile(dir + "/RESOURCE_ID_" + std::to_string(id) + ".wav", wave(id))) ++written;
  }
  if (writeFile(dir + "/belvane1.midi", midi())) ++written;
  return written;
}

}  // namespace zarn::audio
