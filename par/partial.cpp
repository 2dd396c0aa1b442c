// Partial results of a run as text, and their merge into the whole run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>

#include "play.h"

namespace zarn::sim {

namespace {

constexpr const char* kMagic = "zarnsim-partial 1";

// Builds the decimal digits from least to most significant. Each remainder is negated rather than
// v itself, so the most negative value never has to be made positive. The text is then reversed.
// Example: -42 gives digits '2' then '4', so t is "24-" and the result is "-42".
std::string wide(CoinCount v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  std::string t;
  while (v != 0) {
    const int digit = static_cast<int>(v % 10);
    t += static_cast<char>('0' + (negative ? -digit : digit));
    v /= 10;
  }
  if (negative) t += '-';
  return {t.rbegin(), t.rend()};
}

// Accepts an optional leading '-' followed by 1 to 39 digits; anything else returns false,
// including an empty string, a lone "-", a '+' or a space. A negative number is built by
// subtracting digits, mirroring wide(), so the text wide() writes reads back to the same value.
bool parsewide(const std::string& t, CoinCount& v) {
  std::size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (negative) i = 1;
  if (i >= t.size() || t.size() - i > 39) return false;
  v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (negative ? -(t[i] - '0') : (t[i] - '0'));
  }
  return true;
}

// The fields of a partial, by key.
struct Field {
  const char* key;
  long long PlaySums::*count;
};
// Both partialtext and parsepartial walk this table, so a PlaySums count that should survive the
// round trip needs an entry here. Reading looks each key up by name, so the order of lines in the
// text does not matter.
constexpr Field kCounts[] = {
    {"first_chunk", &PlaySums::first_chunk}, {"end_chunk", &PlaySums::end_chunk},
    {"spins_played", &PlaySums::spins},      {"presses", &PlaySums::presses},
    {"jackpot_times", &PlaySums::jackpot_times}, {"features", &PlaySums::features},
    {"awards", &PlaySums::awards},           {"free_spins", &PlaySums::free_spins},
    {"hits", &PlaySums::hits},               {"two_scatters", &PlaySums::two_scatters},
    {"draws", &PlaySums::draws},             {"wagered", &PlaySums::wagered},
    {"inserted", &PlaySums::inserted},       {"withdrawn", &PlaySums::withdrawn},
    {"base_win", &PlaySums::base_win},       {"free_win", &PlaySums::free_win},
    {"jackpot_win", &PlaySums::jackpot_win}, {"bank_start", &PlaySums::bank_start},
    {"bank_end", &PlaySums::bank_end},
};
struct SumField {
  const char* key;
  CoinSums PlaySums::*sums;
};
// Each entry becomes two lines, key_sum and key_sumsq, written in full with wide() so 128-bit
// totals are kept exactly.
constexpr SumField kSums[] = {{"total", &PlaySums::total},     {"base", &PlaySums::base},
                              {"free", &PlaySums::free},       {"jackpot", &PlaySums::jackpot},
                              {"series", &PlaySums::series},   {"prize", &PlaySums::prize}};

// The chunk range as "first:end", where end is one past the last chunk held.
std::string range(const PlaySums& s) {
  return std::to_string(s.first_chunk) + ":" + std::to_string(s.end_chunk);
}

}  // namespace

// Writes the run's spins, seed, lines, bet, machinepay, stir and chunk. The run's threads, kernel
// and chunk bounds are not written; the chunk range travels in the sums' first_chunk and
// end_chunk.
std::string partialtext(const Partial& p) {
  std::ostringstream o;
  const PlayConfig& r = p.run;
  o << kMagic << "\n";
  o << "spins " << r.spins << "\nseed " << r.seed << "\nlines " << r.lines << "\nbet " << r.bet << "\nmachinepay "
    << r.machinepay << "\nstir " << (r.stir ? 1 : 0) << "\nchunk " << r.chunk << "\n";
  for (const Field& f : kCounts) o << f.key << " " << p.sums.*f.count << "\n";
  for (const SumField& f : kSums)
    o << f.key << "_sum " << wide((p.sums.*f.sums).sum) << "\n" << f.key << "_sumsq " << wide((p.sums.*f.sums).sumsq)
      << "\n";
  // The timing figures are written with six decimals, so parsepartial reads back a rounded value.
  char cost[128];
  std::snprintf(cost, sizeof cost, "seconds %.6f\ncpu_seconds %.6f\nthreads %d\n", p.sums.seconds,
                p.sums.cpu_seconds, p.sums.threads);
  o << cost;
  return o.str();
}

