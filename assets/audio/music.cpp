// "Belvane": the free-spin music, a calypso in C that lifts to D for its last
// chorus. Written as note data and rendered into a standard MIDI file
// (format 1: a conductor track and six instrument tracks, 192 ticks a beat).
//
// Form (bars): intro 4 | A 16 | B 16 | A' 16 | bridge 8 | A in D 16 | outro 6.
//
// A free-spin series may outlast the piece, so it is built to be looped: from
// the start of A to the start of the outro no note sounds across either end,
// the tempo holds, and the drums fill into A's crash. The last two bars (A7 to
// D, broadening) are a cadence that can follow any bar of the piece. Markers
// name these points (musicMarks() gives their ticks).
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "audio.h"

namespace zarn::audio {

namespace {

constexpr std::uint32_t kBeat = 192;
constexpr std::uint32_t kSixteenth = kBeat / 4;
constexpr std::uint32_t kEighth = kBeat / 2;
constexpr std::uint32_t kBar = 4 * kBeat;

// Section starts, in bars.
constexpr int kIntro = 0, kA1 = 4, kB = 20, kA2 = 36, kBridge = 52, kA3 = 60, kOutro = 76,
              kEnd = 82;
// The loop runs from the start of A to the start of the outro; the cadence is
// the last two bars.
constexpr int kLoopStart = kA1, kLoopEnd = kOutro, kCadence = kEnd - 2;

// ---- MIDI track building -------------------------------------------------

class Track {
 public:
  void meta(std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> e = {0xFF, type};
    appendLength(e, static_cast<std::uint32_t>(data.size()));
    e.insert(e.end(), data.begin(), data.end());
    add(tick, 1, std::move(e));
  }
  void text(std::uint32_t tick, std::uint8_t type, const std::string& s) {
    meta(tick, type, std::vector<std::uint8_t>(s.begin(), s.end()));
  }
  void control(std::uint32_t tick, int ch, int cc, int value) {
    add(tick, 1, {static_cast<std::uint8_t>(0xB0 | ch), static_cast<std::uint8_t>(cc),
                  static_cast<std::uint8_t>(std::clamp(value, 0, 127))});
  }
  void program(std::uint32_t tick, int ch, int prog) {
    add(tick, 1, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(prog)});
  }
  void note(std::uint32_t tick, std::uint32_t len, int ch, int key, int vel) {
    if (key < 0 || key > 127 || len == 0) return;
    add(tick, 2, {static_cast<std::uint8_t>(0x90 | ch), static_cast<std::uint8_t>(key),
                  static_cast<std::uint8_t>(std::clamp(vel, 1, 127))});
    add(tick + len, 0, {static_cast<std::uint8_t>(0x80 | ch), static_cast<std::uint8_t>(key), 64});
  }

