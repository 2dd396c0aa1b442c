// zarnsim: the machine's par sheet, measured runs of the machine, and the
// merge of runs split across machines. See kHelp below and zarnsim(6).
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <getopt.h>

#include "parsheet.h"

namespace {

// fail prints this after each command-line error, and every help text starts with it.
constexpr const char* kUsage =
    "usage: zarnsim exact [--lines L --bet B [--machinepay M] [--meters G,M,m]] [--json]\n"
    "       zarnsim play --spins N [--seed S] [--lines L] [--bet B] [--machinepay M] [--threads T]\n"
    "                    [--chunk C] [--chunks A:B] [--partial FILE] [--no-stir] [--no-kernel] [--json]\n"
    "       zarnsim merge [--json] FILE...\n"
    "       zarnsim [MODE] --help | --version";

// Shown only by --help without a mode, between the usage and the help of all three modes.
constexpr const char* kAbout =
    "The return to player of the zarn slot machine: exact sums over every reel stop, or\n"
    "measured by playing the whole machine, on one computer or split across many. See zarnsim(6).\n";

// One line per option, by mode.
constexpr const char* kExactHelp =
    "exact: the base game of every line setting, and the whole return of one bet\n"
    "  --lines L         lines played: 1, 5, 10, 15 or 25 (with --bet: the whole return)\n"
    "  --bet B           coins a line: 1, 2, 3, 5, 10 or 20 (with --lines)\n"
    "  --machinepay M    payout setting 1 to 5 (default: all five)\n"
    "  --meters G,M,m    grand, major and minor jackpot meters in coins, for the next jackpot time\n"
    "  --json            print the figures as JSON\n";
constexpr const char* kPlayHelp =
    "play: plays the whole machine without a window and measures its return\n"
    "  --spins N         paid spins in the run (required)\n"
    "  --seed S          seed of the generator (default 1)\n"
    "  --lines L         lines played: 1, 5, 10, 15 or 25 (default 25)\n"
    "  --bet B           coins a line: 1, 2, 3, 5, 10 or 20 (default 1)\n"
    "  --machinepay M    payout setting 1 to 5 (default 1)\n"
    "  --threads T       threads to play on (default: one per processor)\n"
    "  --chunk C         paid spins per chunk, each with its own stream (default 16777216)\n"
    "  --chunks A:B      play only chunks A to B-1 of the run (for a run split across machines)\n"
    "  --partial FILE    also write the sums of the chunks played to FILE, for merge\n"
    "  --no-stir         do not mix the clock into the generator: a seed then always plays alike\n"
    "  --no-kernel       play the base game on the machine's own evaluation, not on its tables\n"
    "  --json            print the figures as JSON\n";
constexpr const char* kMergeHelp =
    "merge: the figures of a whole run from the partial results of its chunk ranges\n"
    "  FILE...           partial results written by play --partial; together every chunk once\n"
    "  --json            print the figures as JSON\n";
// Appended to every help text, with or without a mode.
constexpr const char* kCommonHelp =
    "every mode:\n"
    "  -h, --help        print this help and exit (after a mode: that mode's options)\n"
    "  -v, --version     print the version and exit\n";

// Ends the program: standard output must have been written in full.
[[noreturn]] void finish(int status) {
  // A failed flush or a stream error turns even status 0 into 1, so a closed pipe or a full disk
  // is not reported as success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "zarnsim: cannot write the output: %s\n", std::strerror(errno));
    std::exit(1);
  }
  std::exit(status);
}

// Command-line mistakes exit with status 2 and repeat the usage; problems with a run's data go
// through refuse instead.
[[noreturn]] void fail(const std::string& msg) {
  std::fprintf(stderr, "zarnsim: %s\n%s\n", msg.c_str(), kUsage);
  std::exit(2);
}

// A run's data that cannot be used (a partial result, a file): status 1.
[[noreturn]] void refuse(const std::string& msg) {
  // Unlike fail, prints no usage, since the command line itself was well formed.
  std::fprintf(stderr, "zarnsim: %s\n", msg.c_str());
  std::exit(1);
}

