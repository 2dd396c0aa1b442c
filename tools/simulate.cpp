#include "simulate.h"

#include <chrono>
#include <cmath>

#include "bonus.h"

namespace zarn::sim {

namespace {

struct Tables {
  // sym[r][k][L]: what line L crosses on reel r at stop k.
  Symbol sym[kReels + 1][kStops + 1][kLines + 1];
  int scatter[kReels + 1][kStops + 1];
  Tables() {
    for (int r = 1; r <= kReels; ++r)
      for (int k = 1; k <= kStops; ++k) {
        scatter[r][k] = 0;
        for (int row = 0; row < kRows; ++row)
          if (strips[r][k + row] == sunset) scatter[r][k] = 1;
        for (int L = 1; L <= kLines; ++L) sym[r][k][L] = strips[r][k + paylines[L][r]];
      }
  }
};

inline bool matches(Symbol shown, Symbol s) { return shown == s || shown == island; }

struct Accum {
  long long n = 0;
  long long sum = 0;
  long double sumsq = 0;
  long long hits = 0;
};

}  // namespace

std::vector<ExactFigures> exact() {
  static const Tables t;
  constexpr int kSettings = static_cast<int>(kLineSettings.size());
  Accum acc[kSettings];
  long long two = 0, three = 0, n = 0;

  struct Open {
    int line;
    Symbol s;
  };
  for (int k1 = 1; k1 <= kStops; ++k1)
    for (int k2 = 1; k2 <= kStops; ++k2)
      for (int k3 = 1; k3 <= kStops; ++k3) {
        long long fixed[kSettings] = {};
        Open open[kLines];
        int nopen = 0;
        for (int L = 1; L <= kLines; ++L) {
          const Symbol s1 = t.sym[1][k1][L];
          if (s1 >= kPayingSymbols) continue;
          if (!matches(t.sym[2][k2][L], s1)) continue;
          if (!matches(t.sym[3][k3][L], s1)) {
            if (s1 == balloon)
              for (int j = 0; j < kSettings; ++j)
                if (L <= kLineSettings[j]) fixed[j] += linepay(balloon, 2);
            continue;
          }
          open[nopen++] = {L, s1};
        }
        const int sc123 = t.scatter[1][k1] + t.scatter[2][k2] + t.scatter[3][k3];
        for (int k4 = 1; k4 <= kStops; ++k4)
          for (int k5 = 1; k5 <= kStops; ++k5) {
            long long pay[kSettings];
            for (int j = 0; j < kSettings; ++j) pay[j] = fixed[j];
            for (int i = 0; i < nopen; ++i) {
              const Open& o = open[i];
              int run = 3;
              if (matches(t.sym[4][k4][o.line], o.s)) {
                run = 4;
                if (matches(t.sym[5][k5][o.line], o.s)) run = 5;
              }
              const long long p = linepay(o.s, run);
              for (int j = 0; j < kSettings; ++j)
                if (o.line <= kLineSettings[j]) pay[j] += p;
            }
            const int sc = sc123 + t.scatter[4][k4] + t.scatter[5][k5];
            const int factor = scatterfactor(sc);
            if (sc == 2) ++two;
            if (sc >= 3) ++three;
            ++n;
            for (int j = 0; j < kSettings; ++j) {
              const long long w = pay[j] + static_cast<long long>(factor) * kLineSettings[j];
              Accum& a = acc[j];
              a.sum += w;
              a.sumsq += static_cast<long double>(w) * static_cast<long double>(w);
              if (w > 0) ++a.hits;
            }
          }
      }

  std::vector<ExactFigures> out;
  for (int j = 0; j < kSettings; ++j) {
    ExactFigures f;
    const double L = kLineSettings[j];
    const double N = static_cast<double>(n);
    const double mean = static_cast<double>(acc[j].sum) / N;  // coins per outcome
    const double meansq = static_cast<double>(acc[j].sumsq / n);
    f.lines = kLineSettings[j];
    f.rtp = mean / L;
    f.hit_frequency = static_cast<double>(acc[j].hits) / N;
    f.p_two_scatters = static_cast<double>(two) / N;
    f.p_free_spins = static_cast<double>(three) / N;
    const double var = meansq / (L * L) - f.rtp * f.rtp;
    f.sd = std::sqrt(var > 0 ? var : 0);
    for (int m = 1; m <= 5; ++m) {
      // A winning outcome stands with chance 1/m, a losing one always: the
      // outcome that finally stands is drawn from the weighted distribution.
      const double ph = f.hit_frequency;
      f.rtp_by_machinepay[m] = (f.rtp / m) / ((1 - ph) + ph / m);
    }
    out.push_back(f);
  }
  return out;
}

namespace {

struct Running {
  long double sum = 0, sumsq = 0;
  void add(double x) {
    sum += x;
    sumsq += static_cast<long double>(x) * x;
  }
  Share share(long long n, double bet) const {
    Share s;
    if (n <= 0 || bet <= 0) return s;
    const long double mean = sum / n;
    const long double var = sumsq / n - mean * mean;
    s.rtp = static_cast<double>(mean) / bet;
    s.ci95 = 1.96 * std::sqrt(static_cast<double>(var > 0 ? var : 0) / static_cast<double>(n)) / bet;
    return s;
  }
};

int betlevelfor(int bet) {
  for (int level = 1; level <= 6; ++level)
    if (kBetPerLevel[level] == bet) return level;
  return 0;
}
int linestepfor(int lines) {
  for (int step = 1; step <= 5; ++step)
    if (kLinesPerStep[step] == lines) return step;
  return 0;
}

}  // namespace

PlayFigures play(const PlayConfig& cfg, const std::function<void(long long)>& progress) {
  PlayFigures f;
  MachineState& s = f.state;
  s.machinepay = static_cast<std::int16_t>(cfg.machinepay);
  s.betlevel = static_cast<std::int16_t>(betlevelfor(cfg.bet) ? betlevelfor(cfg.bet) : 1);
  s.betperline = kBetPerLevel[s.betlevel];
  s.linestep = static_cast<std::int16_t>(linestepfor(cfg.lines) ? linestepfor(cfg.lines) : 5);
  s.lines = kLinesPerStep[s.linestep];
  ProductionRandom rng(cfg.seed, cfg.stir ? &ProductionRandom::steadyNanos : nullptr);
  const double bet = totalbet(s);
  f.bank_start = s.bank;

  Running rtotal, rbase, rfree, rjack;
  long long pendingjackpot = 0;  // jackpot-time prizes since the last paid spin
  const auto t0 = std::chrono::steady_clock::now();

  while (f.spins < cfg.spins) {
    ++f.presses;
    // The press: jackpot-time chance first, before the credit check.
    s.jackpotchance = static_cast<std::int16_t>(rng.draw(110));
    if (s.jackpotchance == 1) {
      s.jackpotchance = 0;
      ++f.jackpot_times;
      StarChase star;
      star.start(rng);
      StarChase::Tick tick{};
      do tick = star.tick(rng);
      while (!tick.stopped);
      decideprize(s, star.jackpotcell);
      payjackpot(s, star.jackpotcell);
      f.jackpot_win += s.jackpotprize;
      pendingjackpot += s.jackpotprize;
      continue;
    }
    if (s.bank > 1000000000) {
      s.bank -= 500000000;
      f.withdrawn += 500000000;
    }
    if (!canafford(s)) {
      // Keep the credit small: the statistics are 32-bit, the run may be long.
      if (insertcredit(s)) f.inserted += kCreditInsert;
    }
    // Spin start.
    s.takenwin = s.atrisk = s.featurewin = s.rollcount = 0;
    s.scatterbox.fill(0);
    s.linecount.fill(0);
    f.draws += drawuntilkept(s, rng);
    f.wagered += totalbet(s);
    ++f.spins;
    const long long base = s.spinwin;
    if (base > 0) ++f.hits;
    if (s.scattercount == 2) ++f.two_scatters;
    Settlement st = settlespin(s);
    long long freewin = 0;
    if (st.freespinswon) {
      ++f.features;
      while (s.freespinmode == -1) {
        if (st.freespinswon) {
          ++f.awards;
          acceptaward(s, drawaward(rng));
        }
        f.draws += drawuntilkept(s, rng);
        freewin += s.spinwin;
        st = settlespin(s);
        if (!st.freespinswon) ++f.free_spins;
      }
      takewin(s);
    }
    f.base_win += base;
    f.free_win += freewin;
    rbase.add(static_cast<double>(base));
    rfree.add(static_cast<double>(freewin));
    rjack.add(static_cast<double>(pendingjackpot));
    rtotal.add(static_cast<double>(base + freewin + pendingjackpot));
    pendingjackpot = 0;
    if (progress && (f.spins & 0xFFFFF) == 0) progress(f.spins);
  }
  const auto t1 = std::chrono::steady_clock::now();
  f.seconds = std::chrono::duration<double>(t1 - t0).count();
  f.spins_per_second = f.seconds > 0 ? static_cast<double>(f.spins) / f.seconds : 0;
  f.bank_end = s.bank;
  f.total = rtotal.share(f.spins, bet);
  f.base = rbase.share(f.spins, bet);
  f.free_spins_share = rfree.share(f.spins, bet);
  f.jackpot = rjack.share(f.spins, bet);
  if (f.spins > 0) {
    const double n = static_cast<double>(f.spins);
    f.hit_frequency = static_cast<double>(f.hits) / n;
    f.p_two_scatters = static_cast<double>(f.two_scatters) / n;
    f.p_free_spins = static_cast<double>(f.features) / n;
    f.sd = f.base.ci95 / 1.96 * std::sqrt(n);
  }
  return f;
}

}  // namespace zarn::sim
