// The reel animation as pure frames: where every reel picture stands in each
// frame of a spin, and when each reel comes to rest.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "slotmachine.h"

namespace zarn {

struct ReelSpeed {
  int step;    // twips per frame
  int delay;   // ms after each frame
  int passes;  // passes per reel for reels 2..5
};

// Parameters for a reelspeed of 1, 2, 4, 8 or 10; any other value is mapped to
// the nearest of those (below 1 to 1, above 10 to 10).
ReelSpeed reelspeedparams(int reelspeed);

struct ReelFrame {
  // Picture top (twips) of reels 1..5; only reels whose bit (1 << r) is in
  // `set` move in this frame, the others stay where they are.
  std::array<std::int32_t, kReels + 1> top{};
  std::uint8_t set = 0;
  // What the eye sees of each reel in `set`: its strip at `seen`, smeared
  // along its length over `smear` twips (0: sharp). A running reel passes
  // whole symbols a frame, too fast to follow: it is seen as its pass
  // smeared, standing still (the same at every frame, so nothing flickers).
  // A settling reel is smeared over the way it has left to go, and comes
  // sharp as it comes to rest.
  std::array<std::int32_t, kReels + 1> seen{};
  std::array<std::int32_t, kReels + 1> smear{};
  // A reel (1..5) whose phase ended just before this frame: its stop sound
  // plays before the frame is shown. 0 for none.
  std::int8_t stopped = 0;
};

struct ReelAnimation {
  std::vector<ReelFrame> frames;
  int delay = 0;  // ms after every frame
  // The reel stop of reel 5 that comes after the last phase, before the settle.
  // (It is recorded on the first settle frame's `stopped`.)
};

// Frames that bring the reels from their motion to rest at reeltop[1..5].
ReelAnimation animationframes(int reelspeed, const Reels32& reeltop);

// Sounds when reel r comes to rest (main game only): the reel stop and, with a
// scatter in view on that reel, its scatter sound (reels 4 and 5 only once two
// scatters are in view). Ungated by the sound preference.
std::vector<int> reelstopsounds(const MachineState& s, int reel);

}  // namespace zarn
