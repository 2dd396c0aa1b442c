// Engine benchmarks: one paid spin (draw, evaluation, payout test,
// settlement, with the clock stir) and the full enumeration of outcomes.
#include <benchmark/benchmark.h>

#include "parsheet.h"
#include "slotmachine.h"

namespace {

// One paid spin as the machine plays it: every draw (the five reels, the
// payout test, the redraws of voided outcomes) stirs the generator with the
// clock first.
void BM_PaidSpin(benchmark::State& state) {
  zarn::MachineState s;
  s.machinepay = 4;
  s.bank = 1000000000;
  zarn::ProductionRandom rng;  // seeded at random, stirred with steadyNanos
  for (auto _ : state) {
    s.linecount.fill(0);
    zarn::drawuntilkept(s, rng);
    zarn::Settlement st = zarn::settlespin(s);
    benchmark::DoNotOptimize(st);
    if (s.freespinmode == -1) s.freespinmode = 0;  // free spins are measured by the simulator
    if (s.bank < 1000000) s.bank = 1000000000;
  }
  state.counters["spins/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaidSpin);

// One reel draw with its clock stir, and without: the difference is what
// reading the clock costs.
void BM_Draw(benchmark::State& state) {
  zarn::ProductionRandom rng(5, state.range(0) != 0 ? &zarn::ProductionRandom::steadyNanos : nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(rng.draw(zarn::kStops));
  state.counters["draws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Draw)->ArgName("stir")->Arg(1)->Arg(0);

void BM_HeadlessMachine(benchmark::State& state) {
  for (auto _ : state) {
    zarn::sim::PlayConfig cfg;
    cfg.spins = 1000000;
    cfg.seed = 3;
    cfg.threads = 1;  // paid spins a second on one core
    const auto f = zarn::sim::play(cfg);
    benchmark::DoNotOptimize(f.bank_end);
    state.counters["paid spins/s"] = f.spins_per_second;
  }
}
BENCHMARK(BM_HeadlessMachine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExactEnumeration(benchmark::State& state) {
  for (auto _ : state) {
    auto figures = zarn::sim::exact();
    benchmark::DoNotOptimize(figures);
  }
}
BENCHMARK(BM_ExactEnumeration)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
