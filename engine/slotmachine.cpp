#include "slotmachine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace zarn {

// ---- Checked arithmetic ----

bool addchecked(std::int32_t& value, std::int64_t delta) {
  const std::int64_t r = static_cast<std::int64_t>(value) + delta;
  if (r > std::numeric_limits<std::int32_t>::max() || r < std::numeric_limits<std::int32_t>::min()) return false;
  value = static_cast<std::int32_t>(r);
  return true;
}

bool addchecked16(std::int16_t& value, std::int32_t delta) {
  const std::int32_t r = static_cast<std::int32_t>(value) + delta;
  if (r > std::numeric_limits<std::int16_t>::max() || r < std::numeric_limits<std::int16_t>::min()) return false;
  value = static_cast<std::int16_t>(r);
  return true;
}

// ---- Bet and credit ----

std::int16_t totalbet(const MachineState& s) { return static_cast<std::int16_t>(s.betperline * s.lines); }

bool canafford(const MachineState& s) { return s.bank >= static_cast<std::int32_t>(s.betperline) * s.lines; }

void nextbetlevel(MachineState& s) {
  s.betlevel = static_cast<std::int16_t>(s.betlevel + 1);
  if (s.betlevel >= 7 || s.betlevel < 1) s.betlevel = 1;
  s.betperline = kBetPerLevel[s.betlevel];
}

void nextlinecount(MachineState& s) {
  s.linestep = static_cast<std::int16_t>(s.linestep + 1);
  if (s.linestep >= 6 || s.linestep < 1) s.linestep = 1;
  s.lines = kLinesPerStep[s.linestep];
}

bool insertcredit(MachineState& s) {
  if (s.freespinmode == -1) return false;
  if (!addchecked(s.bank, kCreditInsert)) return false;
  addchecked(s.amountinvested, kCreditInsert);
  s.spinready = true;
  return true;
}

// ---- Texts ----

std::string dollartext(std::int64_t coins) {
  const bool negative = coins < 0;
  const std::uint64_t a = negative ? static_cast<std::uint64_t>(-(coins + 1)) + 1 : static_cast<std::uint64_t>(coins);
  const std::uint64_t whole = a / 100;
  const std::uint64_t cents = a % 100;
  std::string t = negative ? "-" : "";
  t += std::to_string(whole);
  if (cents != 0) {
    t += '.';
    t += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) t += static_cast<char>('0' + cents % 10);
  }
  return t;
}

std::string dollarmeter(std::int64_t coins) { return "$ " + dollartext(coins); }
std::string totalbetmeter(std::int64_t coins) { return "$" + dollartext(coins); }

// ---- The draw ----

void cleardraw(MachineState& s) {
  s.scatterbox.fill(0);
  s.wildbox.fill(0);
  s.scattercount = 0;
  s.marks = {};
  s.wildmark.fill(0);
}

