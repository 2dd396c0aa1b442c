#include "playerstore.h"

#include <charconv>
#include <limits>

namespace zarn {

namespace {
const std::string kPlayerApp = "marivelslot";
const std::string kMeterApp = "allslot";

std::string trimmed(const std::string& t) {
  const auto b = t.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = t.find_last_not_of(" \t");
  return t.substr(b, e - b + 1);
}

template <typename Int>
std::optional<Int> parse(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return std::nullopt;
  return static_cast<Int>(v);
}

struct Keys32 {
  const char* key;
  std::int32_t MachineState::*field;
};
struct Keys16 {
  const char* key;
  std::int16_t MachineState::*field;
};
constexpr Keys16 kRecord16[] = {{"howmanyspins", &MachineState::howmanyspins}, {"soundonoff", &MachineState::soundonoff},
                                {"machinepay", &MachineState::machinepay},     {"winroll", &MachineState::winroll},
                                {"reelspeed", &MachineState::reelspeed},       {"grandwon", &MachineState::grandwon},
                                {"majorwon", &MachineState::majorwon},         {"minorwon", &MachineState::minorwon}};
constexpr Keys32 kRecord32[] = {{"amountinvested", &MachineState::amountinvested}, {"wager", &MachineState::wager},
                                {"total", &MachineState::total},                   {"bank", &MachineState::bank},
                                {"games", &MachineState::games},                   {"jackpotbank", &MachineState::jackpotbank}};
constexpr Keys32 kMeters[] = {{"grand", &MachineState::grand}, {"major", &MachineState::major}, {"minor", &MachineState::minor}};
// The history's keys go into the same file as the record, so they are made
// lasting by the same flush. Keys that were never written and have nothing to
// hold are left out, so a slot without history keeps the plain record.
bool savehistory(SettingsMedium& store, const std::string& section, const GameHistory& h) {
  bool ok = true;
  auto put = [&](const std::string& key, const std::string& value) {
    if (value.empty() && store.read(kPlayerApp, section, key).empty()) return;
    ok &= store.write(kPlayerApp, section, key, value);
  };
  for (std::size_t i = 0; i < GameHistory::kGames; ++i)
    put(historykey(i), i < h.games.size() ? encodegame(h.games[i]) : std::string());
  std::string chart = encodechart(h.chart);
  if (h.inserted) chart += chart.empty() ? "+" : " +";
  put(chartkey(), chart);
  return ok;
}

GameHistory loadhistory(SettingsMedium& store, const std::string& section) {
  GameHistory h;
  for (std::size_t i = 0; i < GameHistory::kGames; ++i)
    if (auto g = decodegame(store.read(kPlayerApp, section, historykey(i)))) h.games.push_back(*g);
  std::string chart = store.read(kPlayerApp, section, chartkey());
  if (!chart.empty() && chart.back() == '+') {
    h.inserted = true;
    chart.pop_back();
  }
  h.chart = decodechart(chart);
  return h;
}
}  // namespace

std::string slotsection(int slot) { return "player" + std::to_string(slot); }

std::optional<std::int32_t> toint32(const std::string& text) { return parse<std::int32_t>(text); }
std::optional<std::int16_t> toint16(const std::string& text) { return parse<std::int16_t>(text); }

bool saveplayer(SettingsMedium& store, int slot, const MachineState& s, const PlayerText& t, bool withname) {
  const std::string section = slotsection(slot);
  bool ok = true;
  ok &= store.write(kPlayerApp, section, "sizescreen", t.sizescreen);
  if (withname) ok &= store.write(kPlayerApp, section, "currentplayer", t.currentplayer);
  for (const auto& k : kRecord16) ok &= store.write(kPlayerApp, section, k.key, std::to_string(s.*k.field));
  for (const auto& k : kRecord32) ok &= store.write(kPlayerApp, section, k.key, std::to_string(s.*k.field));
  for (const auto& k : kMeters) ok &= store.write(kMeterApp, section, k.key, std::to_string(s.*k.field));
  ok &= savehistory(store, section, t.history);
  ok &= store.flush();
  return ok;
}

int loadplayer(SettingsMedium& store, int slot, MachineState& s, PlayerText& t) {
  const std::string section = slotsection(slot);
  t.sizescreen = store.read(kPlayerApp, section, "sizescreen");
  t.currentplayer = store.read(kPlayerApp, section, "currentplayer");
  int failed = 0;
  for (const auto& k : kRecord16) {
    if (auto v = toint16(store.read(kPlayerApp, section, k.key))) s.*k.field = *v;
    else ++failed;
  }
  for (const auto& k : kRecord32) {
    if (auto v = toint32(store.read(kPlayerApp, section, k.key))) s.*k.field = *v;
    else ++failed;
  }
  for (const auto& k : kMeters) {
    if (auto v = toint32(store.read(kMeterApp, section, k.key))) s.*k.field = *v;
    else ++failed;
  }
  t.history = loadhistory(store, section);
  return failed;
}

void loadatstartup(SettingsMedium& store, MachineState& s, PlayerText& t) {
  MachineState fresh;
  for (const auto& k : kRecord16) fresh.*k.field = 0;
  for (const auto& k : kRecord32) fresh.*k.field = 0;
  for (const auto& k : kMeters) fresh.*k.field = 0;
  s = fresh;
  t = PlayerText{};
  const bool firststart = store.read(kPlayerApp, slotsection(1), "soundonoff").empty();
  loadplayer(store, 1, s, t);
  floormeters(s);
  if (s.machinepay == 0) s.machinepay = 4;
  if (s.reelspeed < 1) s.reelspeed = 1;
  if (firststart) s.soundonoff = -1;
}

}  // namespace zarn
