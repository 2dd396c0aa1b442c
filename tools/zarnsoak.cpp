// zarnsoak: a seeded random player on the real machine window (offscreen,
// virtual clock) that checks every settled event against its own books and
// pay rules; the first difference ends the run with exit status 1. The player
// itself is in soakplayer.cpp.
#include <QApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <random>
#include <string>

#include "soakplayer.h"

namespace {

// Exit statuses other than 0 and 1, matching the help text: 2 for a bad command line or no
// temporary folder, 3 when stdout could not be written.
constexpr int kUsageError = 2;
constexpr int kWriteError = 3;

// The three %d slots take the feature-rich call rates from soak, so the printed rates follow those
// constants rather than fixed text.
void help(std::FILE* out) {
  std::fprintf(out,
               "Usage: zarnsoak [OPTION]...\n"
               "A seeded random player on the machine window, offscreen and on a virtual clock.\n"
               "It spins by button, space bar and autoplay, changes bet and lines, inserts\n"
               "credit, gambles, takes wins, answers the free-spins offer, uses the options\n"
               "window and now and then starts the window again from its files. After every\n"
               "step it checks credit, wins, statistics, jackpot meters, each jackpot payment\n"
               "and the saved record against its own books and pay rules; the first difference\n"
               "is printed and ends the run.\n"
               "\n"
               "  -g, --games=N        paid games to play (default 1000)\n"
               "  -s, --seed=S         seed of the draws and of the player (default: a random seed,\n"
               "                       printed first)\n"
               "  -f, --feature-rich   call the features up more often (see below)\n"
               "  -p, --plant=FAULT    plant a known pay fault into the machine, to show that the\n"
               "                       checks find it:\n"
               "                         grand-from-major  jackpot time pays the grand prize from\n"
               "                                           the major meter\n"
               "                         meter-kept        a jackpot meter that paid its prize does\n"
               "                                           not drop to its floor\n"
               "                         no-multiplier     free-spin wins are paid without the\n"
               "                                           wheel's multiplier\n"
               "  -j, --json           print the summary as one line of JSON\n"
               "  -h, --help           print this help and exit\n"
               "\n"
               "Feature-rich play changes only draws, before the machine sees them, and leaves\n"
               "the machine's rules to decide what they mean: one press of spin in %d draws\n"
               "the 1 that opens jackpot time (otherwise 1 in 110); one board cell in %d drawn\n"
               "is the grand, major or minor prize's (otherwise 4 cells of 16); one paid spin in\n"
               "%d stops three to five reels where they show the scatter, which may pay and\n"
               "start free spins. The wheel's balls, the payout test, the gamble's cards and\n"
               "the player's choices are left as they are. Without it every draw is the\n"
               "generator's, and a seed plays as it always has.\n"
               "\n"
               "Exit status: 0 no difference found, 1 a difference found, 2 a wrong command\n"
               "line or no temporary folder, 3 the output could not be written.\n",
               soak::kCallJackpotTime, soak::kCallMeterCell, soak::kCallScatters);
}

// Returns kUsageError so each caller can return the result straight from main; a null message
// prints only the hint line.
int usage(const char* what) {
  if (what) std::fprintf(stderr, "zarnsoak: %s\n", what);
  std::fprintf(stderr, "Try 'zarnsoak --help' for more information.\n");
  return kUsageError;
}

// A whole number of decimal digits only, within unsigned 64 bits.
bool number(const char* text, unsigned long long& value) {
  // The leading-digit test rejects empty text, leading spaces and signs, which strtoull would
  // otherwise accept (it would wrap "-1" to the largest value); ERANGE catches overflow and the
  // end check rejects trailing text, so "12x" and " 5" both fail.
  if (!text || *text < '0' || *text > '9') return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && end && *end == '\0';
}

// Everything written to stdout has reached it.
int written(int status) {
  // Flushing surfaces buffered write errors that printf alone would miss; when errno is unset, EIO
  // stands in so the message still names a reason, and otherwise the given status passes through
  // unchanged.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "zarnsoak: cannot write the output: %s\n", std::strerror(errno ? errno : EIO));
    return kWriteError;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  soak::Options o;
  bool seeded = false, json = false;
  static const option longopts[] = {
      {"games", required_argument, nullptr, 'g'}, {"seed", required_argument, nullptr, 's'},
      {"feature-rich", no_argument, nullptr, 'f'}, {"plant", required_argument, nullptr, 'p'},
      {"json", no_argument, nullptr, 'j'},        {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  // Holds each option letter already given, so a repeat in any spelling, e.g. "-g 5 --games=6", is
  // refused instead of the later value silently winning.
  std::string seen;
  int c = 0;
  while ((c = getopt_long(argc, argv, "g:s:fp:jh", longopts, nullptr)) != -1) {
    // getopt_long has already printed its own complaint for an unknown option or a missing
    // argument, so only the hint is added here.
    if (c == '?' || c == ':') return usage(nullptr);
    // The repeated letter is mapped back through longopts to its long name for the message.
    if (seen.find(static_cast<char>(c)) != std::string::npos) {
      for (const option& l : longopts)
        if (l.val == c) return usage(("option '--" + std::string(l.name) + "' given more than once").c_str());
    }
    seen += static_cast<char>(c);
    unsigned long long v = 0;
    switch (c) {
      case 'g':
        // Zero games and counts above 10^12 are refused; the bound also keeps the cast to long
        // long in range.
        if (!number(optarg, v) || v == 0 || v > 1000000000000ULL)
          return usage(("--games takes a number of games, 1 or more, not '" + std::string(optarg) + "'").c_str());
        o.games = static_cast<long long>(v);
        break;
      case 's':
        if (!number(optarg, v)) return usage(("--seed takes a whole number, not '" + std::string(optarg) + "'").c_str());
        // Any 64-bit value is accepted, 0 included; seeded stops a random seed from replacing it.
        o.seed = v;
        seeded = true;
        break;
      case 'f': o.featurerich = true; break;
      case 'p':
        // faultnamed sets o.fault when the name is known; the message also lists "none" as a valid
        // name.
        if (!soak::faultnamed(optarg, o.fault))
          return usage(("no fault named '" + std::string(optarg) +
                        "' (grand-from-major, meter-kept, no-multiplier or none)")
                           .c_str());
        break;
      case 'j': json = true; break;
      // Help goes through written, so a failed write of the help text still exits with 3 rather
      // than 0.
      case 'h': help(stdout); return written(0);
      default: return usage(nullptr);
    }
  }
  // Positional arguments are refused once all options are read.
  if (optind < argc) return usage(("unexpected argument '" + std::string(argv[optind]) + "'").c_str());
  // The random seed is printed below, so any run can be repeated with --seed.
  if (!seeded) o.seed = std::random_device{}();

  // Set before QApplication is built so Qt picks the offscreen platform; the 1 overrides any value
  // already in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // QTemporaryDir removes the folder and its files by default when folder leaves scope at the end
  // of main.
  QTemporaryDir folder(soak::foldertemplate());
  if (!folder.isValid()) {
    std::fprintf(stderr, "zarnsoak: cannot make a temporary folder\n");
    return kUsageError;
  }
  // The seed goes out before play starts, so it is on record even if the run fails or is cut
  // short.
  std::printf("seed %llu\n", static_cast<unsigned long long>(o.seed));
  // Printed only when a mode is set; the ", " appears only when both are, e.g. "feature-rich play,
  // planted fault meter-kept".
  if (o.featurerich || o.fault != soak::Fault::none)
    std::printf("%s%s%s\n", o.featurerich ? "feature-rich play" : "",
                o.featurerich && o.fault != soak::Fault::none ? ", " : "",
                o.fault != soak::Fault::none ? (std::string("planted fault ") + soak::faultname(o.fault)).c_str() : "");
  // play prints its own report of a difference to stdout; a failed run exits 1 and prints no
  // summary.
  const soak::Result r = soak::play(o, folder.path(), stdout);
  if (r.failed) return written(1);
  if (json) {
    std::printf(
        "{\"seed\": %llu, \"games\": %lld, \"features\": %lld, \"freespins\": %lld, \"jackpottimes\": %lld, "
        "\"gambles\": %lld, \"gamblebets\": %lld, \"reloads\": %lld, \"slotswitches\": %lld, \"optionvisits\": %lld, "
        "\"inserts\": %lld, \"autoplays\": %lld, \"events\": %lld, \"playedseconds\": %.0f, \"seconds\": %.1f%s}\n",
        static_cast<unsigned long long>(o.seed), r.games, r.features, r.freespins, r.jackpottimes, r.gambles,
        r.gamblebets, r.reloads, r.switches, r.optionvisits, r.inserts, r.autoplays, r.events, r.playedseconds,
        r.seconds,
        o.featurerich ? (", \"featurerich\": true, \"meterjackpots\": " + std::to_string(r.meterjackpots)).c_str() : "");
  } else {
    std::printf(
        "games %lld, features %lld (free spins %lld), jackpot times %lld, gambles %lld (bets %lld), reloads %lld, "
        "slot switches %lld, options visits %lld, inserts %lld, autoplay runs %lld\n"
        "%lld settled events checked, %.0f s of play in %.1f s\n",
        r.games, r.features, r.freespins, r.jackpottimes, r.gambles, r.gamblebets, r.reloads, r.switches,
        r.optionvisits, r.inserts, r.autoplays, r.events, r.playedseconds, r.seconds);
  }
  // Status 0 only if the whole summary reached stdout.
  return written(0);
}