// Parses a decimal option value or exits through fail. A missing value, text with no digits or
// with trailing characters, an overflow of long long, and values outside lo..hi are all refused:
// "12x" and "" fail, while "12" with lo 1 and hi 25 returns 12.
long long number(const char* flag, const char* text, long long lo, long long hi) {
  if (!text) fail(std::string(flag) + " needs a value");
  char* end = nullptr;
  // strtoll sets errno only on overflow, so it is cleared first to tell an overflow apart from an
  // earlier error.
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  // end == text catches an empty value or one with no digits; *end != '\0' catches anything after
  // the number.
  if (errno != 0 || end == text || *end != '\0') fail(std::string(flag) + ": not a whole number: " + text);
  if (v < lo || v > hi) fail(std::string(flag) + ": out of range " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

// "G,M,m" in coins.
zarn::sim::Meters meters(const char* text) {
  if (!text) fail("--meters needs a value");
  const std::string t = text;
  // a is the first comma and b the second. When there is no first comma, b stays npos, so the
  // check below refuses a value with one comma or none, and also one with a third comma; for
  // "100,50,10" a is 3 and b is 6.
  const auto a = t.find(','), b = a == std::string::npos ? a : t.find(',', a + 1);
  if (b == std::string::npos || t.find(',', b + 1) != std::string::npos) fail("--meters: three values G,M,m");
  // With a = 3 and b = 6, M is substr(4, 2), which is "50". An empty part, as in "1,,2", is then
  // refused by number.
  const std::string g = t.substr(0, a), M = t.substr(a + 1, b - a - 1), m = t.substr(b + 1);
  zarn::sim::Meters r;
  // Each meter must fit a 32-bit int but is carried as a double.
  r.grand = static_cast<double>(number("--meters", g.c_str(), 0, INT32_MAX));
  r.major = static_cast<double>(number("--meters", M.c_str(), 0, INT32_MAX));
  r.minor = static_cast<double>(number("--meters", m.c_str(), 0, INT32_MAX));
  return r;
}

// What the computation took: CPU time of every thread, and wall time.
struct Cost {
  double cpu = 0, wall = 0;
};

// In JSON mode this prints only object members, without braces, so printexact can wrap them in one
// object together with the whole returns; in text mode it prints two tables.
void printtable(const std::vector<zarn::sim::ExactFigures>& figures, const Cost& cost, bool json) {
  if (json) {
    // 22 to the fifth power, 5153632, is the number of stop combinations of five reels with 22
    // stops each.
    std::printf("\"combinations\": %d, \"cpu_seconds\": %.3f, \"wall_seconds\": %.3f, \"lines\": {",
                22 * 22 * 22 * 22 * 22, cost.cpu, cost.wall);
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const auto& f = figures[i];
      std::printf("%s\"%d\": {\"rtp\": %.12f, \"hit_frequency\": %.12f, \"p_two_scatters\": %.12f, "
                  "\"p_free_spins\": %.12f, \"sd\": %.10f, \"error_bound\": %.3g, \"rtp_by_machinepay\": {",
                  i ? ", " : "", f.lines, f.rtp, f.hit_frequency, f.p_two_scatters, f.p_free_spins, f.sd,
                  f.error_bound);
      // rtp_by_machinepay and payout are indexed 1..5 by payout setting.
      for (int m = 1; m <= 5; ++m) std::printf("%s\"%d\": %.12f", m > 1 ? ", " : "", m, f.rtp_by_machinepay[m]);
      std::printf("}, \"by_machinepay\": {");
      for (int m = 1; m <= 5; ++m) {
        const auto& p = f.payout[m];
        std::printf("%s\"%d\": {\"rtp\": %.12f, \"hit_frequency\": %.12f, \"p_two_scatters\": %.12f, "
                    "\"p_free_spins\": %.12f, \"draws\": %.12f, \"rtp_model_without_carryover\": %.12f}",
                    m > 1 ? ", " : "", m, p.rtp, p.hit_frequency, p.p_two_scatters, p.p_free_spins, p.draws,
                    p.rtp_without_carryover);
      }
      std::printf("}}");
    }
    std::printf("}");
    return;
  }
  std::printf("Base game, all %d stop combinations, exact with the carry-over (%.3f s CPU, %.3f s wall)\n\n",
              22 * 22 * 22 * 22 * 22, cost.cpu, cost.wall);
  std::printf("%5s %9s %9s %9s %9s %8s %9s %9s %9s %9s %9s\n", "lines", "rtp", "hits", "2 scat", "3+ scat", "sd",
              "pay=1", "pay=2", "pay=3", "pay=4", "pay=5");
  for (const auto& f : figures) {
    std::printf("%5d %8.4f%% %8.4f%% %8.5f%% %8.5f%% %8.3f", f.lines, 100 * f.rtp, 100 * f.hit_frequency,
                100 * f.p_two_scatters, 100 * f.p_free_spins, f.sd);
    for (int m = 1; m <= 5; ++m) std::printf(" %8.4f%%", 100 * f.rtp_by_machinepay[m]);
    std::printf("\n");
  }
  // Setting 1 appears only in the first table; this second table covers settings 2..5.
  std::printf("\nPayout settings 2..5 per paid spin: hit frequency and free-spin chance of the outcome that stands,\n"
              "draws per paid spin, and the closed formula that ignores the carry-over (a model, for comparison)\n\n");
  std::printf("%5s %3s %9s %9s %9s %7s %10s\n", "lines", "pay", "rtp", "hits", "3+ scat", "draws", "model");
  for (const auto& f : figures)
    for (int m = 2; m <= 5; ++m) {
      const auto& p = f.payout[m];
      std::printf("%5d %3d %8.4f%% %8.4f%% %8.5f%% %7.4f %9.4f%%\n", f.lines, m, 100 * p.rtp, 100 * p.hit_frequency,
                  100 * p.p_free_spins, p.draws, 100 * p.rtp_without_carryover);
    }
}

void printwhole(const zarn::sim::WholeReturn& w, bool json) {
  if (json) {
    // Prints one JSON object per payout setting. The chance per press is the fixed 1/110, and the
    // given-meter members appear only when --meters was given.
    std::printf("{\"lines\": %d, \"bet\": %d, \"machinepay\": %d, \"total_bet\": %d, "
                "\"base_rtp\": %.12f, \"p_series\": %.12f, "
                "\"series\": {\"value\": %.10f, \"value_without_carryover\": %.10f, \"free_spins\": %.10f, "
                "\"retriggers\": %.10f, \"draws\": %.10f}, \"free_spins_rtp\": %.12f, "
                "\"jackpot_time\": {\"chance_per_press\": %.12f, \"longrun_meters\": [%.4f, %.4f, %.4f], "
                "\"prize\": %.10f, \"per_press\": %.10f, \"rtp\": %.12f",
                w.lines, w.bet, w.machinepay, w.totalbet, w.base_rtp, w.p_series, w.series_value,
                w.series_value_unblocked, w.series_free_spins, w.series_retriggers, w.series_draws, w.free_spins_rtp,
                1.0 / 110, w.longrun.grand, w.longrun.major, w.longrun.minor, w.jackpot_prize, w.jackpot_per_press,
                w.jackpot_rtp);
    if (w.meters_given)
      std::printf(", \"given_meters\": [%.0f, %.0f, %.0f], \"prize_given\": %.10f, \"per_press_given\": %.10f, "
                  "\"rtp_given\": %.12f",
                  w.given.grand, w.given.major, w.given.minor, w.jackpot_prize_given, w.jackpot_per_press_given,
                  w.jackpot_rtp_given);
    std::printf("}, \"total_rtp\": %.12f", w.total_rtp);
    if (w.meters_given) std::printf(", \"total_rtp_given_meters\": %.12f", w.total_rtp_given);
    std::printf(", \"error_bound\": %.3g}", w.error_bound);
    return;
  }
  std::printf("\nWhole return: %d lines x %d coins (total bet %d coins), payout setting %d; per paid spin\n\n",
              w.lines, w.bet, w.totalbet, w.machinepay);
  std::printf("  base game          %12.6f%%\n", 100 * w.base_rtp);
  // 1 / p_series is the mean number of paid spins from one series to the next.
  std::printf("  free spins         %12.6f%%   a series in %.1f paid spins\n", 100 * w.free_spins_rtp,
              1 / w.p_series);
  std::printf("  jackpot time       %12.6f%%   long-run meters\n", 100 * w.jackpot_rtp);
  std::printf("  total              %12.6f%%\n", 100 * w.total_rtp);
  if (w.meters_given)
    std::printf("  total, meters given %11.6f%%   (jackpot time %.6f%%)\n", 100 * w.total_rtp_given,
                100 * w.jackpot_rtp_given);
  std::printf("\nFree-spin series (exact): %.6f coins = %.6f total bets; %.6f free spins, %.6f awards inside,\n"
              "  %.4f draws; %.6f coins without the carry-over\n",
              w.series_value, w.series_value / w.totalbet, w.series_free_spins, w.series_retriggers, w.series_draws,
              w.series_value_unblocked);
  std::printf("Jackpot time (exact, 1 press in 110): long-run meters grand %.2f, major %.2f, minor %.2f coins;\n"
              "  prize %.6f coins a jackpot time, %.6f coins a press\n",
              w.longrun.grand, w.longrun.major, w.longrun.minor, w.jackpot_prize, w.jackpot_per_press);
  if (w.meters_given)
    std::printf("  meters given %.0f, %.0f, %.0f: prize %.6f coins a jackpot time, %.6f coins a press\n", w.given.grand,
                w.given.major, w.given.minor, w.jackpot_prize_given, w.jackpot_per_press_given);
  std::printf("Left out of the computation: at most %.2g of the return\n", w.error_bound);
}

// whole is true when --lines and --bet were given. A machinepay of 0 asks for all five settings,
// and m is null unless --meters was given.
void printexact(bool json, bool whole, int lines, int bet, int machinepay, const zarn::sim::Meters* m) {
  // Everything is worked out first, so that the cost printed is all of it.
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = zarn::sim::cpuseconds();
  // The base-game table is always computed, whether or not a whole return is asked for.
  const auto figures = zarn::sim::exact();
  std::vector<zarn::sim::WholeReturn> returns;
  if (whole) {
    // The payout settings' free-spin series are solved side by side.
    const int lo = machinepay ? machinepay : 1, hi = machinepay ? machinepay : 5;
    returns.resize(static_cast<std::size_t>(hi - lo + 1));
    // next hands out the settings one at a time. Each worker keeps taking the next setting until
    // it passes hi, and writes only that setting's own slot of returns, so the results need no
    // lock and stay in the order of the settings.
    std::atomic<int> next{lo};
    auto worker = [&] {
      for (int p; (p = next++) <= hi;) returns[static_cast<std::size_t>(p - lo)] = zarn::sim::wholereturn(lines, bet, p, m);
    };
    std::vector<std::thread> pool;
    // Starts at most hi - lo extra threads, always fewer than the processors reported, while the
    // calling thread works as well. Five settings on eight processors run on 4 + 1 threads; a
    // reported count of 0 or 1 leaves the calling thread to work alone.
    for (unsigned t = 1; t < std::thread::hardware_concurrency() && t <= static_cast<unsigned>(hi - lo); ++t)
      pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
  }
  const Cost cost{zarn::sim::cpuseconds() - c0,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()};
  // The JSON is assembled across calls: an opening brace here, then the table members, then an
  // optional whole_return array, then the closing brace.
  if (json) std::printf("{");
  printtable(figures, cost, json);
  if (whole) {
    if (json) std::printf(", \"whole_return\": [");
    for (std::size_t i = 0; i < returns.size(); ++i) {
      if (json && i > 0) std::printf(", ");
      printwhole(returns[i], json);
    }
    if (json) std::printf("]");
  }
  if (json) std::printf("}\n");
}

// Hours and minutes are truncated: 3725 s gives "1 h 02 min" and 125 s gives "2 min 05 s". Under a
// minute, the seconds are rounded, so 42.4 s gives "42 s".
std::string duration(double s) {
  char buf[64];
  if (s >= 3600) std::snprintf(buf, sizeof buf, "%d h %02d min", static_cast<int>(s / 3600), static_cast<int>(s / 60) % 60);
  else if (s >= 60) std::snprintf(buf, sizeof buf, "%d min %02d s", static_cast<int>(s / 60), static_cast<int>(s) % 60);
  else std::snprintf(buf, sizeof buf, "%.0f s", s);
  return buf;
}

zarn::sim::PlayFigures runplay(const zarn::sim::PlayConfig& cfg) {
  const auto t0 = std::chrono::steady_clock::now();
  const long long chunks = zarn::sim::chunkcount(cfg.spins, cfg.chunk);
  // A negative end_chunk means the run continues to its last chunk.
  const long long first = cfg.first_chunk, end = cfg.end_chunk < 0 ? chunks : cfg.end_chunk;
  // Counts the spins in the chunks played. With spins 100, chunk 30 and chunks 1:3 this is
  // min(100, 90) - 30 = 60; with the end at 4 the last chunk is short, giving min(100, 120) - 30 =
  // 70.
  const long long spins = std::min(cfg.spins, end * cfg.chunk) - first * cfg.chunk;
  // The callback gets the number of spins done so far and rewrites one progress line on standard
  // error with \r, which leaves standard output for the figures.
  const auto f = zarn::sim::play(cfg, [&](long long done) {
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double rate = secs > 0 ? static_cast<double>(done) / secs : 0;
    // Before any time has passed the rate is 0, and the time left shows as "?".
    const std::string left = rate > 0 ? duration(static_cast<double>(spins - done) / rate) : "?";
    std::fprintf(stderr, "\rzarnsim: %lld / %lld spins (%.0f%%), %.2f M/s, about %s left   ", done, spins,
                 100.0 * static_cast<double>(done) / static_cast<double>(spins), rate / 1e6, left.c_str());
  });
  // Runs shorter than half a second print no closing line. The %30s of spaces blanks whatever
  // remains of the longer progress line.
  if (f.seconds >= 0.5) std::fprintf(stderr, "\rzarnsim: %lld spins in %s%30s\n", f.spins, duration(f.seconds).c_str(), "");
  return f;
}

// The figures of a run, or of the chunks of it played. A merge prints those
// of the whole run exactly as one process playing it would; only the cost
// (seconds, CPU seconds, spins a second, threads) tells them apart.
void printplay(const zarn::sim::PlayConfig& cfg, const zarn::sim::PlayFigures& f, bool json) {
  const double cpu = f.sums.cpu_seconds;
  const long long chunks = zarn::sim::chunkcount(cfg.spins, cfg.chunk);
  // part is true when only some chunks were played, so a merge that covers every chunk prints like
  // one full run.
  const bool part = f.sums.first_chunk != 0 || f.sums.end_chunk != chunks;
  auto share = [&](const char* name, const zarn::sim::Share& s, bool comma) {
    std::printf("\"%s\": {\"rtp\": %.8f, \"ci95\": %.8f}%s", name, s.rtp, s.ci95, comma ? ", " : "");
  };
  if (json) {
    std::printf("{\"spins\": %lld, \"seed\": %" PRIu64 ", \"lines\": %d, \"bet\": %d, \"machinepay\": %d, "
                "\"stir\": %s, \"threads\": %d, \"chunks\": %lld, ",
                f.spins, cfg.seed, cfg.lines, cfg.bet, cfg.machinepay, cfg.stir ? "true" : "false", f.threads,
                f.chunks);
    // The run's size and chunk range are printed only for a partial run.
    if (part)
      std::printf("\"run_spins\": %lld, \"chunk\": %lld, \"chunk_range\": \"%lld:%lld\", ", cfg.spins, cfg.chunk,
                  f.sums.first_chunk, f.sums.end_chunk);
    std::printf("\"rtp\": %.8f, \"ci95\": %.8f, ", f.total.rtp, f.total.ci95);
    share("base", f.base, true);
    share("free_spins", f.free_spins_share, true);
    share("jackpot_time", f.jackpot, true);
    std::printf("\"series_value\": {\"mean\": %.6f, \"ci95\": %.6f}, ", f.series_value.rtp, f.series_value.ci95);
    std::printf("\"jackpot_prize\": {\"mean\": %.6f, \"ci95\": %.6f}, ", f.jackpot_prize.rtp, f.jackpot_prize.ci95);
    std::printf("\"hit_frequency\": %.8f, \"p_two_scatters\": %.8f, \"p_free_spins\": %.8f, \"sd\": %.6f, ",
                f.hit_frequency, f.p_two_scatters, f.p_free_spins, f.sd);
    std::printf("\"presses\": %lld, \"jackpot_times\": %lld, \"features\": %lld, \"awards\": %lld, "
                "\"free_spins_played\": %lld, \"draws\": %lld, ",
                f.presses, f.jackpot_times, f.features, f.awards, f.free_spins, f.draws);
    std::printf("\"wagered\": %lld, \"won\": %lld, \"seconds\": %.4f, \"cpu_seconds\": %.4f, "
                "\"spins_per_second\": %.0f}\n",
                f.wagered, f.base_win + f.free_win + f.jackpot_win, f.seconds, cpu, f.spins_per_second);
    return;
  }
  std::printf("%lld paid spins, %d lines x %d coins, payout setting %d, seed %" PRIu64 "%s\n", f.spins, cfg.lines,
              cfg.bet, cfg.machinepay, cfg.seed, cfg.stir ? "" : ", no stir");
  if (part)
    std::printf("chunks %lld:%lld of a run of %lld paid spins in %lld chunks of %lld\n", f.sums.first_chunk,
                f.sums.end_chunk, cfg.spins, chunks, cfg.chunk);
  std::printf("\n");
  auto row = [](const char* name, const zarn::sim::Share& s) {
    std::printf("  %-14s %9.4f%%  +/- %.4f%%\n", name, 100 * s.rtp, 100 * s.ci95);
  };
  std::printf("Return to player (95%% confidence):\n");
  row("total", f.total);
  row("base game", f.base);
  row("free spins", f.free_spins_share);
  row("jackpot time", f.jackpot);
  std::printf("\nhit frequency %.4f%%, two scatters %.4f%%, free spins %.4f%% (%lld series, %lld free spins)\n",
              100 * f.hit_frequency, 100 * f.p_two_scatters, 100 * f.p_free_spins, f.features, f.free_spins);
  std::printf("a series pays %.4f +/- %.4f coins; a jackpot time %.4f +/- %.4f coins\n", f.series_value.rtp,
              f.series_value.ci95, f.jackpot_prize.rtp, f.jackpot_prize.ci95);
  std::printf("jackpot times %lld in %lld presses\n", f.jackpot_times, f.presses);
  std::printf("%.0f paid spins per second (%.3f s wall, %.3f s CPU, %d threads, %lld chunks)\n",
              f.spins_per_second, f.seconds, cpu, f.threads, f.chunks);
}

// Written whole or not at all, so that a merge never reads half a file.
void writepartial(const std::string& path, const zarn::sim::Partial& p) {
  // The text goes to path.part first, and that file is renamed over path only after a complete
  // write and a clean close.
  const std::string text = zarn::sim::partialtext(p);
  const std::string tmp = path + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) refuse(path + ": " + std::strerror(errno));
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // errno is saved right after fwrite because fclose may change it.
  const int err = errno;
  if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    // A short write reports fwrite's errno; otherwise the error comes from fclose or rename. The
    // temporary file is removed before the exit with status 1.
    const std::string why = std::strerror(ok ? errno : err);
    std::remove(tmp.c_str());
    refuse(path + ": cannot write: " + why);
  }
}

