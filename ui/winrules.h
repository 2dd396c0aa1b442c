// Rules of the win presentation, free of any window: the win counter's
// roll-up and the win-line display's choice of line, blink and boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "slotmachine.h"

namespace zarn {

// The roll-up step that follows a count of rollcount.
std::int16_t rollstep(std::int32_t rollcount);

// One roll-up tick in normal play: returns the amount the meter shows and
// whether the roll-up is complete (then rollcount is back to 0).
struct RollTick {
  std::int32_t shown;
  bool done;
};
RollTick rolltick(MachineState& s);

// What the meter shows tick by tick for a win (countstep starts at 1).
std::vector<std::int32_t> rollupsequence(std::int32_t win, bool roll);

// The win-line display's cadence: a tick every 100 ms followed by a 150 ms
// pause, as one 250 ms interval.
constexpr int kLineTickMs = 100 + 150;

struct BoxChange {
  int box;  // 1..15
  bool visible;
};

struct LineStep {
  bool stop = false;  // nothing won: the display stops
  int line = 0;
  bool lineon = false;
  bool markervisible = false;
  std::vector<BoxChange> boxes;
};

// The win-line display state kept on the window.
struct LineDisplay {
  std::int16_t showline = 0;
  std::int16_t lineticks = 0;
  std::int16_t lineblink = 0;
  LineStep tick(const MachineState& s);
};

}  // namespace zarn

namespace zarn {

// How a payline is drawn: its colour (0xRRGGBB) and one to six segments in
// window twips.
struct Seg {
  int x1, y1, x2, y2;
};
struct LineGeometry {
  std::uint32_t colour;
  std::vector<Seg> segs;
};
// linegeometry[1..25]
extern const std::vector<LineGeometry> linegeometry;
// The own segment of the right-hand marker of line 1.
constexpr Seg kMarker26Segment = {870, 3825, 11165, 3825};
constexpr std::uint32_t kMarker26Colour = 0x00FFFF;

}  // namespace zarn
