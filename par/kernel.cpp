#include "kernel.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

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
  prefix_.resize(static_cast<std::size_t>(kStops * kStops * kStops));
  struct Open {
    int line;
    Symbol s;
  };
  for (int k1 = 1; k1 <= kStops; ++k1)
    for (int k2 = 1; k2 <= kStops; ++k2)
      for (int k3 = 1; k3 <= kStops; ++k3) {
        Prefix& p = prefix_[static_cast<std::size_t>(((k1 - 1) * kStops + (k2 - 1)) * kStops + (k3 - 1))];
        p.scatters = static_cast<std::uint8_t>(showsscatter(1, k1) + showsscatter(2, k2) + showsscatter(3, k3));
        Open open[kLines];
        int nopen = 0;
        // A line pays from reel 1, which shows no wild: its symbol there
        // decides what the line can pay.
        for (int L = 1; L <= lines_; ++L) {
          const Symbol s1 = shown(1, k1, L);
          if (s1 >= kPayingSymbols || !matches(shown(2, k2, L), s1)) continue;
          if (!matches(shown(3, k3, L), s1)) {
            if (linepay(s1, 2) != 0) p.pairs |= 1u << L;
            continue;
          }
          p.runs |= 1u << L;
          open[nopen++] = {L, s1};
        }
        if (nopen == 0) continue;
        p.tail = static_cast<std::int32_t>(tail_.size() / kTail);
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
            tail_.push_back(static_cast<std::uint16_t>(pay));
          }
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

int KernelPlayer::paidspin(RandomSource& rng, bool& settled) {
  MachineState& s = s_;
  // The draws of the last spin are shown no more: this spin's replace them.
  logged_ = 0;
  if (s.reelspeed == 0) s.reelspeed = 1;
  const std::int16_t bet = totalbet(s);
  const int perline = s.betperline;
  const int N = s.machinepay;
  const int pairpay = linepay(balloon, 2);
  std::uint32_t blocked = 0;  // lines holding a run from a voided draw of this spin
  for (int draws = 1;; ++draws) {
    Logged d{};
    for (int r = 0; r < kReels; ++r) d.stops[static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(rng.draw(kStops));
    const BaseKernel::Draw o = k_.at(d.stops[0], d.stops[1], d.stops[2], d.stops[3], d.stops[4]);
    if (o.scatters >= 3) {
      // Free spins won, or a voided draw that showed them: the machine
      // evaluates it, on the record as this spin's earlier draws left it.
      bringup();
      setreels(s, {d.stops[0], d.stops[1], d.stops[2], d.stops[3], d.stops[4]});
      if (evaluatespin(s, rng) == Outcome::kept) {
        settled = false;
        return draws;
      }
      blocked = 0;
      for (int L = 1; L <= kLines; ++L)
        if (s.linecount[L] >= 3) blocked |= 1u << L;
      continue;
    }
    int linewin = o.runpay;
    for (std::uint32_t b = o.pairs & ~blocked; b != 0; b &= b - 1) linewin += pairpay;
    const std::int32_t win = perline * linewin + bet * scatterfactor(o.scatters);
    d.win = win;
    if (N != 1) {
      d.keep = static_cast<std::int16_t>(rng.draw(N));
      if (d.keep != 1 && win > 0) {
        // Voided: taken back in full; its runs stay in linecount.
        d.kept = false;
        if (logged_ == kLog) bringup();
        log_[logged_++] = d;
        blocked |= o.runs;
        continue;
      }
    }
    d.kept = true;
    if (logged_ == kLog) bringup();
    log_[logged_++] = d;
    // What evaluatespin() books for a paid outcome that stands ...
    s.bonusspins = 0;
    s.featurewin = 0;
    s.multiplier = 1;
    s.atrisk = 0;
    s.spinwin = win;
    if (win > 0 || draws > 1) s.countstep = 1;
    if (N != 1) s.keepdraw = d.keep;
    s.scattercount = static_cast<std::int16_t>(o.scatters);
    addchecked(s.total, win);
    addchecked(s.wager, bet);
    addchecked(s.games, 1);
    addchecked(s.bank, -static_cast<std::int64_t>(bet));
    growmeters(s);
    // ... and what settlespin() does to the record for it.
    s.autopause = winband(win).autopause;
    addchecked(s.bank, win);
    settled = true;
    return draws;
  }
}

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
