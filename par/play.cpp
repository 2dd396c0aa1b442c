#include "play.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "bonus.h"
#include "exact.h"
#include "kernel.h"

namespace zarn::sim {

// ---- Play ----

namespace {

Share share(const CoinSums& c, long long n, double unit) {
  Share s;
  if (n <= 0 || unit <= 0) return s;
  const long double mean = static_cast<long double>(c.sum) / n;
  const long double var = static_cast<long double>(c.sumsq) / n - mean * mean;
  s.rtp = static_cast<double>(mean) / unit;
  s.ci95 = 1.96 * std::sqrt(static_cast<double>(var > 0 ? var : 0) / static_cast<double>(n)) / unit;
  return s;
}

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

// One machine playing `spins` paid spins into f with the generator given, on
// the kernel when there is one. done grows as it goes.
template <typename Rng>
void playwith(Rng& rng, KernelPlayer* kernel, long long spins, PlaySums& f, MachineState& s,
              std::atomic<long long>& done) {
  f.bank_start += s.bank;
  const long long bet = totalbet(s);  // the player never changes the bet
  long long pendingjackpot = 0;  // jackpot-time prizes since the last paid spin
  long long played = 0, reported = 0;

  while (played < spins) {
    // The record's statistics are 32-bit and the machine refuses a booking
    // that would overflow one, and the payment with it (a jackpot then stays
    // unpaid and its meter unreset). A long chunk lowers them, as it does the
    // credit; the figures are counted apart, in 64 bits.
    if (s.jackpotbank > 1000000000) s.jackpotbank -= 500000000;
    if (s.betprizes > 1000000000) s.betprizes -= 500000000;
    if (s.total > 1000000000) s.total -= 500000000;
    if (s.wager > 1000000000) s.wager -= 500000000;
    if (s.amountinvested > 1000000000) s.amountinvested -= 500000000;
    ++f.presses;
    // The press: jackpot-time chance first, before the credit check.
    s.jackpotchance = static_cast<std::int16_t>(rng.draw(110));
    if (s.jackpotchance == 1) {
      if (kernel) kernel->bringup();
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
      f.prize.add(s.jackpotprize);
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
    bool settled = false;
    if (kernel) f.draws += kernel->paidspin(rng, settled);
    else f.draws += drawuntilkept(s, rng);
    f.wagered += bet;
    ++played;
    const long long base = s.spinwin;
    if (base > 0) ++f.hits;
    if (s.scattercount == 2) ++f.two_scatters;
    long long freewin = 0;
    if (!settled) {
      Settlement st = settlespin(s);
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
        f.series.add(freewin);
      }
    }
    f.base_win += base;
    f.base.add(base);
    if (freewin == 0 && pendingjackpot == 0) {
      f.total.add(base);
    } else {
      f.free_win += freewin;
      f.free.add(freewin);
      f.jackpot.add(pendingjackpot);
      f.total.add(base + freewin + pendingjackpot);
      pendingjackpot = 0;
    }
    if ((played & 0xFFFF) == 0) {
      done += played - reported;
      reported = played;
    }
  }
  if (kernel) kernel->bringup();
  f.spins += played;
  done += played - reported;
  f.bank_end += s.bank;
}

// Chunk `index` of the run: a fresh machine with the chunk's own stream.
// state gets the record at the end.
void playchunk(const PlayConfig& cfg, long long index, long long spins, PlaySums& f, MachineState& s,
               std::atomic<long long>& done) {
  s = MachineState{};
  s.machinepay = static_cast<std::int16_t>(cfg.machinepay);
  s.betlevel = static_cast<std::int16_t>(betlevelfor(cfg.bet) ? betlevelfor(cfg.bet) : 1);
  s.betperline = kBetPerLevel[s.betlevel];
  s.linestep = static_cast<std::int16_t>(linestepfor(cfg.lines) ? linestepfor(cfg.lines) : 5);
  s.lines = kLinesPerStep[s.linestep];
  const std::uint64_t seed = chunkseed(cfg.seed, index);
  if (!cfg.kernel) {
    ProductionRandom rng(seed, cfg.stir ? &ProductionRandom::steadyNanos : nullptr);
    playwith(rng, nullptr, spins, f, s, done);
    return;
  }
  KernelPlayer kernel(basekernel(s.lines), s);
  if (cfg.stir) {
    // The stir reads the clock before every draw, as the machine's own
    // generator does: the kernel takes its draws from it.
    ProductionRandom rng(seed, &ProductionRandom::steadyNanos);
    playwith<RandomSource>(rng, &kernel, spins, f, s, done);
  } else {
    StreamRandom rng(seed);
    playwith(rng, &kernel, spins, f, s, done);
  }
}

}  // namespace

long long chunkcount(long long spins, long long chunk) {
  if (chunk <= 0) chunk = 1LL << 24;
  return spins > 0 ? (spins + chunk - 1) / chunk : 0;
}

void PlaySums::add(const PlaySums& o) {
  first_chunk = std::min(first_chunk, o.first_chunk);
  end_chunk = std::max(end_chunk, o.end_chunk);
  spins += o.spins;
  presses += o.presses;
  jackpot_times += o.jackpot_times;
  features += o.features;
  awards += o.awards;
  free_spins += o.free_spins;
  hits += o.hits;
  two_scatters += o.two_scatters;
  draws += o.draws;
  wagered += o.wagered;
  inserted += o.inserted;
  withdrawn += o.withdrawn;
  base_win += o.base_win;
  free_win += o.free_win;
  jackpot_win += o.jackpot_win;
  bank_start += o.bank_start;
  bank_end += o.bank_end;
  total.add(o.total);
  base.add(o.base);
  free.add(o.free);
  jackpot.add(o.jackpot);
  series.add(o.series);
  prize.add(o.prize);
  seconds += o.seconds;
  cpu_seconds += o.cpu_seconds;
  threads = std::max(threads, o.threads);
}

PlayFigures figures(const PlaySums& g, int lines, int bet) {
  PlayFigures f;
  f.sums = g;
  f.spins = g.spins;
  f.presses = g.presses;
  f.jackpot_times = g.jackpot_times;
  f.features = g.features;
  f.awards = g.awards;
  f.free_spins = g.free_spins;
  f.hits = g.hits;
  f.two_scatters = g.two_scatters;
  f.draws = g.draws;
  f.chunks = g.end_chunk - g.first_chunk;
  f.wagered = g.wagered;
  f.inserted = g.inserted;
  f.withdrawn = g.withdrawn;
  f.base_win = g.base_win;
  f.free_win = g.free_win;
  f.jackpot_win = g.jackpot_win;
  f.bank_start = g.bank_start;
  f.bank_end = g.bank_end;
  f.threads = g.threads;
  f.seconds = g.seconds;
  f.spins_per_second = f.seconds > 0 ? static_cast<double>(f.spins) / f.seconds : 0;
  const double unit = static_cast<double>(lines) * bet;
  f.total = share(g.total, f.spins, unit);
  f.base = share(g.base, f.spins, unit);
  f.free_spins_share = share(g.free, f.spins, unit);
  f.jackpot = share(g.jackpot, f.spins, unit);
  f.series_value = share(g.series, f.features, 1);
  f.jackpot_prize = share(g.prize, f.jackpot_times, 1);
  if (f.spins > 0) {
    const double n = static_cast<double>(f.spins);
    f.hit_frequency = static_cast<double>(f.hits) / n;
    f.p_two_scatters = static_cast<double>(f.two_scatters) / n;
    f.p_free_spins = static_cast<double>(f.features) / n;
    f.sd = f.base.ci95 / 1.96 * std::sqrt(n);
  }
  return f;
}

PlayFigures play(const PlayConfig& cfg, const std::function<void(long long)>& progress) {
  const long long chunk = cfg.chunk > 0 ? cfg.chunk : (1LL << 24);
  const long long nchunks = chunkcount(cfg.spins, chunk);
  const long long first = std::clamp(cfg.first_chunk, 0LL, nchunks);
  const long long end = cfg.end_chunk < 0 ? nchunks : std::clamp(cfg.end_chunk, first, nchunks);
  int threads = cfg.threads > 0 ? cfg.threads : static_cast<int>(std::thread::hardware_concurrency());
  if (threads < 1) threads = 1;
  if (threads > end - first) threads = static_cast<int>(std::max(1LL, end - first));

  // Each thread sums its own chunks; the sums are whole numbers, so their
  // total does not depend on which thread played which chunk.
  struct Worker {
    PlaySums sums;
    MachineState state, last;
    long long lastindex = -1;
  };
  std::vector<Worker> workers(static_cast<std::size_t>(threads));
  std::atomic<long long> next{first}, done{0};
  std::atomic<int> running{threads};
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = cpuseconds();
  auto work = [&](Worker& w) {
    for (long long i; (i = next++) < end;) {
      const long long n = std::min(chunk, cfg.spins - i * chunk);
      playchunk(cfg, i, n, w.sums, w.state, done);
      if (i > w.lastindex) {
        w.lastindex = i;
        w.last = w.state;
      }
    }
    --running;
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 0; t < workers.size(); ++t) pool.emplace_back(work, std::ref(workers[t]));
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

  PlaySums g;
  g.first_chunk = first;
  g.end_chunk = end;
  MachineState state;
  long long lastindex = -1;
  for (Worker& w : workers) {
    w.sums.first_chunk = first;
    w.sums.end_chunk = first;
    g.add(w.sums);
    if (w.lastindex > lastindex) {
      lastindex = w.lastindex;
      state = w.last;
    }
  }
  g.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  g.cpu_seconds = cpuseconds() - c0;
  g.threads = threads;
  PlayFigures f = figures(g, cfg.lines, cfg.bet);
  f.state = state;
  return f;
}

}  // namespace zarn::sim