zarn::sim::Partial readpartial(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) refuse(path + ": " + std::strerror(errno));
  std::ostringstream text;
  // The whole file is read into memory before parsing.
  text << in.rdbuf();
  if (in.bad()) refuse(path + ": cannot read");
  zarn::sim::Partial p;
  std::string error;
  // Parse errors carry the file's name, so a merge of many files says which one could not be used.
  if (!zarn::sim::parsepartial(text.str(), p, &error)) refuse(path + ": " + error);
  return p;
}

// Long-only options are numbered from 256, so they never equal a short option character such as
// 'h' or 'v', which getopt_long returns as itself.
enum Option {
  kLines = 256, kBet, kMachinepay, kMeters, kJson, kSpins, kSeed, kThreads, kChunk, kChunks, kPartial, kNoStir,
  kNoKernel, kHelpOpt = 'h', kVersionOpt = 'v'
};
// The all-zero entry ends the table, as getopt_long requires. optionname skips that entry through
// its null name.
const option kOptions[] = {
    {"lines", required_argument, nullptr, kLines},       {"bet", required_argument, nullptr, kBet},
    {"machinepay", required_argument, nullptr, kMachinepay}, {"meters", required_argument, nullptr, kMeters},
    {"json", no_argument, nullptr, kJson},               {"spins", required_argument, nullptr, kSpins},
    {"seed", required_argument, nullptr, kSeed},         {"threads", required_argument, nullptr, kThreads},
    {"chunk", required_argument, nullptr, kChunk},       {"chunks", required_argument, nullptr, kChunks},
    {"partial", required_argument, nullptr, kPartial},   {"no-stir", no_argument, nullptr, kNoStir},
    {"no-kernel", no_argument, nullptr, kNoKernel},      {"help", no_argument, nullptr, kHelpOpt},
    {"version", no_argument, nullptr, kVersionOpt},      {nullptr, 0, nullptr, 0}};