// Collects every "key value" line into a map before reading any field. Blank lines are skipped,
// the value is everything after the first space, a repeated key fails and unknown keys are
// ignored. Everything is built in r and copied to p only at the end, so p is left unchanged on any
// failure.
bool parsepartial(const std::string& text, Partial& p, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return fail("not a partial result of zarnsim play");
  std::map<std::string, std::string> v;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto space = line.find(' ');
    if (space == std::string::npos) return fail("a line without a value: " + line);
    if (!v.emplace(line.substr(0, space), line.substr(space + 1)).second) return fail("a key twice: " + line);
  }
  // Reads a required key as an exact integer and fails unless it fits in long long.
  auto whole = [&](const std::string& key, long long& out) {
    const auto it = v.find(key);
    if (it == v.end()) return fail("no " + key);
    CoinCount w = 0;
    if (!parsewide(it->second, w) || w < INT64_MIN || w > INT64_MAX) return fail("not a whole number: " + key);
    out = static_cast<long long>(w);
    return true;
  };
  Partial r;
  long long n = 0;
  if (!whole("spins", r.run.spins)) return false;
  {
    const auto it = v.find("seed");
    if (it == v.end()) return fail("no seed");
    CoinCount w = 0;
    // The seed must lie in 0..UINT64_MAX, because it is read as a 128-bit number before being
    // narrowed.
    if (!parsewide(it->second, w) || w < 0 || w > static_cast<CoinCount>(UINT64_MAX)) return fail("bad seed");
    r.run.seed = static_cast<std::uint64_t>(w);
  }
  if (!whole("lines", n)) return false;
  r.run.lines = static_cast<int>(n);
  if (!whole("bet", n)) return false;
  r.run.bet = static_cast<int>(n);
  if (!whole("machinepay", n)) return false;
  r.run.machinepay = static_cast<int>(n);
  // Any nonzero value means stir is on.
  if (!whole("stir", n)) return false;
  r.run.stir = n != 0;
  if (!whole("chunk", r.run.chunk)) return false;
  for (const Field& f : kCounts)
    if (!whole(f.key, r.sums.*f.count)) return false;
  for (const SumField& f : kSums)
    for (const auto& [suffix, part] : {std::pair{"_sum", &CoinSums::sum}, std::pair{"_sumsq", &CoinSums::sumsq}}) {
      const std::string key = std::string(f.key) + suffix;
      const auto it = v.find(key);
      if (it == v.end()) return fail("no " + key);
      if (!parsewide(it->second, r.sums.*f.sums.*part)) return fail("not a whole number: " + key);
    }
  // These three keys must be present, but their values are read with strtod and atoi, so malformed
  // text becomes 0 without failing.
  for (const char* key : {"seconds", "cpu_seconds", "threads"})
    if (v.find(key) == v.end()) return fail(std::string("no ") + key);
  r.sums.seconds = std::strtod(v["seconds"].c_str(), nullptr);
  r.sums.cpu_seconds = std::strtod(v["cpu_seconds"].c_str(), nullptr);
  r.sums.threads = std::atoi(v["threads"].c_str());
  // The range must lie inside the run. Example: spins 100 with chunk 30 gives 4 chunks, so 0 <=
  // first_chunk < end_chunk <= 4 is required; an empty range fails.
  const long long chunks = chunkcount(r.run.spins, r.run.chunk);
  if (r.run.spins < 1 || r.run.chunk < 1 || r.sums.first_chunk < 0 || r.sums.first_chunk >= r.sums.end_chunk ||
      r.sums.end_chunk > chunks)
    return fail("chunks " + range(r.sums) + " are not a range of the run's " + std::to_string(chunks));
  p = r;
  return true;
}

bool mergepartials(const std::vector<Partial>& parts, const std::vector<std::string>& names, Partial& whole,
                   std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (parts.empty()) return fail("no partial results");
  auto name = [&](std::size_t i) { return i < names.size() ? names[i] : "partial " + std::to_string(i + 1); };
  const PlayConfig& a = parts[0].run;
  // Each partial's settings are checked against the first one. The seed is cast to long long only
  // for the comparison, which keeps equality, and text() casts it back to unsigned for the
  // message.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const PlayConfig& b = parts[i].run;
    const struct {
      const char* what;
      long long x, y;
    } settings[] = {{"spins", a.spins, b.spins},
                    {"seed", static_cast<long long>(a.seed), static_cast<long long>(b.seed)},
                    {"lines", a.lines, b.lines},
                    {"bet", a.bet, b.bet},
                    {"machinepay", a.machinepay, b.machinepay},
                    {"stir", a.stir, b.stir},
                    {"chunk", a.chunk, b.chunk}};
    for (const auto& s : settings)
      if (s.x != s.y) {
        auto text = [&](long long x) {
          if (std::string(s.what) == "seed") return std::to_string(static_cast<std::uint64_t>(x));
          if (std::string(s.what) == "stir") return std::string(x ? "on" : "off");
          return std::to_string(x);
        };
        return fail("mixed settings: " + name(0) + " has " + s.what + " " + text(s.x) + ", " + name(i) + " has " +
                    s.what + " " + text(s.y));
      }
  }
  // Partials are visited by first_chunk, whatever order they were given in.
  std::vector<std::size_t> order(parts.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return parts[x].sums.first_chunk < parts[y].sums.first_chunk;
  });
  const long long chunks = chunkcount(a.spins, a.chunk);
  // Each partial, in that order, must start exactly at covered. Example: [0,3), [3,5), [4,6) fails
  // as an overlap at the third, because 4 < 5. [0,2), [3,5) fails with "missing chunks 2:3 after"
  // the first.
  long long covered = 0;  // chunks 0 .. covered - 1 are held
  std::size_t previous = parts.size();
  for (const std::size_t i : order) {
    const PlaySums& s = parts[i].sums;
    if (s.first_chunk < covered)
      return fail("overlap: " + name(previous) + " holds chunks " + range(parts[previous].sums) + " and " + name(i) +
                  " holds chunks " + range(s));
    if (s.first_chunk > covered)
      return fail("missing chunks " + std::to_string(covered) + ":" + std::to_string(s.first_chunk) + " (" +
                  (previous < parts.size() ? "after " + name(previous) : std::string("at the start")) + ")");
    covered = s.end_chunk;
    previous = i;
  }
  // Catches chunks missing after the last partial.
  if (covered < chunks)
    return fail("missing chunks " + std::to_string(covered) + ":" + std::to_string(chunks) + " (the run has " +
                std::to_string(chunks) + " chunks)");
  Partial w;
  w.run = a;
  // PlaySums::add keeps the smaller first_chunk and the larger end_chunk. Starting from 0 and 0
  // therefore gives 0 and the run's chunk count. Seconds are summed and threads takes the largest
  // value.
  w.sums.first_chunk = 0;
  w.sums.end_chunk = 0;
  for (const Partial& p : parts) w.sums.add(p.sums);
  whole = w;
  return true;
}

}  // namespace zarn::sim
