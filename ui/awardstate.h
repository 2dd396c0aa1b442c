// State of the free-spins award and the multiplier stage, kept on the window.
#pragma once

#include <cstdint>

namespace zarn {

struct AwardState {
  std::int16_t scatterticks = 0;
  std::int16_t rejectcount = 0;
  std::int16_t spinssteps = 0;
  std::int16_t spinslamp = 0;
  std::int16_t multipliersteps = 0;
  std::int16_t multiplierlamp = 0;
  std::int16_t reminderticks = 0;
  int spinsblink = 0;
  std::int16_t acceptticks = 0;
  std::int16_t multiplierblink = 0;
  std::int16_t multiplierticks = 0;
  // The offer display is up: Accept and Reject answer it, once.
  bool offer = false;
  // The last balloon flight: frames painted and times the banner came on.
  int flightframes = 0;
  int flightbanners = 0;
};

}  // namespace zarn
