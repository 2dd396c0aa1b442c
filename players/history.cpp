/*
 * Keeps a player's recent games newest first, capped at kGames, and the credit after each game
 * oldest first, capped at kChart points. paidspin and jackpotpaid build a record from the machine
 * state and push it together with one chart point. seriesended and the gamble calls then amend the
 * newest record, and settlelast rewrites the credit in both it and the last chart point. Games are
 * stored as comma-separated text led by a format tag, and the chart as space-separated
 * credit[:marks] tokens. A game that does not read back whole is refused.
 */
#include "history.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>
#include <vector>

namespace zarn {

namespace {

// Leads every stored game line; decodegame refuses a line that carries any other tag.
constexpr char kFormat[] = "g1";

// Empty fields are kept: "a,,b" gives "a", "", "b", and an empty text gives one empty string. This
// keeps field positions fixed.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string::size_type from = 0;
  for (;;) {
    const auto at = text.find(sep, from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

template <typename Int>
bool readint(const std::string& t, Int& out) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return false;
  if (v < static_cast<long long>(std::numeric_limits<Int>::min()) ||
      v > static_cast<long long>(std::numeric_limits<Int>::max()))
    return false;
  out = static_cast<Int>(v);
  return true;
}

// Bit L stands for line L, counted from 1, so bit 0 is never set.
std::uint32_t paidlines(const MachineState& s) {
  std::uint32_t bits = 0;
  for (int L = 1; L <= kLines; ++L)
    if (s.lineresult[L] != 0) bits |= 1u << L;
  return bits;
}

}  // namespace

// A game and its chart point are always added together, so the chart's last point belongs to the
// newest game. The inserted flag is used up here as a mark on that point.
void GameHistory::push(const GameRecord& g, std::uint8_t marks) {
  games.push_front(g);
  while (games.size() > kGames) games.pop_back();
  if (inserted) marks |= ChartPoint::inserted;
  inserted = false;
  chart.push_back({g.creditafter, marks});
  while (chart.size() > kChart) chart.pop_front();
  // Capped at the points held: with 500 points and session 500, the next push keeps both at 500.
  session = std::min(session + 1, chart.size());
}

// Relies on the newest game and the last chart point being the pair that push added.
void GameHistory::settlelast(const MachineState& s) {
  if (games.empty()) return;
  games.front().creditafter = s.bank;
  if (!chart.empty()) chart.back().credit = s.bank;
}

void GameHistory::paidspin(const MachineState& s, std::int32_t creditbefore, std::int64_t now) {
  GameRecord g;
  g.kind = GameRecord::spin;
  g.time = now;
  g.lines = s.lines;
  g.betperline = s.betperline;
  for (int r = 1; r <= kReels; ++r) g.stops[r] = s.reelstop[r];
  g.paylines = paidlines(s);
  // Two or more scatters pay the total bet times the factor for their count; fewer pay 0.
  g.scatterpay = s.scattercount >= 2 ? static_cast<std::int32_t>(totalbet(s)) * scatterfactor(s.scattercount) : 0;
  const bool series = s.freespinmode != 0;
  // A spin that won free spins holds its win in the feature, not the credit.
  g.win = series ? s.featurewin : s.spinwin;
  if (series) {
    g.freespins = s.freespinsawarded;
    g.multiplier = s.multiplier;
    g.seriesopen = true;
  }
  g.creditbefore = creditbefore;
  g.creditafter = s.bank;
  push(g, series ? ChartPoint::series : 0);
}

void GameHistory::seriesended(const MachineState& s, std::int16_t spins, std::int16_t multiplier,
                              std::int32_t seriestotal) {
  // Does nothing when the newest game is not an open series, for example when a jackpot game came
  // after it.
  if (games.empty() || !games.front().seriesopen) return;
  GameRecord& g = games.front();
  g.seriesopen = false;
  g.freespins = spins;
  g.multiplier = multiplier;
  g.seriestotal = seriestotal;
  settlelast(s);
}

void GameHistory::jackpotpaid(const MachineState& s, int cell, std::int32_t creditbefore, std::int64_t now) {
  GameRecord g;
  g.kind = GameRecord::jackpot;
  g.time = now;
  g.lines = s.lines;
  g.betperline = s.betperline;
  g.jackpotcell = static_cast<std::int16_t>(cell);
  g.jackpotprize = s.jackpotprize;
  g.creditbefore = creditbefore;
  g.creditafter = s.bank;
  push(g, ChartPoint::jackpot);
}

void GameHistory::gamblestarted(std::int32_t stake) {
  if (games.empty()) return;
  games.front().gamblestake = stake;
  games.front().gamblecards = 0;
  games.front().gamblereturn = 0;
}

void GameHistory::gamblecard() {
  // Stops at 32767, the largest value the int16 count holds.
  if (!games.empty() && games.front().gamblecards < 32767) ++games.front().gamblecards;
}

void GameHistory::gambleended(const MachineState& s, std::int32_t returned) {
  if (games.empty()) return;
  games.front().gamblereturn = returned;
  settlelast(s);
}

std::string encodegame(const GameRecord& g) {
  std::ostringstream o;
  o << kFormat << ',' << g.kind << ',' << g.time << ',' << g.lines << ',' << g.betperline;
  for (int r = 1; r <= kReels; ++r) o << ',' << g.stops[r];
  o << ',' << g.win << ',' << g.paylines << ',' << g.scatterpay << ',' << g.freespins << ',' << g.multiplier << ','
    << g.seriestotal << ',' << (g.seriesopen ? 1 : 0) << ',' << g.jackpotcell << ',' << g.jackpotprize << ','
    << g.gamblestake << ',' << g.gamblecards << ',' << g.gamblereturn << ',' << g.creditbefore << ','
    << g.creditafter;
  return o.str();
}

std::optional<GameRecord> decodegame(const std::string& text) {
  const std::vector<std::string> f = split(text, ',');
  // With five reels a line has 24 fields: the tag, four leading values, five stops and fourteen
  // more values.
  if (f.size() != 24 || f[0] != kFormat) return std::nullopt;
  GameRecord g;
  std::int16_t kind = 0, open = 0;
  std::size_t i = 1;
  bool ok = readint(f[i++], kind) && readint(f[i++], g.time) && readint(f[i++], g.lines) &&
            readint(f[i++], g.betperline);
  // 0 is allowed because a jackpot record has no reel stops.
  for (int r = 1; r <= kReels && ok; ++r) ok = readint(f[i++], g.stops[r]) && g.stops[r] >= 0 && g.stops[r] <= kStops;
  ok = ok && readint(f[i++], g.win) && readint(f[i++], g.paylines) && readint(f[i++], g.scatterpay) &&
       readint(f[i++], g.freespins) && readint(f[i++], g.multiplier) && readint(f[i++], g.seriestotal) &&
       readint(f[i++], open) && readint(f[i++], g.jackpotcell) && readint(f[i++], g.jackpotprize) &&
       readint(f[i++], g.gamblestake) && readint(f[i++], g.gamblecards) && readint(f[i++], g.gamblereturn) &&
       readint(f[i++], g.creditbefore) && readint(f[i++], g.creditafter);
  // A kind other than spin or jackpot, or a board cell outside 0..16, drops the whole record.
  if (!ok || (kind != GameRecord::spin && kind != GameRecord::jackpot) || g.jackpotcell < 0 || g.jackpotcell > 16)
    return std::nullopt;
  g.kind = static_cast<GameRecord::Kind>(kind);
  g.seriesopen = open != 0;
  return g;
}

// A zero marks value is left out: {120,0},{95,6} gives "120 95:6".
std::string encodechart(const std::deque<ChartPoint>& chart) {
  std::string out;
  for (const ChartPoint& p : chart) {
    if (!out.empty()) out += ' ';
    out += std::to_string(p.credit);
    if (p.marks != 0) out += ':' + std::to_string(p.marks);
  }
  return out;
}

// Unlike games, a bad token drops only its own point. Marks above 7, the three marks together, are
// refused.
std::deque<ChartPoint> decodechart(const std::string& text) {
  std::deque<ChartPoint> out;
  if (text.empty()) return out;
  for (const std::string& token : split(text, ' ')) {
    const std::vector<std::string> part = split(token, ':');
    ChartPoint p;
    std::uint8_t marks = 0;
    if (part.size() > 2 || !readint(part[0], p.credit) || (part.size() == 2 && !readint(part[1], marks)) || marks > 7)
      continue;
    p.marks = marks;
    out.push_back(p);
  }
  while (out.size() > GameHistory::kChart) out.pop_front();
  return out;
}

// Index 0 gives "history1".
std::string historykey(std::size_t index) { return "history" + std::to_string(index + 1); }

}  // namespace zarn
