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

// A stored value the machine cannot run with takes its default; what it can
// run with (a large credit, odd statistics) stays as stored.
void mendrecord(MachineState& s, PlayerText& t) {
  // 0 or less would turn the payout test off, 32767 would redraw a free spin
  // about 32,000 times.
  if (s.machinepay < 1 || s.machinepay > 5) s.machinepay = 4;
  // Only these speeds have animation steps.
  if (s.reelspeed != 1 && s.reelspeed != 2 && s.reelspeed != 4 && s.reelspeed != 8 && s.reelspeed != 10)
    s.reelspeed = 1;
  if (s.soundonoff != -1 && s.soundonoff != 0) s.soundonoff = -1;
  if (s.winroll != 0 && s.winroll != 1) s.winroll = 0;
  // The machine never takes the credit below zero.
  if (s.bank < 0) s.bank = 0;
  // A meter below its floor would pay less than the floor, a negative one
  // would take credit away.
  floormeters(s);
  if (t.sizescreen != "800" && t.sizescreen != "600") t.sizescreen.clear();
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
  mendrecord(s, t);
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
  if (firststart) s.soundonoff = -1;
}

}  // namespace zarn
