// The machine's sound effects and its music piece, made by code.
//
// Each effect is a complete RIFF/WAVE image (PCM, mono) with the sample rate,
// bit depth and length of its resource; the music is a standard MIDI file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarn::audio {

// The 27 effect resource numbers, in load order (103, 104, 105, 112, ... 147).
const std::vector<int>& effectIds();

// The WAVE image of RESOURCE_ID_<id>; empty for an unknown id.
std::vector<std::uint8_t> wave(int id);

// The free-spin music: format 1, 7 tracks, 192 ticks a quarter note, about 176 s.
std::vector<std::uint8_t> midi();

// Points of the music, in ticks, each at a bar line and named by a marker
// ("loopStart", "loopEnd", "cadence") in the first track. Playing from
// loopEnd on at loopStart again repeats the middle of the piece seamlessly for
// as long as wanted; playing from cadence on, from any bar line, ends the piece
// in about 5 s. end is the last tick.
struct MusicMarks {
  std::uint32_t loopStart;
  std::uint32_t loopEnd;
  std::uint32_t cadence;
  std::uint32_t end;
};
MusicMarks musicMarks();

// Writes RESOURCE_ID_<id>.wav for every effect and belvane1.midi into dir.
// Returns the number of files written.
int writeAll(const std::string& dir);

}  // namespace zarn::audio
