#include "kernel.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

namespace zarn::sim {

namespace {
inline bool matches(Symbol shown, Symbol s) { return shown == s || shown == island; }
inline Symbol shown(int reel, int stop, int line) { return strips[reel][stop + paylines[line][reel]]; }
bool showsscatter(int reel, int stop) {
  for (int row = 0; row < kRows; ++row)
    if (strips[reel][stop + row] == sunset) return true;
  return false;
}
}  // namespace

BaseKernel::BaseKernel(int lines) : lines_(lines == 1 || lines == 5 || lines == 10 || lines == 15 ? lines : 25) {
  for (int k4 = 1; k4 <= kStops; ++k4)
    for (int k5 = 1; k5 <= kStops; ++k5)
      scatters45_[static_cast<std::size_t>((k4 - 1) * kStops + (k5 - 1))] =
          static_cast<std::uint8_t>(showsscatter(4, k4) + showsscatter(5, k5));
  const std::size_t prefixes = static_cast<std::size_t>(kStops * kStops * kStops);
  prefix_.assign(prefixes, Prefix{kNoTail, 0, 0});
  masks_.assign(prefixes, Masks{});
  struct Open {
    int line;
    Symbol s;
  };
  std::map<std::vector<std::uint16_t>, std::uint16_t> rows;
  std::vector<std::uint16_t> row(kTail);
  for (int k1 = 1; k1 <= kStops; ++k1)
    for (int k2 = 1; k2 <= kStops; ++k2)
      for (int k3 = 1; k3 <= kStops; ++k3) {
        const std::size_t k123 = static_cast<std::size_t>(((k1 - 1) * kStops + (k2 - 1)) * kStops + (k3 - 1));
        Prefix& p = prefix_[k123];
        Masks& m = masks_[k123];
        p.scatters = static_cast<std::uint8_t>(showsscatter(1, k1) + showsscatter(2, k2) + showsscatter(3, k3));
        Open open[kLines];
        int nopen = 0;
        // A line pays from reel 1, which shows no wild: its symbol there
        // decides what the line can pay.
        for (int L = 1; L <= lines_; ++L) {
          const Symbol s1 = shown(1, k1, L);
          if (s1 >= kPayingSymbols || !matches(shown(2, k2, L), s1)) continue;
          if (!matches(shown(3, k3, L), s1)) {
            if (linepay(s1, 2) != 0) {
              m.pairs |= 1u << L;
              ++p.pairs;
            }
            continue;
          }
          m.runs |= 1u << L;
          open[nopen++] = {L, s1};
        }
        if (nopen == 0) continue;
        for (int k4 = 1; k4 <= kStops; ++k4)
          for (int k5 = 1; k5 <= kStops; ++k5) {
            int pay = 0;
            for (int i = 0; i < nopen; ++i) {
              int run = 3;
              if (matches(shown(4, k4, open[i].line), open[i].s)) {
                run = 4;
                if (matches(shown(5, k5, open[i].line), open[i].s)) run = 5;
              }
              pay += linepay(open[i].s, run);
            }
            row[static_cast<std::size_t>((k4 - 1) * kStops + (k5 - 1))] = static_cast<std::uint16_t>(pay);
          }
        const auto [it, added] = rows.emplace(row, static_cast<std::uint16_t>(rows.size()));
        if (added) tail_.insert(tail_.end(), row.begin(), row.end());
        p.tail = it->second;
      }
  tail_.shrink_to_fit();
}

const BaseKernel& basekernel(int lines) {
  static std::mutex guard;
  static std::unique_ptr<BaseKernel> kernels[26];
  const int at = lines >= 1 && lines <= 25 ? lines : 25;
  std::lock_guard<std::mutex> lock(guard);
  std::unique_ptr<BaseKernel>& k = kernels[at];
  if (!k) k = std::make_unique<BaseKernel>(at);
  return *k;
}

namespace {
// value += delta unless the result leaves 32 bits: addchecked(), in line.
inline void addin(std::int32_t& value, std::int32_t delta) {
  std::int32_t sum;
  if (!__builtin_add_overflow(value, delta, &sum)) value = sum;
}
}  // namespace

template <typename Rng>
int KernelPlayer::paidspin(Rng& rng, bool& settled) {
  MachineState& s = s_;
  // The draws of the last spin are shown no more: this spin's replace them.
  logged_ = 0;
  if (s.reelspeed == 0) s.reelspeed = 1;
  const std::int16_t bet = totalbet(s);
  const int perline = s.betperline;
  const int N = s.machinepay;
  const int pairpay = linepay(balloon, 2) * perline;
  // What scatters pay, by their count (three or more never come here).
  const int scatterpay[3] = {bet * scatterfactor(0), bet * scatterfactor(1), bet * scatterfactor(2)};
  std::uint32_t blocked = 0;  // lines holding a run from a voided draw of this spin
  for (int draws = 1;; ++draws) {
    Logged d{};
    const int k1 = rng.draw(kStops), k2 = rng.draw(kStops), k3 = rng.draw(kStops);
    const int k123 = ((k1 - 1) * kStops + (k2 - 1)) * kStops + (k3 - 1);
    const BaseKernel::Prefix& p = k_.prefix(k123);
    const int k4 = rng.draw(kStops), k5 = rng.draw(kStops);
    const int k45 = (k4 - 1) * kStops + (k5 - 1);
    d.stops = {static_cast<std::uint8_t>(k1), static_cast<std::uint8_t>(k2), static_cast<std::uint8_t>(k3),
               static_cast<std::uint8_t>(k4), static_cast<std::uint8_t>(k5)};
    const int scatters = p.scatters + k_.scatters45(k45);
    if (scatters >= 3) {
      // Free spins won, or a voided draw that showed them: the machine
      // evaluates it, on the record as this spin's earlier draws left it.
      bringup();
      setreels(s, {k1, k2, k3, k4, k5});
      if (evaluatespin(s, rng) == Outcome::kept) {
        settled = false;
        return draws;
      }
      blocked = 0;
      for (int L = 1; L <= kLines; ++L)
        if (s.linecount[L] >= 3) blocked |= 1u << L;
      continue;
    }
    int pairs = p.pairs;
    if (blocked != 0 && pairs != 0) pairs = std::popcount(k_.masks(k123).pairs & ~blocked);
    const std::int32_t win = perline * k_.runpay(p, k45) + pairs * pairpay + scatterpay[scatters];
    d.win = win;
    if (N != 1) {
      d.keep = static_cast<std::int16_t>(rng.draw(N));
      if (d.keep != 1 && win > 0) {
        // Voided: taken back in full; its runs stay in linecount.
        d.kept = false;
        if (logged_ == kLog) bringup();
        log_[logged_++] = d;
        blocked |= k_.masks(k123).runs;
        continue;
      }
    }
    d.kept = true;
    if (logged_ == kLog) bringup();
    log_[logged_++] = d;
    if constexpr (std::is_same_v<Rng, StreamRandom>) {
      // The next press most likely draws the jackpot-time chance and five
      // stops: its tail entry is fetched while this spin is booked.
      Rng ahead = rng;
      ahead.draw(110);
      const int n1 = ahead.draw(kStops), n2 = ahead.draw(kStops), n3 = ahead.draw(kStops);
      const int n4 = ahead.draw(kStops), n5 = ahead.draw(kStops);
      k_.prefetch(((n1 - 1) * kStops + (n2 - 1)) * kStops + (n3 - 1), (n4 - 1) * kStops + (n5 - 1));
    }
    // What evaluatespin() books for a paid outcome that stands ...
    s.bonusspins = 0;
    s.featurewin = 0;
    s.multiplier = 1;
    s.atrisk = 0;
    s.spinwin = win;
    if (win > 0 || draws > 1) s.countstep = 1;
    if (N != 1) s.keepdraw = d.keep;
    s.scattercount = static_cast<std::int16_t>(scatters);
    addin(s.total, win);
    addin(s.wager, bet);
    addin(s.games, 1);
    addin(s.bank, -bet);
    growmeters(s);
    // ... and what settlespin() does to the record for it (autopause, which
    // only the window reads, when the record is brought up).
    addin(s.bank, win);
    settled = true;
    return draws;
  }
}

template int KernelPlayer::paidspin(RandomSource&, bool&);
template int KernelPlayer::paidspin(StreamRandom&, bool&);

void KernelPlayer::replay(const Logged& d) {
  MachineState& s = s_;
  setreels(s, {d.stops[0], d.stops[1], d.stops[2], d.stops[3], d.stops[4]});
  ScriptedRandom keep;
  if (d.keep != 0) keep.push(d.keep);
  bool same = true;
  if (d.kept) {
    // Booked already: the replay must not book it again.
    const MachineState before = s;
    same = evaluatespin(s, keep) == Outcome::kept && s.spinwin == d.win;
    s.total = before.total;
    s.wager = before.wager;
    s.games = before.games;
    s.bank = before.bank;
    s.grand = before.grand;
    s.major = before.major;
    s.minor = before.minor;
    s.autopause = winband(s.spinwin).autopause;
  } else {
    same = evaluatespin(s, keep) == Outcome::voided;
  }
  if (!same) {
    // The tables and the machine disagree: no figure of this run can be trusted.
    std::fprintf(stderr, "zarnsim: the base-game kernel and the machine disagree on stops %d %d %d %d %d\n",
                 d.stops[0], d.stops[1], d.stops[2], d.stops[3], d.stops[4]);
    std::abort();
  }
}

void KernelPlayer::bringup() {
  for (std::size_t i = 0; i < logged_; ++i) replay(log_[i]);
  logged_ = 0;
}

}  // namespace zarn::sim