// Maps a getopt_long return value back to its long name for messages; a value not in the table
// gives "?".
std::string optionname(int id) {
  if (id == kHelpOpt) return "--help";
  if (id == kVersionOpt) return "--version";
  for (const option& o : kOptions)
    if (o.name && o.val == id) return std::string("--") + o.name;
  return "?";
}

// "A:B" with 0 <= A < B.
std::pair<long long, long long> chunkrange(const char* text) {
  // "2:5" plays chunks 2, 3 and 4; "5:5" and "5:2" hold no chunk and are refused.
  const std::string t = text;
  const auto colon = t.find(':');
  if (colon == std::string::npos) fail("--chunks: A:B, the first chunk and the one after the last");
  // A may start at 0 and B at 1. Whether B fits the run is checked in main, once --spins and
  // --chunk are known.
  const long long a = number("--chunks", t.substr(0, colon).c_str(), 0, zarn::sim::kMostSpins);
  const long long b = number("--chunks", t.substr(colon + 1).c_str(), 1, zarn::sim::kMostSpins);
  if (a >= b) fail("--chunks: " + t + " holds no chunk (A must be below B)");
  return {a, b};
}

}  // namespace

int main(int argc, char** argv) {
  zarn::sim::PlayConfig cfg;
  zarn::sim::Meters given;
  std::string partialpath;
  std::set<int> seen;
  bool json = false, help = false, version = false, chunksgiven = false;
  // opterr = 0 stops getopt_long from printing its own messages. The leading ':' in the short
  // options makes a missing value return ':' rather than '?', so both cases are reported below in
  // this program's own form.
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":hv", kOptions, nullptr)) != -1) {
    if (c == '?') {
      // argv[optind - 1] is the argument just read. A bad short option is shown as "-x", and a bad
      // long one by its name without any "=value", so "--foo=3" is reported as "--foo".
      const std::string arg = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      fail("unknown option: " + (optopt != 0 && arg.rfind("--", 0) != 0 ? std::string("-") + static_cast<char>(optopt)
                                                                          : arg.substr(0, arg.find('='))));
    }
    if (c == ':') {
      const std::string arg = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      fail(arg.substr(0, arg.find('=')) + " needs a value");
    }
    // Each option may be given only once. seen is also used later to check every option against
    // the mode and to tell whether --spins was given.
    if (!seen.insert(c).second) fail(optionname(c) + " given twice");
    switch (c) {
      case kHelpOpt: help = true; break;
      case kVersionOpt: version = true; break;
      case kJson: json = true; break;
      case kNoStir: cfg.stir = false; break;
      case kNoKernel: cfg.kernel = false; break;
      case kSpins: cfg.spins = number("--spins", optarg, 1, zarn::sim::kMostSpins); break;
      // The seed is an unsigned 64-bit value, but it is accepted only up to INT64_MAX, the limit
      // that number can check.
      case kSeed: cfg.seed = static_cast<std::uint64_t>(number("--seed", optarg, 0, INT64_MAX)); break;
      case kThreads: cfg.threads = static_cast<int>(number("--threads", optarg, 1, 256)); break;
      case kChunk: cfg.chunk = number("--chunk", optarg, 1, zarn::sim::kMostSpins); break;
      case kChunks: {
        const auto [a, b] = chunkrange(optarg);
        cfg.first_chunk = a;
        cfg.end_chunk = b;
        chunksgiven = true;
        break;
      }
      case kPartial:
        if (*optarg == '\0') fail("--partial needs a file name");
        partialpath = optarg;
        break;
      // Parsed here for any mode; the per-mode check below refuses --meters outside exact.
      case kMeters: given = meters(optarg); break;
      case kLines:
        cfg.lines = static_cast<int>(number("--lines", optarg, 1, 25));
        // number first limits the value to 1..25, and then only the five line settings pass.
        if (cfg.lines != 1 && cfg.lines != 5 && cfg.lines != 10 && cfg.lines != 15 && cfg.lines != 25)
          fail("--lines must be 1, 5, 10, 15 or 25");
        break;
      case kBet:
        cfg.bet = static_cast<int>(number("--bet", optarg, 1, 20));
        if (cfg.bet != 1 && cfg.bet != 2 && cfg.bet != 3 && cfg.bet != 5 && cfg.bet != 10 && cfg.bet != 20)
          fail("--bet must be 1, 2, 3, 5, 10 or 20");
        break;
      case kMachinepay: cfg.machinepay = static_cast<int>(number("--machinepay", optarg, 1, 5)); break;
      default: fail("unknown option");
    }
  }
  // The operands are what getopt_long leaves from optind on; the first one is the mode.
  std::vector<std::string> operands(argv + optind, argv + argc);
  const std::string mode = operands.empty() ? "" : operands.front();
  // The mode is checked before --help and --version, so an unknown mode fails even when they are
  // given.
  if (!mode.empty() && mode != "exact" && mode != "play" && mode != "merge")
    fail("unknown mode: " + mode + " (exact, play or merge)");
  // --help takes precedence over --version. With a mode, it prints only that mode's options.
  if (help) {
    if (mode == "exact") std::printf("%s\n\n%s\n%s", kUsage, kExactHelp, kCommonHelp);
    else if (mode == "play") std::printf("%s\n\n%s\n%s", kUsage, kPlayHelp, kCommonHelp);
    else if (mode == "merge") std::printf("%s\n\n%s\n%s", kUsage, kMergeHelp, kCommonHelp);
    else std::printf("%s\n\n%s\n%s\n%s\n%s\n%s", kUsage, kAbout, kExactHelp, kPlayHelp, kMergeHelp, kCommonHelp);
    finish(0);
  }
  if (version) {
    std::printf("zarnsim %s\n", ZARN_VERSION);
    finish(0);
  }
  // Only --help and --version work without a mode.
  if (mode.empty()) fail("no mode given");
  // The options of each mode; any other is refused.
  const std::set<int> allowed = mode == "exact"  ? std::set<int>{kLines, kBet, kMachinepay, kMeters, kJson}
                                : mode == "play" ? std::set<int>{kSpins, kSeed, kLines, kBet, kMachinepay, kThreads,
                                                                 kChunk, kChunks, kPartial, kNoStir, kNoKernel, kJson}
                                                 : std::set<int>{kJson};
  for (const int o : seen)
    if (!allowed.count(o)) fail(optionname(o) + " is not an option of " + mode);

  if (mode == "merge") {
    // operands[0] is the mode itself, so at least one file must follow it.
    if (operands.size() < 2) fail("merge needs the partial results to merge");
    std::vector<zarn::sim::Partial> parts;
    const std::vector<std::string> names(operands.begin() + 1, operands.end());
    for (const std::string& path : names) parts.push_back(readpartial(path));
    zarn::sim::Partial whole;
    std::string error;
    // mergepartials decides whether the parts fit together into one run; any refusal exits with
    // status 1.
    if (!zarn::sim::mergepartials(parts, names, whole, &error)) refuse("merge refused: " + error);
    // The figures of the whole run are derived from the merged sums with the run's lines and bet,
    // and printed as one process playing the run would print them.
    printplay(whole.run, zarn::sim::figures(whole.sums, whole.run.lines, whole.run.bet), json);
    finish(0);
  }
  // Only merge takes operands after the mode.
  if (operands.size() > 1) fail("unexpected argument: " + operands[1]);
  if (mode == "play") {
    if (!seen.count(kSpins)) fail("play needs --spins N");
    const long long chunks = zarn::sim::chunkcount(cfg.spins, cfg.chunk);
    // Only an explicit --chunks is checked here: its end may not pass the run's chunk count, which
    // depends on --spins and --chunk and so is known only after parsing.
    if (chunksgiven && cfg.end_chunk > chunks)
      fail("--chunks: the run has " + std::to_string(chunks) + " chunks (0:" + std::to_string(chunks) + ")");
    const zarn::sim::PlayFigures f = runplay(cfg);
    // The partial result is written before the figures are printed, so a write failure exits with
    // status 1 and prints no figures.
    if (!partialpath.empty()) writepartial(partialpath, {cfg, f.sums});
    printplay(cfg, f, json);
    finish(0);
  }
  // In exact mode, --lines and --bet together ask for the whole return of one bet. Without them
  // only the base-game table is printed, and --machinepay and --meters are refused.
  const bool linesgiven = seen.count(kLines), betgiven = seen.count(kBet), paygiven = seen.count(kMachinepay);
  if (linesgiven != betgiven) fail("exact takes --lines and --bet together");
  if (!linesgiven && (paygiven || seen.count(kMeters))) fail("--machinepay and --meters need --lines and --bet");
  // A machinepay of 0 tells printexact to work out all five payout settings.
  printexact(json, linesgiven, cfg.lines, cfg.bet, paygiven ? cfg.machinepay : 0, seen.count(kMeters) ? &given : nullptr);
  finish(0);
}
