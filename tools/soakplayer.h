// The random player of zarnsoak as a library: one seeded run on the real
// machine window (virtual clock, offscreen), checked after every step.
#pragma once

#include <QString>
#include <cstdint>
#include <cstdio>
#include <string>

namespace soak {

// Known pay faults the player can plant into the machine it plays, to show
// that its checks find them. Each is planted at the moment the machine's own
// code would make the mistake, through the machine's state or its draws.
enum class Fault {
  none,
  grandfrommajor,  // jackpot time pays the grand prize from the major meter
  meterkept,       // a jackpot meter that paid does not drop to its floor
  nomultiplier,    // free-spin wins are paid without the wheel's multiplier
};

// The command-line name of a fault ("grand-from-major", ...), and back;
// faultnamed returns false for a name it does not know.
const char* faultname(Fault f);
bool faultnamed(const std::string& name, Fault& f);

// How often feature-rich play calls a feature up: one press of spin in
// kCallJackpotTime opens jackpot time, one board cell in kCallMeterCell is a
// meter prize's, and one paid spin in kCallScatters stops three to five of its
// reels on the scatter.
constexpr int kCallJackpotTime = 16, kCallMeterCell = 2, kCallScatters = 10;

struct Options {
  long long games = 1000;
  std::uint64_t seed = 0;
  // Feature-rich play: the draws that decide jackpot time, its board cell and
  // the reels are now and then replaced with values that call a feature up
  // (jackpot time, a meter prize, three to five scatters). The machine's own
  // rules still decide what those values mean. Off, every draw is the
  // generator's, and a seed plays exactly as it always has.
  bool featurerich = false;
  Fault fault = Fault::none;
};

// What one run did.
struct Result {
  bool failed = false;   // a difference was found
  std::string what;      // the first difference
  long long games = 0, features = 0, freespins = 0, jackpottimes = 0, meterjackpots = 0, gambles = 0, gamblebets = 0,
            reloads = 0, switches = 0, optionvisits = 0, inserts = 0, autoplays = 0, events = 0;
  double playedseconds = 0;  // on the virtual clock
  double seconds = 0;        // of real time
};

// Where to make the temporary folder for a run's settings files (a template
// for QTemporaryDir): in memory where there is a place for it, since the
// files are saved after every settled spin.
QString foldertemplate();

// Plays o.games paid games, or until the first difference, with the settings
// files in folder. Needs a QApplication. A difference is written to out (with
// the game and the time it was found) unless out is null.
Result play(const Options& o, const QString& folder, std::FILE* out);

}  // namespace soak
