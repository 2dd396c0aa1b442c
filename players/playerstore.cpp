#include "playerstore.h"

#include <QLoggingCategory>
#include <algorithm>
#include <charconv>
#include <limits>

#include "bonus.h"

Q_LOGGING_CATEGORY(lcStore, "zarn.store")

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

// Keys beyond the sixteen of the record, in the same section: the two amounts
// that complete the credit's proof, and the features in progress. A record
// without them loads as before; a missing or broken one reads as 0, so no
// feature of another slot or an earlier record carries over.
constexpr Keys32 kFeature32[] = {{"betprizes", &MachineState::betprizes},     {"gamblelost", &MachineState::gamblelost},
                                 {"featurewin", &MachineState::featurewin},   {"spinwin", &MachineState::spinwin},
                                 {"jackpotprize", &MachineState::jackpotprize}, {"atrisk", &MachineState::atrisk},
                                 {"gamblestake", &MachineState::gamblestake}};
constexpr Keys16 kFeature16[] = {
    {"freespinmode", &MachineState::freespinmode},     {"freespinsawarded", &MachineState::freespinsawarded},
    {"freespinsplayed", &MachineState::freespinsplayed}, {"multiplier", &MachineState::multiplier},
    {"awardpending", &MachineState::awardpending},     {"spinsball", &MachineState::spinsball},
    {"multiplierball", &MachineState::multiplierball}, {"rejectsused", &MachineState::rejectsused},
    {"jackpottime", &MachineState::jackpottime},       {"jackpotcell", &MachineState::jackpotcell}};
// The bet of a series held: its wins are paid at the bet that won it.
constexpr Keys16 kSeriesBet[] = {
    {"betlevel", &MachineState::betlevel}, {"linestep", &MachineState::linestep}, {"lines", &MachineState::lines}};

// The stored credit holds an open gamble's stake, as the credit would after
// take win at the stake; the amounts won on the gamble are not booked yet.
std::int32_t storedbank(const MachineState& s) {
  const std::int64_t b = static_cast<std::int64_t>(s.bank) + (s.gamblestake > 0 ? s.gamblestake : 0);
  return b > std::numeric_limits<std::int32_t>::max() ? s.bank : static_cast<std::int32_t>(b);
}
}  // namespace

constexpr const char* kReducedMotionKey = "reducedmotion";

std::string slotsection(int slot) { return "player" + std::to_string(slot); }

std::optional<std::int32_t> toint32(const std::string& text) { return parse<std::int32_t>(text); }
std::optional<std::int16_t> toint16(const std::string& text) { return parse<std::int16_t>(text); }

// ---- The decided spin ----
// A spin decided and stored before its reels turned: "spindecided" -1 (a
// paid spin) or -2 (a free spin) and "reelstop" the five stops, reel 1
// first; "0" and nothing once its reels were seen to stop. A record without them, or with stops that are not five
// stops of the reels, has no decided spin to show.
namespace {
const char* const kSpinDecidedKey = "spindecided";
const char* const kReelStopKey = "reelstop";

bool savedecided(SettingsMedium& store, const std::string& section, const MachineState& s) {
  const bool decided = s.spindecided == -1 || s.spindecided == -2;
  // Written once a spin was decided, so that a record that never had it stays
  // as it was.
  if (!decided && store.read(kPlayerApp, section, kSpinDecidedKey).empty()) return true;
  std::string stops;
  if (decided)
    for (int r = 1; r <= kReels; ++r) stops += (r > 1 ? " " : "") + std::to_string(s.reelstop[r]);
  bool ok = store.write(kPlayerApp, section, kSpinDecidedKey, decided ? std::to_string(s.spindecided) : "0");
  ok &= store.write(kPlayerApp, section, kReelStopKey, stops);
  return ok;
}

void loaddecided(SettingsMedium& store, const std::string& section, MachineState& s) {
  s.spindecided = 0;
  const std::string kind = store.read(kPlayerApp, section, kSpinDecidedKey);
  if (kind != "-1" && kind != "-2") return;
  const std::string text = store.read(kPlayerApp, section, kReelStopKey);
  Reels16 stops{};
  int count = 0;
  bool good = true;
  for (std::size_t at = 0; good && at <= text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const auto v = toint16(text.substr(at, end - at));
    good = v && *v >= 1 && *v <= kStops && count < kReels;
    if (good) stops[++count] = *v;
    at = end + 1;
  }
  if (!good || count != kReels) {
    qCWarning(lcStore) << "stored reelstop" << text.c_str() << "is not five stops; the decided spin is not shown";
    return;
  }
  s.reelstop = stops;
  s.spindecided = kind == "-1" ? -1 : -2;
}
}  // namespace