namespace {

// The number of lines in each row group (the rest of a group is zero padding).
struct GroupSizes {
  std::array<std::array<std::uint8_t, kRows>, kReels + 1> n{};
  GroupSizes() {
    for (int r = 1; r <= kReels; ++r)
      for (int row = 0; row < kRows; ++row) {
        std::uint8_t k = 0;
        while (k < rowgroups[r][row].size() && rowgroups[r][row][k] != 0) ++k;
        n[r][row] = k;
      }
  }
};
const GroupSizes kGroupSizes;

// Marks reel r by walking its three rows and their row groups. This is the
// rule itself; the tables below are built from it, and it still serves stops
// the tables do not hold.
void markrows(MachineState& s, int r) {
  const std::int16_t w = reelweight[r];
  const int stop = s.reelstop[r];
  bool scatterseen = false;
  for (int row = 0; row < kRows; ++row) {
    const Symbol sym = strips[r][stop + row];
    const std::int16_t* group = rowgroups[r][row].data();
    const std::int16_t* end = group + kGroupSizes.n[r][row];
    if (sym == sunset) {
      if (!scatterseen) {
        scatterseen = true;
        ++s.scattercount;
        s.scatterbox[r] = flasherbox[r][row];
      }
    } else if (sym == island) {
      s.wildbox[r] = flasherbox[r][row];
      for (const std::int16_t* g = group; g != end; ++g) {
        const int line = *g;
        for (auto& m : s.marks) m[line] = static_cast<std::int16_t>(m[line] + w);
        s.wildmark[line] = w;
      }
    } else {
      std::int16_t* m = s.marks[sym].data();
      for (const std::int16_t* g = group; g != end; ++g) m[*g] = static_cast<std::int16_t>(m[*g] + w);
    }
  }
  s.reeltop[r] = -kCellTwips * stop;
}

// The marks of one symbol as bytes, padded to two 16-byte blocks so that the
// sums below compile to plain vector adds. A mark never exceeds 51, the sum of
// all five weights, so bytes hold it.
constexpr int kRowBytes = 32;
static_assert(kLines + 1 <= kRowBytes);

// What a reel resting at one stop adds to a cleared draw. Taken from markrows
// on an empty record, so it is the rule's own result, not a second copy of it.
struct StopMarks {
  alignas(16) std::array<std::array<std::uint8_t, kRowBytes>, kPayingSymbols> marks{};
  std::uint32_t wildlines = 0;  // bit L: line L crosses the wild
  std::int16_t scatterbox = 0;
  std::int16_t wildbox = 0;
  bool scatter = false;
};

struct ReelTables {
  // stop[r][k] for k = 1..22.
  std::array<std::array<StopMarks, kStops + 1>, kReels + 1> stop{};
  ReelTables() {
    for (int r = 1; r <= kReels; ++r)
      for (int k = 1; k <= kStops; ++k) {
        MachineState s;
        cleardraw(s);
        s.reelstop[r] = static_cast<std::int16_t>(k);
        markrows(s, r);
        StopMarks& t = stop[r][k];
        for (int sym = 0; sym < kPayingSymbols; ++sym)
          for (int L = 0; L <= kLines; ++L) t.marks[sym][L] = static_cast<std::uint8_t>(s.marks[sym][L]);
        for (int L = 0; L <= kLines; ++L)
          if (s.wildmark[L] != 0) t.wildlines |= 1u << L;
        t.scatterbox = s.scatterbox[r];
        t.wildbox = s.wildbox[r];
        t.scatter = s.scattercount != 0;
      }
  }
};
const ReelTables kReelTables;

bool intable(int stop) { return stop >= 1 && stop <= kStops; }

// Adds a table row to the marks (markreel on top of whatever the record holds).
void addstop(MachineState& s, int r, const StopMarks& t) {
  for (int sym = 0; sym < kPayingSymbols; ++sym)
    for (int L = 0; L <= kLines; ++L)
      s.marks[sym][L] = static_cast<std::int16_t>(s.marks[sym][L] + t.marks[sym][L]);
  for (std::uint32_t b = t.wildlines; b != 0; b &= b - 1) s.wildmark[std::countr_zero(b)] = reelweight[r];
  if (t.scatter) {
    ++s.scattercount;
    s.scatterbox[r] = t.scatterbox;
  }
  if (t.wildbox != 0) s.wildbox[r] = t.wildbox;
}

// cleardraw followed by markreel for reels 1..5 on stops that are all in the
// tables, in one pass: per symbol five table rows summed bytewise, then
// widened into the record.
void markall(MachineState& s) {
  const StopMarks* t[kReels + 1];
  for (int r = 1; r <= kReels; ++r) t[r] = &kReelTables.stop[r][s.reelstop[r]];

  for (int sym = 0; sym < kPayingSymbols; ++sym) {
    alignas(16) std::uint8_t sum[kRowBytes];
    for (int i = 0; i < kRowBytes; ++i)
      sum[i] = static_cast<std::uint8_t>(t[1]->marks[sym][i] + t[2]->marks[sym][i] + t[3]->marks[sym][i] +
                                         t[4]->marks[sym][i] + t[5]->marks[sym][i]);
    alignas(16) std::int16_t wide[kRowBytes];
    for (int i = 0; i < kRowBytes; ++i) wide[i] = sum[i];
    std::memcpy(s.marks[sym].data(), wide, sizeof s.marks[sym]);
  }

  // The wildmark is not a sum: a later reel's wild overwrites an earlier one.
  s.wildmark.fill(0);
  s.scattercount = 0;
  s.scatterbox[0] = 0;
  s.wildbox[0] = 0;
  for (int r = 1; r <= kReels; ++r) {
    for (std::uint32_t b = t[r]->wildlines; b != 0; b &= b - 1) s.wildmark[std::countr_zero(b)] = reelweight[r];
    s.scattercount = static_cast<std::int16_t>(s.scattercount + t[r]->scatter);
    s.scatterbox[r] = t[r]->scatterbox;
    s.wildbox[r] = t[r]->wildbox;
    s.reeltop[r] = -kCellTwips * s.reelstop[r];
  }
}

// Marks all five reels at their reelstops on a cleared draw.
void markstops(MachineState& s) {
  bool all = true;
  for (int r = 1; r <= kReels; ++r) all = all && intable(s.reelstop[r]);
  if (all) {
    markall(s);
    return;
  }
  cleardraw(s);
  for (int r = 1; r <= kReels; ++r) markreel(s, r);
}

}  // namespace

