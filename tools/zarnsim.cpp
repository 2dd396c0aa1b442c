// zarnsim: the machine's par sheet and benchmark.
//
//   zarnsim exact [--json]
//   zarnsim play --spins N [--seed S] [--lines L] [--bet B] [--machinepay M] [--no-stir] [--json]
#include <chrono>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulate.h"

namespace {

[[noreturn]] void fail(const std::string& msg) {
  std::fprintf(stderr, "zarnsim: %s\n", msg.c_str());
  std::exit(2);
}

long long number(const char* flag, const char* text, long long lo, long long hi) {
  if (!text) fail(std::string(flag) + " needs a value");
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') fail(std::string(flag) + ": not a whole number: " + text);
  if (v < lo || v > hi) fail(std::string(flag) + ": out of range " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

void printexact(bool json) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto figures = zarn::sim::exact();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (json) {
    std::printf("{\"combinations\": %d, \"seconds\": %.3f, \"lines\": {", 22 * 22 * 22 * 22 * 22, secs);
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const auto& f = figures[i];
      std::printf("%s\"%d\": {\"rtp\": %.10f, \"hit_frequency\": %.10f, \"p_two_scatters\": %.10f, "
                  "\"p_free_spins\": %.10f, \"sd\": %.10f, \"rtp_by_machinepay\": {",
                  i ? ", " : "", f.lines, f.rtp, f.hit_frequency, f.p_two_scatters, f.p_free_spins, f.sd);
      for (int m = 1; m <= 5; ++m) std::printf("%s\"%d\": %.10f", m > 1 ? ", " : "", m, f.rtp_by_machinepay[m]);
      std::printf("}}");
    }
    std::printf("}}\n");
    return;
  }
  std::printf("All %d stop combinations, one coin a line (%.3f s)\n\n", 22 * 22 * 22 * 22 * 22, secs);
  std::printf("%5s %9s %9s %9s %9s %8s %9s %9s %9s %9s %9s\n", "lines", "rtp", "hits", "2 scat", "3+ scat",
              "sd", "pay=1", "pay=2", "pay=3", "pay=4", "pay=5");
  for (const auto& f : figures) {
    std::printf("%5d %8.4f%% %8.4f%% %8.5f%% %8.5f%% %8.3f", f.lines, 100 * f.rtp, 100 * f.hit_frequency,
                100 * f.p_two_scatters, 100 * f.p_free_spins, f.sd);
    for (int m = 1; m <= 5; ++m) std::printf(" %8.4f%%", 100 * f.rtp_by_machinepay[m]);
    std::printf("\n");
  }
}

void printplay(const zarn::sim::PlayConfig& cfg, bool json) {
  const bool tty = cfg.spins >= 5000000;
  const auto f = zarn::sim::play(cfg, [&](long long done) {
    if (tty) std::fprintf(stderr, "\rzarnsim: %lld / %lld spins", done, cfg.spins);
  });
  if (tty) std::fprintf(stderr, "\n");
  auto share = [&](const char* name, const zarn::sim::Share& s, bool comma) {
    std::printf("\"%s\": {\"rtp\": %.8f, \"ci95\": %.8f}%s", name, s.rtp, s.ci95, comma ? ", " : "");
  };
  if (json) {
    std::printf("{\"spins\": %lld, \"seed\": %" PRIu64 ", \"lines\": %d, \"bet\": %d, \"machinepay\": %d, ",
                f.spins, cfg.seed, cfg.lines, cfg.bet, cfg.machinepay);
    std::printf("\"rtp\": %.8f, \"ci95\": %.8f, ", f.total.rtp, f.total.ci95);
    share("base", f.base, true);
    share("free_spins", f.free_spins_share, true);
    share("jackpot_time", f.jackpot, true);
    std::printf("\"hit_frequency\": %.8f, \"p_two_scatters\": %.8f, \"p_free_spins\": %.8f, \"sd\": %.6f, ",
                f.hit_frequency, f.p_two_scatters, f.p_free_spins, f.sd);
    std::printf("\"presses\": %lld, \"jackpot_times\": %lld, \"features\": %lld, \"free_spins_played\": %lld, ",
                f.presses, f.jackpot_times, f.features, f.free_spins);
    std::printf("\"wagered\": %lld, \"won\": %lld, \"seconds\": %.4f, \"spins_per_second\": %.0f}\n", f.wagered,
                f.base_win + f.free_win + f.jackpot_win, f.seconds, f.spins_per_second);
    return;
  }
  std::printf("%lld paid spins, %d lines x %d coins, payout setting %d, seed %" PRIu64 "\n\n", f.spins, cfg.lines,
              cfg.bet, cfg.machinepay, cfg.seed);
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
  std::printf("jackpot times %lld in %lld presses\n", f.jackpot_times, f.presses);
  std::printf("%.0f paid spins per second (%.3f s)\n", f.spins_per_second, f.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) fail("usage: zarnsim exact [--json] | zarnsim play --spins N [--seed S] [--lines L] [--bet B] [--machinepay M] [--no-stir] [--json]");
  const std::string mode = argv[1];
  bool json = false;
  zarn::sim::PlayConfig cfg;
  bool spinsgiven = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--json") json = true;
    else if (mode == "play" && a == "--no-stir") cfg.stir = false;
    else if (mode == "play" && a == "--spins") { cfg.spins = number("--spins", v, 1, 100000000000LL); spinsgiven = true; ++i; }
    else if (mode == "play" && a == "--seed") { cfg.seed = static_cast<std::uint64_t>(number("--seed", v, 0, INT64_MAX)); ++i; }
    else if (mode == "play" && a == "--lines") {
      cfg.lines = static_cast<int>(number("--lines", v, 1, 25));
      if (cfg.lines != 1 && cfg.lines != 5 && cfg.lines != 10 && cfg.lines != 15 && cfg.lines != 25)
        fail("--lines must be 1, 5, 10, 15 or 25");
      ++i;
    } else if (mode == "play" && a == "--bet") {
      cfg.bet = static_cast<int>(number("--bet", v, 1, 20));
      if (cfg.bet != 1 && cfg.bet != 2 && cfg.bet != 3 && cfg.bet != 5 && cfg.bet != 10 && cfg.bet != 20)
        fail("--bet must be 1, 2, 3, 5, 10 or 20");
      ++i;
    } else if (mode == "play" && a == "--machinepay") {
      cfg.machinepay = static_cast<int>(number("--machinepay", v, 1, 5));
      ++i;
    } else fail("unknown argument: " + a);
  }
  if (mode == "exact") printexact(json);
  else if (mode == "play") {
    if (!spinsgiven) fail("play needs --spins N");
    printplay(cfg, json);
  } else fail("unknown mode: " + mode + " (exact or play)");
  return 0;
}