bool saveplayer(SettingsMedium& store, int slot, const MachineState& s, const PlayerText& t, bool withname) {
  const std::string section = slotsection(slot);
  bool ok = true;
  ok &= store.write(kPlayerApp, section, "sizescreen", t.sizescreen);
  if (withname) ok &= store.write(kPlayerApp, section, "currentplayer", t.currentplayer);
  for (const auto& k : kRecord16) ok &= store.write(kPlayerApp, section, k.key, std::to_string(s.*k.field));
  for (const auto& k : kRecord32) {
    const std::int32_t v = k.field == &MachineState::bank ? storedbank(s) : s.*k.field;
    ok &= store.write(kPlayerApp, section, k.key, std::to_string(v));
  }
  for (const auto& k : kFeature16) ok &= store.write(kPlayerApp, section, k.key, std::to_string(s.*k.field));
  for (const auto& k : kSeriesBet) ok &= store.write(kPlayerApp, section, k.key, std::to_string(s.*k.field));
  for (const auto& k : kFeature32) ok &= store.write(kPlayerApp, section, k.key, std::to_string(s.*k.field));
  for (const auto& k : kMeters) ok &= store.write(kMeterApp, section, k.key, std::to_string(s.*k.field));
  // Written once the player turns it on, so that a record that never had it
  // stays as it was.
  if (t.reducedmotion || !store.read(kPlayerApp, section, kReducedMotionKey).empty())
    ok &= store.write(kPlayerApp, section, kReducedMotionKey, t.reducedmotion ? "1" : "0");
  ok &= savehistory(store, section, t.history);
  ok &= savelimits(store, section, t.limits);
  ok &= savedecided(store, section, s);
  ok &= store.flush();
  return ok;
}

namespace {
void loadfeature(SettingsMedium& store, const std::string& section, MachineState& s) {
  for (const auto& k : kFeature16) s.*k.field = toint16(store.read(kPlayerApp, section, k.key)).value_or(0);
  for (const auto& k : kFeature32) s.*k.field = toint32(store.read(kPlayerApp, section, k.key)).value_or(0);
  if (s.multiplier < 1) s.multiplier = 1;
  if (betheld(s)) {
    const auto level = toint16(store.read(kPlayerApp, section, "betlevel")).value_or(1);
    const auto step = toint16(store.read(kPlayerApp, section, "linestep")).value_or(0);
    const auto lines = toint16(store.read(kPlayerApp, section, "lines")).value_or(25);
    s.betlevel = level >= 1 && level <= 6 ? level : 1;
    s.betperline = kBetPerLevel[s.betlevel];
    s.linestep = step >= 0 && step <= 5 ? step : 0;
    s.lines = lines == 1 || lines == 5 || lines == 10 || lines == 15 ? lines : 25;
  }
  // The stored credit holds an open gamble's stake: a stake above it was
  // never taken from it.
  if (s.gamblestake < 0 || s.gamblestake > s.bank) {
    qCWarning(lcStore) << "stored gamblestake" << s.gamblestake << "is not in the credit" << s.bank << "- dropped";
    s.gamblestake = 0;
  }
  // In memory the stake of an open gamble is out of the credit, as it was
  // while the gamble ran.
  if (s.gamblestake > 0) s.bank -= s.gamblestake;
}

// One stored amount the machine cannot have written takes the nearest value
// it can, with one line on stderr.
template <typename Int>
void mendto(const char* key, Int& field, std::int64_t value) {
  if (field == value) return;
  qCWarning(lcStore) << "stored" << key << field << "is beyond what the machine pays; it reads as" << value;
  field = static_cast<Int>(value);
}

// The largest win of one spin at the bet of s: every line the best run of
// five, and five scatters.
std::int64_t largestspin(const MachineState& s) {
  std::int64_t best = 0;
  for (int sym = 0; sym < kPayingSymbols; ++sym) best = std::max<std::int64_t>(best, linepay(static_cast<Symbol>(sym), 5));
  const std::int64_t lines = std::clamp<std::int64_t>(s.lines, 0, kLines);
  const std::int64_t bet = static_cast<std::int64_t>(s.betperline) * lines;
  return s.betperline * best * lines + bet * scatterfactor(5);
}

// The amounts of a feature in progress, after the feature keys: what the
// machine can have written stays as it is; the rest is clamped to what it
// can produce, so that the credit stays whole and a press stays possible.
void mendfeatures(MachineState& s) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // No amount is below zero.
  mendto("featurewin", s.featurewin, std::max<std::int32_t>(s.featurewin, 0));
  mendto("spinwin", s.spinwin, std::max<std::int32_t>(s.spinwin, 0));
  mendto("jackpotprize", s.jackpotprize, std::max<std::int32_t>(s.jackpotprize, 0));
  mendto("atrisk", s.atrisk, std::max<std::int32_t>(s.atrisk, 0));
  // A multiplier is one of the wheel's: 1 before it is shown, then 2, 3, 5
  // or 10; anything else reads as the next one below.
  {
    std::int16_t m = 1;
    for (const std::int16_t v : {std::int16_t{2}, std::int16_t{3}, std::int16_t{5}, std::int16_t{10}})
      if (s.multiplier >= v) m = v;
    mendto("multiplier", s.multiplier, m);
  }
  mendto("freespinsawarded", s.freespinsawarded, std::max<std::int16_t>(s.freespinsawarded, 0));
  mendto("freespinsplayed", s.freespinsplayed,
         std::clamp<std::int16_t>(s.freespinsplayed, 0, s.freespinsawarded));
  // A series' total and the last win are at most a spin's largest win and a
  // series after it at the bet held (any bet when none is held).
  MachineState bet = s;
  if (!betheld(s)) {
    bet.betperline = kBetPerLevel[6];
    bet.lines = kLines;
  }
  bet.grand = bet.major = bet.minor = 0;
  const std::int64_t series = largestreturn(bet);
  mendto("featurewin", s.featurewin, std::min<std::int64_t>(s.featurewin, series));
  // The last win (what Winner Paid shows) is one spin's: in a series a free
  // spin's at the bet held times the multiplier, and part of the series'
  // total; otherwise a paid spin's at any bet.
  {
    MachineState spin = s;
    std::int64_t last = 0;
    if (seriesheld(s)) {
      last = std::min<std::int64_t>(largestspin(spin) * s.multiplier, s.featurewin);
    } else {
      spin.betperline = kBetPerLevel[6];
      spin.lines = kLines;
      last = largestspin(spin);
    }
    mendto("spinwin", s.spinwin, std::min<std::int64_t>(s.spinwin, last));
  }
  // What the credit can take with a press still possible after it: the
  // largest return of a spin at the smallest bet must fit.
  MachineState smallest = s;
  smallest.betperline = 1;
  smallest.lines = 1;
  smallest.grand = smallest.major = smallest.minor = 0;
  const std::int64_t room = kMax - largestreturn(smallest);
  std::int64_t owed = s.bank;
  // An open gamble's amount is its stake doubled or quadrupled, as often as
  // the credit can take; otherwise the stake comes back.
  if (s.gamblestake > 0) {
    std::int64_t a = s.gamblestake;
    while (a < s.atrisk) a *= 2;
    if (a != s.atrisk || owed + a > room) mendto("atrisk", s.atrisk, s.gamblestake);
    owed += s.atrisk;
  }
  owed += s.featurewin;
  // A decided prize is the prize of its cell: the bet multiple at the bet
  // held or the meter (which keeps its value until the prize is paid), as far
  // as the credit can take it.
  if (s.jackpotcell >= 1 && s.jackpotcell <= 16) {
    const std::int64_t stake = totalbet(s);
    std::int64_t prize = 0;
    switch (boardcells[s.jackpotcell].prize) {
      case Prize::betx10: prize = stake * 10; break;
      case Prize::betx20: prize = stake * 20; break;
      case Prize::betx30: prize = stake * 30; break;
      case Prize::grand: prize = s.grand; break;
      case Prize::major: prize = s.major; break;
      case Prize::minor: prize = s.minor; break;
    }
    mendto("jackpotprize", s.jackpotprize, std::clamp<std::int64_t>(prize, 0, std::max<std::int64_t>(0, room - owed)));
    owed += s.jackpotprize;
  }
  if (s.bank < 0) mendto("bank", s.bank, 0);
  // A meter the credit could not take after what is owed would refuse every
  // press: it is capped where a press at the smallest bet stays possible.
  const std::int64_t cap = room - owed;
  const std::pair<const char*, std::int32_t MachineState::*> meters[] = {
      {"grand", &MachineState::grand}, {"major", &MachineState::major}, {"minor", &MachineState::minor}};
  const std::int32_t floors[] = {kGrandFloor, kMajorFloor, kMinorFloor};
  for (int i = 0; i < 3; ++i)
    if (s.*meters[i].second > cap && cap >= floors[i]) mendto(meters[i].first, s.*meters[i].second, cap);
}
}  // namespace