void markreel(MachineState& s, int r) {
  if (r < 1 || r > kReels || !intable(s.reelstop[r])) {
    markrows(s, r);
    return;
  }
  addstop(s, r, kReelTables.stop[r][s.reelstop[r]]);
  s.reeltop[r] = -kCellTwips * s.reelstop[r];
}

void drawreels(MachineState& s, RandomSource& rng) {
  for (int r = 1; r <= kReels; ++r) s.reelstop[r] = static_cast<std::int16_t>(rng.draw(kStops));
  markstops(s);
}

void setreels(MachineState& s, const std::array<int, kReels>& stops) {
  for (int r = 1; r <= kReels; ++r) {
    int stop = stops[r - 1];
    if (stop < 1) stop = 1;
    if (stop > kStops) stop = kStops;
    s.reelstop[r] = static_cast<std::int16_t>(stop);
  }
  markstops(s);
}

// ---- The evaluation ----

namespace {
// pays[symbol][run], run 2..5.
constexpr std::int16_t kPays[kPayingSymbols][6] = {
    {0, 0, 0, 300, 600, 1500},  // ship
    {0, 0, 0, 100, 250, 800},   // caravan
    {0, 0, 0, 100, 250, 800},   // passport
    {0, 0, 0, 50, 75, 150},     // plane
    {0, 0, 0, 20, 40, 125},     // suitcase
    {0, 0, 0, 20, 50, 150},     // dancer
    {0, 0, 2, 10, 20, 100},     // balloon
    {0, 0, 0, 15, 50, 175},     // K
    {0, 0, 0, 10, 20, 100},     // Q
    {0, 0, 0, 5, 20, 100},      // J
};
constexpr std::int16_t kScatterFactor[6] = {0, 0, 1, 5, 10, 20};
}  // namespace

std::int16_t linepay(Symbol s, int run) {
  if (s >= kPayingSymbols || run < 2 || run > 5) return 0;
  return kPays[s][run];
}

std::int16_t scatterfactor(int scattercount) {
  if (scattercount < 0) return 0;
  if (scattercount > 5) scattercount = 5;
  return kScatterFactor[scattercount];
}

namespace {
// Run length for every mark value 0..51 (the sum of all five weights).
constexpr std::array<std::int8_t, 52> kRunOfMark = [] {
  std::array<std::int8_t, 52> t{};
  for (int m : {15, 25, 35, 45}) t[m] = 2;
  for (int m : {21, 41}) t[m] = 3;
  t[31] = 4;
  t[51] = 5;
  return t;
}();
}  // namespace

int runfrommark(int mark) { return mark >= 0 && mark < 52 ? kRunOfMark[mark] : 0; }

namespace {
// The lines (bit L) that cross reel 1 on each of its rows.
const std::array<std::uint32_t, kRows> kFirstReelRows = [] {
  std::array<std::uint32_t, kRows> t{};
  for (int L = 1; L <= kLines; ++L) t[paylines[L][1]] |= 1u << L;
  return t;
}();

// Bit m set: mark m names a run. A single test per line instead of a bounds
// check and a table load.
constexpr std::uint64_t kRunMarks = [] {
  std::uint64_t bits = 0;
  for (std::size_t m = 0; m < kRunOfMark.size(); ++m)
    if (kRunOfMark[m] != 0) bits |= std::uint64_t{1} << m;
  return bits;
}();
inline bool namesrun(int mark) { return static_cast<unsigned>(mark) < 64 && ((kRunMarks >> mark) & 1) != 0; }
}  // namespace

