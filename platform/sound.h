// The sound seams: the simple sound service and the media command interface.
#pragma once

#include <string>

namespace zarn {

// Plays one effect at a time from memory, asynchronously. Starting an effect
// cuts off the one playing; an effect that cannot be played stays silent (no
// default sound is ever played instead). Results are not reported.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Plays RESOURCE_ID_<id>; looped until another effect starts or stop().
  virtual void play(int id, bool loop = false) = 0;
  // The stop request: silences whatever effect plays.
  virtual void stop() = 0;
};

// Media command strings ("open <path> type sequencer alias belvane1",
// "play belvane1 ", "close belvane1"). Returns 0 when the command was carried
// out, non-zero otherwise; callers ignore the result.
class MediaCommands {
 public:
  virtual ~MediaCommands() = default;
  virtual int send(const std::string& command) = 0;
  // The music will be opened soon: a service that needs time to get ready
  // for it (a soundfont to load) starts now, without waiting. Optional.
  virtual void prepare() {}
};

}  // namespace zarn
