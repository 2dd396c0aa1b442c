#include "play.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "bonus.h"

namespace zarn::sim {

// ---- Play ----

namespace {

struct Running {
  long double sum = 0, sumsq = 0;
  void add(double x) {
    sum += x;
    sumsq += static_cast<long double>(x) * x;
  }
  void add(const Running& o) {
    sum += o.sum;
    sumsq += o.sumsq;
  }
  Share share(long long n, double unit) const {
    Share s;
    if (n <= 0 || unit <= 0) return s;
    const long double mean = sum / n;
    const long double var = sumsq / n - mean * mean;
    s.rtp = static_cast<double>(mean) / unit;
    s.ci95 = 1.96 * std::sqrt(static_cast<double>(var > 0 ? var : 0) / static_cast<double>(n)) / unit;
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

// The stream of chunk i: its own seed, mixed from the run's seed and i.
std::uint64_t chunkseed(std::uint64_t seed, long long i) {
  std::uint64_t z = seed ^ (0x9E3779B97F4A7C15ULL * (static_cast<std::uint64_t>(i) + 1));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct Chunk {
  PlayFigures f;  // counts and money only
  Running total, base, free, jack, series, prize;
};

// One machine playing `spins` paid spins. done grows as it goes.
void playchunk(const PlayConfig& cfg, long long index, long long spins, Chunk& c, std::atomic<long long>& done) {
  PlayFigures& f = c.f;
  MachineState& s = f.state;
  s.machinepay = static_cast<std::int16_t>(cfg.machinepay);
  s.betlevel = static_cast<std::int16_t>(betlevelfor(cfg.bet) ? betlevelfor(cfg.bet) : 1);
  s.betperline = kBetPerLevel[s.betlevel];
  s.linestep = static_cast<std::int16_t>(linestepfor(cfg.lines) ? linestepfor(cfg.lines) : 5);
  s.lines = kLinesPerStep[s.linestep];
  ProductionRandom rng(chunkseed(cfg.seed, index), cfg.stir ? &ProductionRandom::steadyNanos : nullptr);
  f.bank_start = s.bank;
  long long pendingjackpot = 0;  // jackpot-time prizes since the last paid spin
  long long reported = 0;

  while (f.spins < spins) {
    // The record's statistics are 32-bit and the machine refuses a booking
    // that would overflow one, and the payment with it (a jackpot then stays
    // unpaid and its meter unreset). A long chunk lowers them, as it does the
    // credit; the figures are counted apart, in 64 bits.
    for (std::int32_t* v : {&s.jackpotbank, &s.betprizes, &s.total, &s.wager, &s.amountinvested})
      if (*v > 1000000000) *v -= 500000000;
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
      c.prize.add(static_cast<double>(s.jackpotprize));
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
      c.series.add(static_cast<double>(freewin));
    }
    f.base_win += base;
    f.free_win += freewin;
    c.base.add(static_cast<double>(base));
    c.free.add(static_cast<double>(freewin));
    c.jack.add(static_cast<double>(pendingjackpot));
    c.total.add(static_cast<double>(base + freewin + pendingjackpot));
    pendingjackpot = 0;
    if ((f.spins & 0xFFFF) == 0) {
      done += f.spins - reported;
      reported = f.spins;
    }
  }
  done += f.spins - reported;
  f.bank_end = s.bank;
}

}  // namespace

PlayFigures play(const PlayConfig& cfg, const std::function<void(long long)>& progress) {
  const long long chunk = cfg.chunk > 0 ? cfg.chunk : (1LL << 24);
  const long long nchunks = cfg.spins > 0 ? (cfg.spins + chunk - 1) / chunk : 0;
  int threads = cfg.threads > 0 ? cfg.threads : static_cast<int>(std::thread::hardware_concurrency());
  if (threads < 1) threads = 1;
  if (threads > nchunks) threads = static_cast<int>(std::max(1LL, nchunks));

  std::vector<Chunk> chunks(static_cast<std::size_t>(nchunks));
  std::atomic<long long> next{0}, done{0};
  std::atomic<int> running{threads};
  const auto t0 = std::chrono::steady_clock::now();
  auto worker = [&] {
    for (long long i; (i = next++) < nchunks;) {
      const long long n = std::min(chunk, cfg.spins - i * chunk);
      Chunk c;  // played in the thread's own memory, stored when done
      playchunk(cfg, i, n, c, done);
      chunks[static_cast<std::size_t>(i)] = c;
    }
    --running;
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  if (progress) {
    auto last = t0;
    while (running > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto now = std::chrono::steady_clock::now();
      if (now - last >= std::chrono::milliseconds(500) && running > 0) {
        last = now;
        progress(done);
      }
    }
  }
  for (auto& t : pool) t.join();
  const auto t1 = std::chrono::steady_clock::now();

  // Merged in the chunks' order, so the sums are the same for any threads.
  PlayFigures f;
  Running rtotal, rbase, rfree, rjack, rseries, rprize;
  for (const Chunk& c : chunks) {
    const PlayFigures& g = c.f;
    f.spins += g.spins;
    f.presses += g.presses;
    f.jackpot_times += g.jackpot_times;
    f.features += g.features;
    f.awards += g.awards;
    f.free_spins += g.free_spins;
    f.hits += g.hits;
    f.two_scatters += g.two_scatters;
    f.draws += g.draws;
    f.wagered += g.wagered;
    f.inserted += g.inserted;
    f.withdrawn += g.withdrawn;
    f.base_win += g.base_win;
    f.free_win += g.free_win;
    f.jackpot_win += g.jackpot_win;
    f.bank_start += g.bank_start;
    f.bank_end += g.bank_end;
    rtotal.add(c.total);
    rbase.add(c.base);
    rfree.add(c.free);
    rjack.add(c.jack);
    rseries.add(c.series);
    rprize.add(c.prize);
  }
  if (!chunks.empty()) f.state = chunks.back().f.state;
  f.chunks = nchunks;
  f.threads = threads;
  f.seconds = std::chrono::duration<double>(t1 - t0).count();
  f.spins_per_second = f.seconds > 0 ? static_cast<double>(f.spins) / f.seconds : 0;
  const double bet = static_cast<double>(cfg.lines) * cfg.bet;
  f.total = rtotal.share(f.spins, bet);
  f.base = rbase.share(f.spins, bet);
  f.free_spins_share = rfree.share(f.spins, bet);
  f.jackpot = rjack.share(f.spins, bet);
  f.series_value = rseries.share(f.features, 1);
  f.jackpot_prize = rprize.share(f.jackpot_times, 1);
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