Outcome evaluatespin(MachineState& s, RandomSource& rng) {
  if (s.reelspeed == 0) s.reelspeed = 1;
  const bool freespin = s.freespinmode == -1;
  if (!freespin) {
    s.bonusspins = 0;
    s.featurewin = 0;
    s.multiplier = 1;
  }
  s.spinwin = 0;
  s.atrisk = 0;
  s.lineresult.fill(0);

  const std::int16_t bet = totalbet(s);
  std::int32_t win = static_cast<std::int16_t>(bet * scatterfactor(s.scattercount));

  const int lines = s.lines < 0 ? 0 : (s.lines > kLines ? kLines : s.lines);
  // Every paying mark includes reel 1, which carries no wild: of the ten
  // symbols only the one reel 1 shows on the line can pay there. The lines
  // of one row of reel 1 share that symbol, so a row at a time the lines whose
  // mark names a run are picked out; only those are looked at closely. Most
  // spins have few or none.
  const int stop1 = s.reelstop[1];
  const std::uint32_t played = (2u << lines) - 2u;  // bits 1..lines
  std::uint32_t candidates = 0;
  for (int row = 0; row < kRows; ++row) {
    std::uint32_t rowlines = kFirstReelRows[row] & played;
    if (rowlines == 0) continue;
    const Symbol sym = strips[1][stop1 + row];
    if (sym >= kPayingSymbols) continue;
    const Lines16& m = s.marks[sym];
    for (; rowlines != 0; rowlines &= rowlines - 1) {
      const int L = std::countr_zero(rowlines);
      if (namesrun(m[L])) candidates |= 1u << L;
    }
  }
  for (; candidates != 0; candidates &= candidates - 1) {
    const int L = std::countr_zero(candidates);
    const Symbol sym = strips[1][stop1 + paylines[L][1]];
    if (sym >= kPayingSymbols) continue;
    const int run = runfrommark(s.marks[sym][L]);
    if (run >= 3) {
      win += static_cast<std::int16_t>(s.betperline * kPays[sym][run]);
      s.lineresult[L] = static_cast<std::int16_t>(L);
      s.linecount[L] = static_cast<std::int16_t>(run);
    } else if (run == 2 && sym == balloon && s.linecount[L] <= 2) {
      win += static_cast<std::int16_t>(s.betperline * 2);
      s.lineresult[L] = static_cast<std::int16_t>(L);
      s.linecount[L] = 2;
    }
  }
  s.spinwin = win;
  if (s.spinwin > 0) s.countstep = 1;

  if (freespin) {
    s.spinwin = static_cast<std::int32_t>(static_cast<std::int64_t>(s.spinwin) * s.multiplier);
    // Payout test: in free spins every outcome is redrawn with chance (N-1)/N.
    s.keepdraw = static_cast<std::int16_t>(rng.draw(s.machinepay));
    if (s.keepdraw != 1) {
      s.spinwin = 0;
      s.scattercount = 0;
      return Outcome::voided;
    }
    addchecked(s.total, s.spinwin);
    addchecked(s.featurewin, s.spinwin);
    return Outcome::kept;
  }

  // Paid spin. The payout test runs before the booking; a voided outcome then
  // leaves bank, wager, games and total exactly as they were.
  if (s.machinepay != 1) {
    s.keepdraw = static_cast<std::int16_t>(rng.draw(s.machinepay));
    if (s.keepdraw != 1 && s.spinwin > 0) {
      s.spinwin = 0;
      s.scattercount = 0;
      return Outcome::voided;
    }
  }
  addchecked(s.total, s.spinwin);
  addchecked(s.wager, bet);
  addchecked(s.games, 1);
  addchecked(s.bank, -static_cast<std::int64_t>(bet));
  growmeters(s);
  return Outcome::kept;
}

int drawuntilkept(MachineState& s, RandomSource& rng, const std::function<void()>& before_draw) {
  int draws = 0;
  for (;;) {
    if (before_draw) before_draw();
    drawreels(s, rng);
    ++draws;
    if (evaluatespin(s, rng) == Outcome::kept) return draws;
  }
}

// ---- Settlement ----

WinBand winband(std::int32_t w) {
  if (w <= 0) return {10, 0};
  if (w <= 10) return {10, 105};
  if (w <= 21) return {10, 112};
  if (w <= 30) return {15, 117};
  if (w <= 40) return {15, 114};
  if (w <= 50) return {15, 115};
  if (w <= 100) return {15, 117};
  if (w <= 120) return {20, 118};
  if (w <= 150) return {20, 119};
  if (w <= 200) return {20, 120};
  if (w <= 300) return {20, 117};
  if (w <= 450) return {30, 122};
  if (w <= 600) return {10, 123};
  if (w <= 750) return {35, 126};
  if (w <= 2000) return {35, 124};
  return {120, 140};
}