  // The MTrk chunk: events in time order (note-offs before anything else at the
  // same tick, note-ons last), closed by end-of-track at endTick.
  std::vector<std::uint8_t> chunk(std::uint32_t endTick) const {
    std::vector<Event> ev = events_;
    std::stable_sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const Event& e : ev) {
      const std::uint32_t t = std::min(e.tick, endTick);
      appendLength(body, t - now);
      now = t;
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    appendLength(body, endTick - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> out = {'M', 'T', 'r', 'k'};
    appendU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  static void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

 private:
  struct Event {
    std::uint32_t tick;
    int rank;
    std::vector<std::uint8_t> bytes;
  };
  void add(std::uint32_t tick, int rank, std::vector<std::uint8_t> bytes) {
    events_.push_back({tick, rank, std::move(bytes)});
  }
  // Variable-length quantity.
  static void appendLength(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t buf[5];
    int n = 0;
    buf[n++] = static_cast<std::uint8_t>(v & 0x7F);
    while ((v >>= 7) != 0) buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
  }
  std::vector<Event> events_;
};

// Small deterministic jitter for velocities, so repeated notes breathe.
class Humanizer {
 public:
  int operator()(int vel, int spread) {
    state_ = state_ * 1103515245u + 12345u;
    const int r = static_cast<int>((state_ >> 16) % static_cast<std::uint32_t>(2 * spread + 1));
    return std::clamp(vel + r - spread, 1, 127);
  }
 private:
  std::uint32_t state_ = 2024;
};

// ---- Harmony -------------------------------------------------------------

struct Chord {
  int root;                // pitch class 0..11
  std::vector<int> tones;  // intervals above the root
};

// "C", "Am", "G7", "Bb", "A7", "Gsus", "Dm7", "Fmaj7".
Chord parseChord(const std::string& name) {
  static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int root = letters[name[0] - 'A'];
  std::size_t i = 1;
  if (i < name.size() && name[i] == 'b') { root = (root + 11) % 12; ++i; }
  if (i < name.size() && name[i] == '#') { root = (root + 1) % 12; ++i; }
  const std::string q = name.substr(i);
  if (q == "m") return {root, {0, 3, 7}};
  if (q == "7") return {root, {0, 4, 7, 10}};
  if (q == "m7") return {root, {0, 3, 7, 10}};
  if (q == "maj7") return {root, {0, 4, 7, 11}};
  if (q == "sus") return {root, {0, 5, 7}};
  return {root, {0, 4, 7}};
}

// Bar lines ("|") are only for the reader.
std::string withoutBarLines(std::string text) {
  std::replace(text.begin(), text.end(), '|', ' ');
  return text;
}

std::vector<Chord> parseChords(const std::string& text, int transpose = 0) {
  std::vector<Chord> out;
  std::istringstream in(withoutBarLines(text));
  std::string word;
  while (in >> word) {
    Chord c = parseChord(word);
    c.root = (c.root + transpose + 12) % 12;
    out.push_back(c);
  }
  return out;
}

// The chord tones from pitch `low` upwards, one of each, in close position.
std::vector<int> voicing(const Chord& c, int low) {
  std::vector<int> out;
  for (int iv : c.tones) {
    int p = low + ((c.root + iv - low) % 12 + 12) % 12;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

int bassNote(int pitchClass, int interval = 0) {
  // Roots sit between E1 and D#2; fifths above.
  int p = 28 + ((pitchClass - 28) % 12 + 12) % 12;
  return p + interval;
}

// ---- Melody ---------------------------------------------------------------

struct Note {
  std::uint32_t at;   // ticks from the start of the phrase
  std::uint32_t len;  // ticks
  int key;            // MIDI note, or -1 for a rest
};

// "E5/1 G5/1 C6/2 | r/2 ...": note names with octave, lengths in eighths.
std::vector<Note> parseMelody(const std::string& text, int transpose = 0) {
  static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};
  std::vector<Note> out;
  std::istringstream in(withoutBarLines(text));
  std::string word;
  std::uint32_t at = 0;
  while (in >> word) {
    const std::size_t slash = word.find('/');
    const auto len = static_cast<std::uint32_t>(std::stoi(word.substr(slash + 1))) * kEighth;
    int key = -1;
    if (word[0] != 'r') {
      int pc = letters[word[0] - 'A'];
      std::size_t i = 1;
      if (word[i] == '#') { ++pc; ++i; }
      else if (word[i] == 'b') { --pc; ++i; }
      key = 12 * (std::stoi(word.substr(i, slash - i)) + 1) + pc + transpose;
    }
    out.push_back({at, len, key});
    at += len;
  }
  return out;
}

// The diatonic note `steps` scale steps below key (in the major key of tonic).
int scaleBelow(int key, int steps, int tonic) {
  static const bool inScale[12] = {true, false, true, false, true, true,
                                   false, true, false, true, false, true};
  int k = key;
  for (int s = 0; s < steps; ++s) {
    do { --k; } while (!inScale[((k - tonic) % 12 + 12) % 12]);
  }
  return k;
}

const char* const kTuneA =
    "E5/1 G5/1 C6/2 B5/1 C6/1 G5/2 | A5/2 C6/1 A5/1 F5/2 r/2 | G5/1 A5/1 B5/1 D6/1 F6/2 D6/2 |"
    "E6/3 C6/1 G5/4 | E5/1 G5/1 C6/2 E6/1 D6/1 C6/2 | A5/1 C6/1 F6/2 E6/1 D6/1 C6/2 |"
    "B5/1 D6/1 G6/2 F6/1 D6/1 B5/2 | C6/6 r/2 | C6/1 E6/1 A6/2 G6/1 E6/1 C6/2 |"
    "D6/1 F6/1 A6/2 G6/1 F6/1 D6/2 | B5/2 D6/1 F6/1 E6/2 D6/2 | E6/3 D6/1 C6/2 G5/2 |"
    "A5/1 C6/1 F6/2 E6/1 F6/1 A6/2 | G6/1 F6/1 D6/2 B5/1 C6/1 D6/2 | E6/2 G6/1 E6/1 D6/2 B5/2 |"
    "C6/6 r/2";
const char* const kChordsA = "C F G7 C | C F G7 C | Am Dm G7 C | F G7 C C";

const char* const kTuneB =
    "A5/3 G5/1 F5/2 A5/2 | C6/6 r/2 | G5/3 F5/1 E5/2 G5/2 | C6/6 r/2 | F5/2 A5/2 D6/3 C6/1 |"
    "B5/2 G5/2 D6/4 | E6/2 C6/2 G5/2 E5/2 | G5/6 r/2 | A5/3 B5/1 C6/2 E6/2 | B5/3 A5/1 G5/4 |"
    "A5/2 C6/2 F6/3 E6/1 | E6/2 D6/2 C6/4 | D6/2 F6/2 A5/2 D6/2 | B5/3 C6/1 D6/4 |"
    "C6/4 D6/2 C6/2 | B5/4 D6/2 F6/2";
const char* const kChordsB = "F F C C | Dm G7 C C | Am Em F C | Dm G Gsus G7";

const char* const kTuneBridge =
    "E6/4 C6/2 A5/2 | F6/4 C6/2 A5/2 | G6/4 E6/2 C6/2 | D6/6 r/2 | E6/2 G6/2 B6/4 |"
    "A6/2 F6/2 C6/4 | D6/2 F6/2 Bb6/4 | A6/2 G6/2 E6/2 C#6/2";
const char* const kChordsBridge = "Am F C G | Em F Bb A7";

const char* const kTuneIntro = "r/8 | r/8 | r/8 | r/6 C5/1 D5/1";
const char* const kChordsIntro = "C Am F G7";

// In D.
const char* const kTuneOutro =
    "F#5/1 A5/1 D6/2 C#6/1 D6/1 A5/2 | B5/2 D6/1 B5/1 F#5/2 r/2 | G5/1 B5/1 D6/2 E6/2 F#6/2 |"
    "E6/3 C#6/1 A5/4 | A5/2 F#5/2 A5/2 C#6/2 | D6/8";
const char* const kChordsOutro = "D Bm G A7 A7 D";

// Long notes on the steel pan are played as rolls of sixteenths.
std::vector<Note> withRolls(const std::vector<Note>& tune) {
  std::vector<Note> out;
  for (const Note& n : tune) {
    if (n.key >= 0 && n.len >= 4 * kEighth) {
      for (std::uint32_t t = 0; t < n.len; t += kSixteenth) out.push_back({n.at + t, kSixteenth, n.key});
    } else {
      out.push_back(n);
    }
  }
  return out;
}

// ---- The arrangement -------------------------------------------------------

enum Channel { kSteel = 0, kMarimba = 1, kGuitar = 2, kStrings = 3, kBass = 4, kDrums = 9 };

struct Section {
  int bar;
  std::vector<Chord> chords;
  std::vector<Note> tune;
  int tonic;  // pitch class of the key
};

std::vector<Section> sections() {
  return {
      {kIntro, parseChords(kChordsIntro), parseMelody(kTuneIntro), 0},
      {kA1, parseChords(kChordsA), parseMelody(kTuneA), 0},
      {kB, parseChords(kChordsB), parseMelody(kTuneB), 0},
      {kA2, parseChords(kChordsA), withRolls(parseMelody(kTuneA)), 0},
      {kBridge, parseChords(kChordsBridge), parseMelody(kTuneBridge), 0},
      {kA3, parseChords(kChordsA, 2), withRolls(parseMelody(kTuneA, 2)), 2},
      {kOutro, parseChords(kChordsOutro), parseMelody(kTuneOutro), 2},
  };
}

std::uint32_t barTick(int bar) { return static_cast<std::uint32_t>(bar) * kBar; }

void setup(Track& t, int ch, int prog, int volume, int pan, int reverb, int chorus,
           const std::string& name) {
  t.text(0, 0x03, name);
  if (ch != kDrums) t.program(0, ch, prog);
  t.control(0, ch, 7, volume);
  t.control(0, ch, 10, pan);
  t.control(0, ch, 91, reverb);
  t.control(0, ch, 93, chorus);
}

Track conductor() {
  Track t;
  t.text(0, 0x03, "Belvane");
  t.meta(0, 0x58, {4, 2, 24, 8});  // 4/4
  t.meta(0, 0x59, {0, 0});         // C major
  auto tempo = [&](int bar, int bpm) {
    const auto us = static_cast<std::uint32_t>(60000000 / bpm);
    t.meta(barTick(bar), 0x51, {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
                                static_cast<std::uint8_t>(us)});
  };
  tempo(0, 112);
  const std::pair<int, const char*> marks[] = {{kIntro, "Intro"}, {kA1, "A"},      {kB, "B"},
                                               {kA2, "A'"},       {kBridge, "Bridge"}, {kA3, "A (D)"},
                                               {kOutro, "Outro"}};
  for (const auto& [bar, name] : marks) t.text(barTick(bar), 0x06, name);
  t.text(barTick(kLoopStart), 0x06, "loopStart");
  t.text(barTick(kLoopEnd), 0x06, "loopEnd");
  t.text(barTick(kCadence), 0x06, "cadence");
  t.meta(barTick(kA3), 0x59, {2, 0});  // D major
  // The cadence broadens.
  tempo(kCadence, 104);
  tempo(kEnd - 1, 92);
  return t;
}

Track steelDrums(const std::vector<Section>& form) {
  Track t;
  Humanizer h;
  setup(t, kSteel, 114, 112, 72, 50, 20, "Steel Drums");
  const int level[] = {90, 96, 86, 100, 92, 106, 96};
  for (std::size_t s = 0; s < form.size(); ++s) {
    const std::uint32_t base = barTick(form[s].bar);
    for (const Note& n : form[s].tune) {
      if (n.key < 0) continue;
      // Accent the beats; rolls and off-beats a little softer.
      const bool onBeat = n.at % kBeat == 0;
      const int vel = level[s] + (onBeat ? 6 : -4) - (n.len == kSixteenth ? 10 : 0);
      t.note(base + n.at, n.len - (n.len > kSixteenth ? 8 : 4), kSteel, n.key, h(vel, 5));
    }
  }
  return t;
}

Track marimba(const std::vector<Section>& form) {
  Track t;
  Humanizer h;
  setup(t, kMarimba, 12, 88, 40, 45, 0, "Marimba");
  for (const Section& sec : form) {
    const std::uint32_t base = barTick(sec.bar);
    if (sec.bar == kB || sec.bar == kA2) {
      // A second voice under the tune: a third below in B, a sixth below in A'.
      const int steps = sec.bar == kB ? 2 : 5;
      for (const Note& n : sec.tune) {
        if (n.key < 0) continue;
        t.note(base + n.at, n.len - 6, kMarimba, scaleBelow(n.key, steps, sec.tonic), h(74, 6));
      }
    } else if (sec.bar == kA3) {
      // Doubles the tune an octave down for the last chorus.
      for (const Note& n : sec.tune) {
        if (n.key >= 0) t.note(base + n.at, n.len - 6, kMarimba, n.key - 12, h(80, 6));
      }
    } else {
      // Broken chords: eighths in the intro, A and outro, sixteenths in the bridge.
      const std::uint32_t step = sec.bar == kBridge ? kSixteenth : kEighth;
      for (std::size_t bar = 0; bar < sec.chords.size(); ++bar) {
        const std::vector<int> v = voicing(sec.chords[bar], 67);
        const int order[] = {0, 1, 2, 1};
        const bool last = sec.bar == kOutro && bar + 1 == sec.chords.size();
        if (last) {
          for (int k : v) t.note(base + barTick(int(bar)), kBar, kMarimba, k, 80);
          continue;
        }
        for (std::uint32_t x = 0; x < kBar; x += step) {
          const int idx = order[(x / step) % 4];
          const int key = v[static_cast<std::size_t>(idx)] + ((x / step) % 8 >= 4 ? 12 : 0);
          t.note(base + barTick(int(bar)) + x, step - 10, kMarimba, key, h(x % kBeat == 0 ? 76 : 64, 5));
        }
      }
    }
  }
  return t;
}

Track guitar(const std::vector<Section>& form) {
  Track t;
  Humanizer h;
  setup(t, kGuitar, 24, 84, 90, 40, 10, "Nylon Guitar");
  // Calypso strum in sixteenths: 3+3+2 and again; down-strokes on the first of each group.
  const std::uint32_t full[] = {0, 3, 6, 8, 11, 14};
  const std::uint32_t sparse[] = {0, 6, 8, 14};
  for (const Section& sec : form) {
    const std::uint32_t base = barTick(sec.bar);
    for (std::size_t bar = 0; bar < sec.chords.size(); ++bar) {
      const std::uint32_t b0 = base + barTick(int(bar));
      const std::vector<int> v = voicing(sec.chords[bar], 52);
      const bool last = sec.bar == kOutro && bar + 1 == sec.chords.size();
      if (sec.bar == kBridge || last) {
        // Slow rolled chords on one and three (the last bar: one long chord).
        for (std::uint32_t beat : {0u, 2u}) {
          if (last && beat == 2u) break;
          const std::uint32_t len = last ? kBar : 2 * kBeat;
          for (std::size_t k = 0; k < v.size(); ++k) {
            t.note(b0 + beat * kBeat + 12 * std::uint32_t(k), len - 12 * std::uint32_t(k) - 10, kGuitar,
                   v[k], h(74, 5));
          }
        }
        continue;
      }
      const bool thin = sec.bar == kB;
      const std::uint32_t* hits = thin ? sparse : full;
      const std::size_t count = thin ? 4 : 6;
      for (std::size_t i = 0; i < count; ++i) {
        const bool down = hits[i] == 0 || hits[i] == 8;
        for (std::size_t k = 0; k < v.size(); ++k) {
          // A down-stroke sounds low to high, an up-stroke high to low.
          const std::size_t idx = down ? k : v.size() - 1 - k;
          // Every string of a strum stops together, before the next strum.
          const std::uint32_t lag = 6 * std::uint32_t(k);
          t.note(b0 + hits[i] * kSixteenth + lag, 2 * kSixteenth - 10 - lag, kGuitar, v[idx],
                 h(down ? 82 : 66, 5));
        }
      }
    }
  }
  return t;
}

Track strings(const std::vector<Section>& form) {
  Track t;
  Humanizer h;
  setup(t, kStrings, 48, 72, 56, 70, 30, "Strings");
  for (const Section& sec : form) {
    // Tacet in the intro and the first chorus; the band grows from B on.
    if (sec.bar == kIntro || sec.bar == kA1) continue;
    const int vel = sec.bar == kB ? 52 : sec.bar == kBridge ? 72 : 62;
    const std::uint32_t base = barTick(sec.bar);
    for (std::size_t bar = 0; bar < sec.chords.size(); ++bar) {
      for (int k : voicing(sec.chords[bar], 60)) t.note(base + barTick(int(bar)), kBar - 8, kStrings, k, h(vel, 3));
    }
  }
  return t;
}

Track bass(const std::vector<Section>& form) {
  Track t;
  Humanizer h;
  setup(t, kBass, 33, 104, 64, 20, 0, "Bass");
  for (const Section& sec : form) {
    const std::uint32_t base = barTick(sec.bar);
    for (std::size_t bar = 0; bar < sec.chords.size(); ++bar) {
      const Chord& c = sec.chords[bar];
      const std::uint32_t b0 = base + barTick(int(bar));
      const int root = bassNote(c.root);
      const int fifth = root + 7;
      const bool last = sec.bar == kOutro && bar + 1 == sec.chords.size();
      if (last) {
        t.note(b0, kBar, kBass, root, 100);
        continue;
      }
      if (sec.bar == kBridge) {
        t.note(b0, 2 * kBeat - 10, kBass, root, h(92, 4));
        t.note(b0 + 2 * kBeat, 2 * kBeat - 10, kBass, fifth, h(84, 4));
        continue;
      }
      // Where the next chord goes, for a walking approach note on beat four.
      int next = root;
      if (bar + 1 < sec.chords.size()) next = bassNote(sec.chords[bar + 1].root);
      const int approach = next == root ? root + 12 : (next > root ? next - 1 : next + 1);
      t.note(b0, 5 * kSixteenth - 8, kBass, root, h(100, 4));
      t.note(b0 + 6 * kSixteenth, 2 * kSixteenth - 8, kBass, root, h(84, 4));
      t.note(b0 + 8 * kSixteenth, 4 * kSixteenth - 8, kBass, fifth, h(94, 4));
      if (sec.bar == kB) {
        t.note(b0 + 12 * kSixteenth, 4 * kSixteenth - 8, kBass, root + 4 - (c.tones[1] == 3 ? 1 : 0), h(86, 4));
      } else {
        t.note(b0 + 12 * kSixteenth, 2 * kSixteenth - 8, kBass, root + 12, h(80, 4));
        t.note(b0 + 14 * kSixteenth, 2 * kSixteenth - 8, kBass, approach, h(88, 4));
      }
    }
  }
  return t;
}

// General MIDI percussion keys.
enum Drum {
  kKick = 36, kRim = 37, kSnare = 38, kClap = 39, kTomLow = 45, kTomMid = 47, kTomHigh = 50,
  kHatClosed = 42, kHatOpen = 46, kCrash = 49, kRide = 51, kTambourine = 54, kCowbell = 56,
  kBongoHigh = 60, kBongoLow = 61, kCongaMute = 62, kCongaOpen = 63, kCongaLow = 64,
  kTimbaleHigh = 65, kTimbaleLow = 66, kMaracas = 70, kClaves = 75
};

Track drums() {
  Track t;
  Humanizer h;
  setup(t, kDrums, 0, 100, 64, 40, 0, "Drums");
  auto hit = [&](int bar, std::uint32_t sixteenth, int key, int vel) {
    t.note(barTick(bar) + sixteenth * kSixteenth, kSixteenth, kDrums, key, h(vel, 6));
  };
  auto congas = [&](int bar) {
    // Tumbao: slap on two, open tones on the "and" of three and on four.
    hit(bar, 0, kCongaLow, 70);
    hit(bar, 4, kCongaMute, 78);
    hit(bar, 6, kCongaMute, 60);
    hit(bar, 10, kCongaOpen, 84);
    hit(bar, 12, kCongaMute, 74);
    hit(bar, 14, kCongaOpen, 86);
    hit(bar, 15, kCongaOpen, 70);
  };
  auto shaker = [&](int bar, int vel) {
    for (std::uint32_t s = 0; s < 16; ++s) hit(bar, s, kMaracas, s % 4 == 2 ? vel + 12 : vel);
  };
  auto fill = [&](int bar) {
    // Beats three and four: timbales down into the toms.
    const int keys[] = {kTimbaleHigh, kTimbaleHigh, kTimbaleLow, kTimbaleLow,
                        kTomHigh,     kTomHigh,     kTomMid,     kTomLow};
    for (std::uint32_t s = 0; s < 8; ++s) hit(bar, 8 + s, keys[s], 80 + int(s) * 4);
  };
  auto groove = [&](int bar, bool rich) {
    for (std::uint32_t b = 0; b < 4; ++b) hit(bar, 4 * b, kKick, b == 0 ? 104 : 92);
    hit(bar, 4, kRim, 84);
    hit(bar, 12, kSnare, 90);
    for (std::uint32_t s = 2; s < 16; s += 4) hit(bar, s, kHatClosed, 70);
    hit(bar, 14, kHatOpen, 64);
    congas(bar);
    shaker(bar, 44);
    if (rich) {
      for (std::uint32_t b = 0; b < 4; ++b) hit(bar, 4 * b, kCowbell, b == 0 ? 80 : 64);
      hit(bar, 6, kTambourine, 66);
      hit(bar, 14, kTambourine, 66);
    }
  };
  for (int bar = 0; bar < kEnd; ++bar) {
    const bool sectionEnd = bar + 1 == kA1 || bar + 1 == kB || bar + 1 == kA2 || bar + 1 == kBridge ||
                            bar + 1 == kA3 || bar + 1 == kOutro || bar + 2 == kEnd;
    const bool sectionStart = bar == kA1 || bar == kB || bar == kA2 || bar == kBridge ||
                              bar == kA3 || bar == kOutro;
    if (sectionStart) hit(bar, 0, kCrash, 100);
    if (bar == kEnd - 1) {
      hit(bar, 0, kCrash, 110);
      hit(bar, 0, kKick, 110);
      hit(bar, 0, kCongaLow, 90);
      continue;
    }
    if (bar < kA1) {
      // The intro builds: shaker and congas, then claves and kick.
      shaker(bar, 40 + 4 * bar);
      congas(bar);
      if (bar >= 2) {
        for (std::uint32_t s : {0u, 6u, 12u}) hit(bar, s, kClaves, 80);
        hit(bar, 0, kKick, 90);
        hit(bar, 8, kKick, 84);
      }
    } else if (bar >= kB && bar < kA2) {
      // B: lighter, in son clave with bongos.
      const bool three = (bar - kB) % 2 == 0;
      if (three) {
        for (std::uint32_t s : {0u, 6u, 12u}) hit(bar, s, kClaves, 82);
      } else {
        for (std::uint32_t s : {4u, 8u}) hit(bar, s, kClaves, 82);
      }
      hit(bar, 0, kKick, 96);
      hit(bar, 8, kKick, 86);
      hit(bar, 12, kRim, 70);
      for (std::uint32_t s = 0; s < 16; s += 2) hit(bar, s, (s / 2) % 2 ? kBongoLow : kBongoHigh, s % 4 ? 60 : 76);
      shaker(bar, 38);
    } else if (bar >= kBridge && bar < kA3) {
      // Bridge: half time on the ride.
      hit(bar, 0, kKick, 100);
      hit(bar, 10, kKick, 80);
      hit(bar, 8, kSnare, 92);
      for (std::uint32_t s = 0; s < 16; s += 2) hit(bar, s, kRide, s % 4 ? 56 : 72);
      congas(bar);
      if ((bar - kBridge) % 4 == 3) hit(bar, 12, kClap, 90);
    } else {
      groove(bar, bar >= kA2);
    }
    if (sectionEnd) fill(bar);
  }
  return t;
}

}  // namespace

MusicMarks musicMarks() {
  return {barTick(kLoopStart), barTick(kLoopEnd), barTick(kCadence), barTick(kEnd)};
}

std::vector<std::uint8_t> midi() {
  const std::vector<Section> form = sections();
  const std::uint32_t end = barTick(kEnd);
  const Track tracks[] = {conductor(), steelDrums(form), marimba(form), guitar(form),
                          strings(form),  bass(form),       drums()};
  std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
  Track::appendU32(out, 6);
  out.insert(out.end(), {0, 1, 0, 7, static_cast<std::uint8_t>(kBeat >> 8), static_cast<std::uint8_t>(kBeat)});
  for (const Track& t : tracks) {
    const std::vector<std::uint8_t> c = t.chunk(end);
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

}  // namespace zarn::audio
