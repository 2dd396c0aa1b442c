// The exact par sheet's redraw chains: the reference solver against the fast
// one, on one thread and on two. Prints the CPU and wall time of each and the
// largest difference in any figure of the par sheet (the table of every line
// setting and the whole return of every line and payout setting).
//
//   bench_exact            the comparison
//   bench_exact --table    every figure of the reference at 17 digits, as the
//                          rows of the stored table in tests/test_sim.cpp
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "parsheet.h"

namespace {

struct Timed {
  zarn::sim::ParSheet sheet;
  double cpu, wall;
};

Timed solve(zarn::sim::ChainSolver solver, int threads) {
  const double c0 = zarn::sim::cpuseconds();
  const auto t0 = std::chrono::steady_clock::now();
  zarn::sim::ParSheet sheet({solver, threads});
  const double cpu = zarn::sim::cpuseconds() - c0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return {std::move(sheet), cpu, wall};
}

}  // namespace

int main(int argc, char** argv) {
  using zarn::sim::ChainSolver;
  if (argc > 1 && std::strcmp(argv[1], "--table") == 0) {
    const zarn::sim::ParSheet reference({ChainSolver::reference, 1});
    for (const auto& [name, v] : zarn::sim::allfigures(reference)) std::printf("    {\"%s\", %.17g},\n", name.c_str(), v);
    return 0;
  }
  // The enumeration of the 22^5 outcomes runs once, before the timings.
  const double c0 = zarn::sim::cpuseconds();
  const auto t0 = std::chrono::steady_clock::now();
  zarn::sim::ParSheet first({ChainSolver::fast, 1});
  std::printf("enumeration and fast chains, first run:  %.3f s CPU, %.3f s wall\n", zarn::sim::cpuseconds() - c0,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());

  const Timed reference = solve(ChainSolver::reference, 1);
  const Timed one = solve(ChainSolver::fast, 1);
  const Timed two = solve(ChainSolver::fast, 2);
  std::printf("\n%-28s %10s %10s\n", "redraw chains", "CPU s", "wall s");
  std::printf("%-28s %10.3f %10.3f\n", "reference, 1 thread", reference.cpu, reference.wall);
  std::printf("%-28s %10.3f %10.3f\n", "fast, 1 thread", one.cpu, one.wall);
  std::printf("%-28s %10.3f %10.3f\n", "fast, 2 threads", two.cpu, two.wall);

  const auto ref = zarn::sim::allfigures(reference.sheet);
  for (const Timed* t : {&one, &two}) {
    const auto got = zarn::sim::allfigures(t->sheet);
    double worst = 0;
    std::string where = "-";
    bool boundsok = true;
    for (std::size_t i = 0; i < ref.size(); ++i) {
      const double a = ref[i].second, b = got[i].second;
      if (ref[i].first.find("error bound") != std::string::npos) {
        boundsok = boundsok && b <= a * (1 + 1e-9);
        continue;
      }
      const double rel = a != 0 ? std::fabs(b - a) / std::fabs(a) : std::fabs(b);
      if (rel > worst) {
        worst = rel;
        where = ref[i].first;
      }
    }
    std::printf("\nfast on %d thread%s: %zu figures, largest relative difference %.2g (%s); error bounds %s\n",
                t == &one ? 1 : 2, t == &one ? "" : "s", ref.size(), worst, where.c_str(),
                boundsok ? "the same or smaller" : "LARGER");
  }
  // What the whole `exact --lines 25 --bet 1` adds to the chains: the
  // free-spin series of each payout setting.
  const auto s0 = std::chrono::steady_clock::now();
  const double sc0 = zarn::sim::cpuseconds();
  for (int m = 1; m <= 5; ++m) {
    const auto w = two.sheet.wholereturn(25, 1, m);
    if (w.total_rtp <= 0) return 1;
  }
  std::printf("\nwhole return 25 x 1, payout settings 1..5: %.3f s CPU, %.3f s wall\n",
              zarn::sim::cpuseconds() - sc0, std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count());
  return 0;
}