Settlement settlespin(MachineState& s) {
  Settlement st;
  st.freespin = s.freespinmode == -1;
  if (!st.freespin) {
    const WinBand band = winband(s.spinwin);
    s.autopause = band.autopause;
    st.winsound = band.sound;
  }
  if (s.scattercount == 2) st.twoscatters = true;
  if (s.scattercount >= 3) {
    st.freespinswon = true;
    s.awardpending = -1;
    addchecked16(s.howmanyspins, 1);
    if (!st.freespin) addchecked(s.featurewin, s.spinwin);
    s.freespinmode = -1;
    s.spinready = false;
    return st;
  }
  if (s.spinwin > 0) {
    const int lines = s.lines > kLines ? kLines : s.lines;
    for (int L = 1; L <= lines; ++L)
      if (s.wildmark[L] >= 1) {
        st.wildanimation = true;
        break;
      }
    st.lineflash = true;
  }
  if (st.freespin) {
    addchecked16(s.freespinsplayed, 1);
    if (s.freespinsplayed >= s.freespinsawarded) {
      st.seriescomplete = true;
      s.freespinmode = 0;
    } else {
      st.wincounter = true;
    }
    return st;
  }
  addchecked(s.bank, s.spinwin);
  if (s.spinwin < 1) {
    st.nowin = true;
  } else {
    st.wincounter = true;
    if (s.freespinsawarded < 1 && s.autoplay == 0) st.gambleoffered = true;
  }
  return st;
}

MachineState decidedrecord(const MachineState& s) {
  const bool paid = s.freespinmode != -1;
  MachineState r = s;
  settlespin(r);
  // evaluatespin counted a paid spin's game, settlespin a series won.
  if (paid) r.games = s.games > 0 ? s.games - 1 : 0;
  r.howmanyspins = s.howmanyspins;
  r.spindecided = paid ? -1 : -2;
  return r;
}

void decidedshown(MachineState& s) {
  if (s.spindecided == 0) return;
  if (s.spindecided == -1) addchecked(s.games, 1);
  if (s.scattercount >= 3) addchecked16(s.howmanyspins, 1);
  s.spindecided = 0;
}

bool takewin(MachineState& s) {
  if (!creditcanhold(s, s.featurewin)) return false;
  s.keycount = 0;
  s.freespinsplayed = 0;
  s.freespinsawarded = 0;
  s.freespinmode = 0;
  s.rollcount = 0;
  s.countstep = 0;
  s.tickcount = 0;
  s.bank += s.featurewin;
  s.takenwin = s.featurewin;
  s.featurewin = 0;
  s.spinwin = 0;
  return true;
}

std::int64_t largestreturn(const MachineState& s) {
  constexpr std::int64_t kLargestLinePay = 1500;  // five ships
  constexpr std::int64_t kLargestScatterPay = 20;  // five sunsets
  constexpr std::int64_t kSeriesSpins = 30;
  constexpr std::int64_t kLargestMultiplier = 10;
  const std::int64_t lines = s.lines < 0 ? 0 : (s.lines > kLines ? kLines : s.lines);
  const std::int64_t bet = static_cast<std::int64_t>(s.betperline) * lines;
  const std::int64_t spin = s.betperline * kLargestLinePay * lines + bet * kLargestScatterPay;
  const std::int64_t withseries = spin + spin * kSeriesSpins * kLargestMultiplier;
  const std::int64_t prize = std::max({bet * 30, static_cast<std::int64_t>(s.grand), static_cast<std::int64_t>(s.major),
                                       static_cast<std::int64_t>(s.minor)});
  return std::max(withseries, prize);
}

bool creditcanhold(const MachineState& s, std::int64_t coins) {
  return static_cast<std::int64_t>(s.bank) + coins <= std::numeric_limits<std::int32_t>::max();
}

bool roomforspin(const MachineState& s) { return creditcanhold(s, largestreturn(s)); }

bool seriesheld(const MachineState& s) {
  return s.freespinmode == -1 || s.awardpending == -1 || s.freespinsawarded > 0;
}

bool betheld(const MachineState& s) { return seriesheld(s) || s.jackpottime == -1; }

std::string spinslefttext(const MachineState& s) {
  return "Freespins Remaining  " + std::to_string(s.freespinsawarded - s.freespinsplayed) + " All wins X  " +
         std::to_string(s.multiplier);
}

// ---- Jackpot meters ----

void growmeters(MachineState& s) {
  if (s.grand < kGrandFloor) s.grand = kGrandFloor; else addchecked(s.grand, 50);
  if (s.major < kMajorFloor) s.major = kMajorFloor; else addchecked(s.major, 30);
  if (s.minor < kMinorFloor) s.minor = kMinorFloor; else addchecked(s.minor, 20);
}

void floormeters(MachineState& s) {
  if (s.grand < kGrandFloor) s.grand = kGrandFloor;
  if (s.major < kMajorFloor) s.major = kMajorFloor;
  if (s.minor < kMinorFloor) s.minor = kMinorFloor;
}

}  // namespace zarn