int loadplayer(SettingsMedium& store, int slot, MachineState& s, PlayerText& t) {
  const std::string section = slotsection(slot);
  t.sizescreen = store.read(kPlayerApp, section, "sizescreen");
  t.currentplayer = store.read(kPlayerApp, section, "currentplayer");
  // A record without the key (or with anything but 1) has it off.
  t.reducedmotion = store.read(kPlayerApp, section, kReducedMotionKey) == "1";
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
  // Reading back the history in use (the options window re-reads the slot
  // in use) keeps the count of this session's games.
  GameHistory h = loadhistory(store, section);
  if (h == t.history) h.session = t.history.session;
  t.history = std::move(h);
  t.limits = loadlimits(store, section);
  loadfeature(store, section, s);
  mendfeatures(s);
  loaddecided(store, section, s);
  return failed;
}

bool samerecord(const MachineState& a, const PlayerText& at, const MachineState& b, const PlayerText& bt) {
  if (at.sizescreen != bt.sizescreen || at.currentplayer != bt.currentplayer || at.limits != bt.limits) return false;
  if (at.reducedmotion != bt.reducedmotion) return false;
  for (const auto& k : kRecord16)
    if (a.*k.field != b.*k.field) return false;
  for (const auto& k : kRecord32)
    if (a.*k.field != b.*k.field) return false;
  for (const auto& k : kMeters)
    if (a.*k.field != b.*k.field) return false;
  return true;
}

std::string damagednotice(const std::vector<std::string>& kept) {
  std::string text =
      "The saved game could not be read in full: what could be read is kept, and play goes on.\n\n"
      "A copy of the damaged file is kept as:";
  for (const std::string& name : kept) text += "\n" + name;
  return text;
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
