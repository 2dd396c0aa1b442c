/*
 * Holds the exact solver, the fast kernel and the headless player against the engine and against
 * each other. Exhaustive sweeps put every reel-stop combination through setreels and evaluatespin,
 * with linecount cleared or preset to stand for lines already holding a run. The sums are compared
 * with sim::exact and sim::blockeddraw, and the one-line carry-over figure is rebuilt from two
 * such sweeps. The fast chain solver must reproduce a reference table in order. Seeded play must
 * match the exact figures within three standard errors, give identical sums across thread counts
 * and with or without the kernel, and rebuild the whole run when chunk ranges are merged.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "kernel.h"
#include "parsheet.h"
#include "slotmachine.h"

using namespace zarn;

namespace {
// The solve runs once, in a function-local static, and every test that needs the exact figures
// shares the result.
const std::vector<sim::ExactFigures>& exactfigures() {
  static const auto figures = sim::exact();
  return figures;
}
// Finds the figures for one line setting by linear search. A setting that was not solved throws,
// which fails the calling test instead of returning a bad reference.
const sim::ExactFigures& exactfor(int lines) {
  for (const auto& f : exactfigures())
    if (f.lines == lines) return f;
  throw std::runtime_error("no such line setting");
}
}  // namespace

// The fast enumeration against the machine's own evaluation of every outcome.
TEST(Exact, AgreesWithTheEngineOnEveryCombination) {
  // The two ends of the line settings; the figures in between are covered by the kernel and
  // reference tests below.
  for (int lines : {1, 25}) {
    long long sum = 0, hits = 0, two = 0, three = 0, n = 0;
    MachineState s;
    s.lines = static_cast<std::int16_t>(lines);
    s.betperline = 1;
    s.machinepay = 1;
    s.bank = 1000000000;
    ScriptedRandom none;
    for (int a = 1; a <= kStops; ++a)
      for (int b = 1; b <= kStops; ++b)
        for (int c = 1; c <= kStops; ++c)
          for (int d = 1; d <= kStops; ++d)
            for (int e = 1; e <= kStops; ++e) {
              // The reels are placed directly, so each outcome is fixed by the five loop indices
              // and nothing is drawn.
              setreels(s, {a, b, c, d, e});
              // Cleared for every outcome: a run left in linecount by the previous outcome would
              // block balloon pairs on that line and lower this outcome's win.
              s.linecount.fill(0);
              evaluatespin(s, none);
              sum += s.spinwin;
              hits += s.spinwin > 0;
              two += s.scattercount == 2;
              // Three or more scatters count as a free-spin trigger; exactly two are tallied apart
              // as the two-scatter chance.
              three += s.scattercount >= 3;
              ++n;
            }
    const auto& f = exactfor(lines);
    const double N = static_cast<double>(n);
    // The bet is 1 per line, so a spin stakes `lines` coins. Dividing the mean win by lines gives
    // the return per coin; at 25 lines, a mean win of 21.08 coins would read 0.843.
    EXPECT_NEAR(f.rtp, static_cast<double>(sum) / N / lines, 1e-12) << lines;
    EXPECT_NEAR(f.hit_frequency, static_cast<double>(hits) / N, 1e-12) << lines;
    EXPECT_NEAR(f.p_two_scatters, static_cast<double>(two) / N, 1e-12);
    EXPECT_NEAR(f.p_free_spins, static_cast<double>(three) / N, 1e-12);
  }
}

TEST(Exact, FiguresAreConsistent) {
  for (const auto& f : exactfigures()) {
    EXPECT_GT(f.rtp, 0.3);
    EXPECT_LT(f.rtp, 2.0);
    EXPECT_GT(f.hit_frequency, 0);
    EXPECT_LT(f.hit_frequency, 1);
    EXPECT_GT(f.sd, 0);
    // Payout setting 1 is the plain game. Its entry must equal the base figures exactly, with one
    // draw per paid spin.
    EXPECT_DOUBLE_EQ(f.rtp_by_machinepay[1], f.rtp);
    EXPECT_DOUBLE_EQ(f.payout[1].hit_frequency, f.hit_frequency);
    EXPECT_DOUBLE_EQ(f.payout[1].draws, 1);
    // The reference table's largest bound is 8.85e-6, at 25 lines, so this leaves headroom.
    EXPECT_LT(f.error_bound, 2e-5);
    for (int m = 2; m <= 5; ++m) {
      // Each higher payout setting must return less and take more draws per paid spin. At 25 lines
      // the draws go 1, 1.34, 1.51, 1.61, 1.68 in the reference table.
      EXPECT_LT(f.rtp_by_machinepay[m], f.rtp_by_machinepay[m - 1]);
      // The carry-over only ever blocks wins.
      EXPECT_LT(f.payout[m].rtp, f.payout[m].rtp_without_carryover) << f.lines << " lines, payout " << m;
      EXPECT_GT(f.payout[m].draws, f.payout[m - 1].draws);
    }
  }
  // The scatter probabilities do not depend on the lines played.
  EXPECT_DOUBLE_EQ(exactfor(1).p_free_spins, exactfor(25).p_free_spins);
}

namespace {
// Every outcome evaluated by the engine with linecount preset: sums of the
// win, of winning outcomes, and of winning outcomes that leave a run of three
// or more on line 1.
struct Sweep {
  // n counts the outcomes; the other three are the sums described above the struct.
  long long win = 0, wins = 0, runwins = 0, n = 0;
};
Sweep sweep(int lines, std::uint32_t blocked) {
  Sweep w;
  MachineState s;
  s.lines = static_cast<std::int16_t>(lines);
  s.betperline = 1;
  s.machinepay = 1;
  s.bank = 1000000000;
  ScriptedRandom none;
  for (int a = 1; a <= kStops; ++a)
    for (int b = 1; b <= kStops; ++b)
      for (int c = 1; c <= kStops; ++c)
        for (int d = 1; d <= kStops; ++d)
          for (int e = 1; e <= kStops; ++e) {
            setreels(s, {a, b, c, d, e});
            // Every line is written on each outcome, so a run the previous evaluation left in
            // linecount never leaks into the next outcome.
            for (int L = 1; L <= kLines; ++L) s.linecount[L] = (blocked >> L & 1) ? 3 : 0;
            evaluatespin(s, none);
            w.win += s.spinwin;
            w.wins += s.spinwin > 0;
            w.runwins += s.spinwin > 0 && s.linecount[1] >= 3 && !(blocked >> 1 & 1);
            ++w.n;
          }
  return w;
}
}  // namespace

// The tables behind the carry-over against the engine itself: a draw with
// some lines already holding a run pays no balloon pair there.
TEST(Exact, BlockedDrawAgreesWithTheEngine) {
  const std::uint32_t blocked = (1u << 1) | (1u << 4) | (1u << 8) | (1u << 19) | (1u << 23);
  const Sweep w = sweep(25, blocked);
  const sim::BlockedDraw d = sim::blockeddraw(25, blocked);
  const double n = static_cast<double>(w.n);
  // The mean is taken over every outcome, losing ones included. p_nowin is the complement of the
  // share of winning outcomes.
  EXPECT_NEAR(d.mean_win, static_cast<double>(w.win) / n, 1e-12);
  EXPECT_NEAR(d.p_nowin, 1 - static_cast<double>(w.wins) / n, 1e-12);
  // Blocking lowers the win, and something is blocked.
  EXPECT_LT(d.mean_win, sim::blockeddraw(25, 0).mean_win - 0.01);
}

// On one line the paid spin has two states, line 1 free or holding a run from
// a voided draw: worked out here from the engine's own evaluations.
TEST(Exact, OneLineCarryOverFromTheEngine) {
  const Sweep free = sweep(1, 0), held = sweep(1, 1u << 1);
  const double n = static_cast<double>(free.n);
  for (int N = 2; N <= 5; ++N) {
    // f is the chance that a winning draw is voided at payout setting N: one half at 2, four
    // fifths at 5. A voided draw is redrawn, and its expected value carries into the state it
    // leaves.
    const double f = (N - 1.0) / N;
    // From the held state every winning draw is voided back into it.
    const double vheld = static_cast<double>(held.win) / n / N / (1 - f * static_cast<double>(held.wins) / n);
    // From the free state a voided win moves to the held state when it left a run.
    const double stay = static_cast<double>(free.wins - free.runwins) / n;
    // In the free state, V = E[win]/N + f * P(run win) * Vheld + f * P(other win) * V. The unknown
    // V is moved to the left, leaving the factor 1 - f * stay.
    const double vfree =
        (static_cast<double>(free.win) / n / N + f * static_cast<double>(free.runwins) / n * vheld) / (1 - f * stay);
    // The solver's one-line figure must match this two-state value to 1e-12, for every payout
    // setting from 2 to 5.
    EXPECT_NEAR(exactfor(1).payout[N].rtp, vfree, 1e-12) << "payout " << N;
  }
}

namespace {
// Every figure of the par sheet as the reference chain solver gives it
// (printed by bench_exact --table): the table of every line setting, then the
// whole return of every line setting at one coin and payout setting.
const struct {
  // Each name is a path, by line setting or by whole-return setting, followed by the figure. Names
  // are compared by index with what allfigures returns, so the order of this table is part of what
  // is checked.
  const char* name;
  double value;
} kReferenceFigures[] = {
    {"1 lines/rtp", 0.89246845719678858},
    {"1 lines/hit frequency", 0.18234072591911879},
    {"1 lines/two scatters", 0.11978154435551472},
    {"1 lines/free spins", 0.020453148381568573},
    {"1 lines/sd", 9.4320404094023775},
    {"1 lines/error bound", 0},
    {"1 lines/pay 1/rtp", 0.89246845719678858},
    {"1 lines/pay 1/hit frequency", 0.18234072591911876},
    {"1 lines/pay 1/two scatters", 0.11978154435551472},
    {"1 lines/pay 1/free spins", 0.020453148381568573},
    {"1 lines/pay 1/draws", 1},
    {"1 lines/pay 1/model", 0.89246845719678858},
    {"1 lines/pay 2/rtp", 0.49060942229145277},
    {"1 lines/pay 2/hit frequency", 0.10016383898138376},
    {"1 lines/pay 2/two scatters", 0.065889661838640978},
    {"1 lines/pay 2/free spins", 0.011250907121361179},
    {"1 lines/pay 2/draws", 1.1001638389813837},
    {"1 lines/pay 2/model", 0.49099876413750576},
    {"1 lines/pay 3/rtp", 0.33826528664324823},
    {"1 lines/pay 3/hit frequency", 0.069042476750296386},
    {"1 lines/pay 3/two scatters", 0.045440524446025053},
    {"1 lines/pay 3/free spins", 0.0077591401415927318},
    {"1 lines/pay 3/draws", 1.1380849535005928},
    {"1 lines/pay 3/model", 0.33865676611251427},
    {"1 lines/pay 4/rtp", 0.25811183890283185},
    {"1 lines/pay 4/hit frequency", 0.052675236738590168},
    {"1 lines/pay 4/two scatters", 0.03467752699325919},
    {"1 lines/pay 4/free spins", 0.0059213179201786214},
    {"1 lines/pay 4/draws", 1.1580257102157705},
    {"1 lines/pay 4/model", 0.25846342002195288},
    {"1 lines/pay 5/rtp", 0.20866628071089352},
    {"1 lines/pay 5/hit frequency", 0.042580804705060836},
    {"1 lines/pay 5/two scatters", 0.028036624509081148},
    {"1 lines/pay 5/free spins", 0.0047873588897850766},
    {"1 lines/pay 5/draws", 1.1703232188202435},
    {"1 lines/pay 5/model", 0.20897782627446626},
    {"5 lines/rtp", 0.88720700275068154},
    {"5 lines/hit frequency", 0.31186258545429707},
    {"5 lines/two scatters", 0.11978154435551472},
    {"5 lines/free spins", 0.020453148381568573},
    {"5 lines/sd", 4.4443062936303175},
    {"5 lines/error bound", 1.7356731091812003e-12},
    {"5 lines/pay 1/rtp", 0.88720700275068154},
    {"5 lines/pay 1/hit frequency", 0.31186258545429713},
    {"5 lines/pay 1/two scatters", 0.11978154435551472},
    {"5 lines/pay 1/free spins", 0.020453148381568573},
    {"5 lines/pay 1/draws", 1},
    {"5 lines/pay 1/model", 0.88720700275068154},
    {"5 lines/pay 2/rtp", 0.52496769892136719},
    {"5 lines/pay 2/hit frequency", 0.18407791931978731},
    {"5 lines/pay 2/two scatters", 0.070915340906694366},
    {"5 lines/pay 2/free spins", 0.012109060689593299},
    {"5 lines/pay 2/draws", 1.1840779193197872},
    {"5 lines/pay 2/model", 0.52555378200028768},
    {"5 lines/pay 3/rtp", 0.37265219760640328},
    {"5 lines/pay 3/hit frequency", 0.13053802176376417},
    {"5 lines/pay 3/two scatters", 0.050351212014489888},
    {"5 lines/pay 3/free spins", 0.008597658479569982},
    {"5 lines/pay 3/draws", 1.2610760435275286},
    {"5 lines/pay 3/model", 0.3733604345293321},
    {"5 lines/pay 4/rtp", 0.28882377584089031},
    {"5 lines/pay 4/hit frequency", 0.10111832238842795},
    {"5 lines/pay 4/two scatters", 0.039029467702622216},
    {"5 lines/pay 4/free spins", 0.0066644281343214967},
    {"5 lines/pay 4/draws", 1.303354967165284},
    {"5 lines/pay 4/model", 0.28951946807837703},
    {"5 lines/pay 5/rtp", 0.23577752868971574},
    {"5 lines/pay 5/hit frequency", 0.082518428983164929},
    {"5 lines/pay 5/two scatters", 0.031863656760218441},
    {"5 lines/pay 5/free spins", 0.0054408390140789934},
    {"5 lines/pay 5/draws", 1.3300737159326605},
    {"5 lines/pay 5/model", 0.23642778472392428},
    {"10 lines/rtp", 0.85565100496116142},
    {"10 lines/hit frequency", 0.39368934374825365},
    {"10 lines/two scatters", 0.11978154435551472},
    {"10 lines/free spins", 0.020453148381568573},
    {"10 lines/sd", 3.1610554122729639},
    {"10 lines/error bound", 8.7758915545978351e-09},
    {"10 lines/pay 1/rtp", 0.85565100496116142},
    {"10 lines/pay 1/hit frequency", 0.39368934374825371},
    {"10 lines/pay 1/two scatters", 0.11978154435551472},
    {"10 lines/pay 1/free spins", 0.020453148381568573},
    {"10 lines/pay 1/draws", 1},
    {"10 lines/pay 1/model", 0.85565100496116142},
    {"10 lines/pay 2/rtp", 0.53210700287904011},
    {"10 lines/pay 2/hit frequency", 0.24449439487220984},
    {"10 lines/pay 2/two scatters", 0.074533730279787269},
    {"10 lines/pay 2/free spins", 0.012726914259175824},
    {"10 lines/pay 2/draws", 1.2444943948722105},
    {"10 lines/pay 2/model", 0.53268089932104701},
    {"10 lines/pay 3/rtp", 0.38599333987237083},
    {"10 lines/pay 3/hit frequency", 0.17725096186665135},
    {"10 lines/pay 3/two scatters", 0.054081444085763708},
    {"10 lines/pay 3/free spins", 0.0092346096097457378},
    {"10 lines/pay 3/draws", 1.3545019237333025},
    {"10 lines/pay 3/model", 0.38671371378639868},
    {"10 lines/pay 4/rtp", 0.30281160150330283},
    {"10 lines/pay 4/hit frequency", 0.13900606795606052},
    {"10 lines/pay 4/two scatters", 0.042433157209802112},
    {"10 lines/pay 4/free spins", 0.0072456208957749433},
    {"10 lines/pay 4/draws", 1.4170182038681813},
    {"10 lines/pay 4/model", 0.30353730222833036},
    {"10 lines/pay 5/rtp", 0.249117356144165},
    {"10 lines/pay 5/hit frequency", 0.1143326935088517},
    {"10 lines/pay 5/two scatters", 0.034912266150155649},
    {"10 lines/pay 5/free spins", 0.0059614005124744816},
    {"10 lines/pay 5/draws", 1.4573307740354053},
    {"10 lines/pay 5/model", 0.24980741472566964},
    {"15 lines/rtp", 0.87909137995624564},
    {"15 lines/hit frequency", 0.43431331534731232},
    {"15 lines/two scatters", 0.11978154435551472},
    {"15 lines/free spins", 0.020453148381568573},
    {"15 lines/sd", 2.751190819412809},
    {"15 lines/error bound", 5.3712495314775399e-07},
    {"15 lines/pay 1/rtp", 0.87909137995624564},
    {"15 lines/pay 1/hit frequency", 0.43431331534731232},
    {"15 lines/pay 1/two scatters", 0.11978154435551472},
    {"15 lines/pay 1/free spins", 0.020453148381568573},
    {"15 lines/pay 1/draws", 1},
    {"15 lines/pay 1/model", 0.87909137995624564},
    {"15 lines/pay 2/rtp", 0.56104434606523124},
    {"15 lines/pay 2/hit frequency", 0.27722459255659282},
    {"15 lines/pay 2/two scatters", 0.076493967092636894},
    {"15 lines/pay 2/free spins", 0.013061632054074282},
    {"15 lines/pay 2/draws", 1.277224592556601},
    {"15 lines/pay 2/model", 0.56147337048552104},
    {"15 lines/pay 3/rtp", 0.41195240744803857},
    {"15 lines/pay 3/hit frequency", 0.20356530904964032},
    {"15 lines/pay 3/two scatters", 0.056182759515287943},
    {"15 lines/pay 3/free spins", 0.0095934171080775069},
    {"15 lines/pay 3/draws", 1.4071306180992804},
    {"15 lines/pay 3/model", 0.4124530186105993},
    {"15 lines/pay 4/rtp", 0.32545438774024915},
    {"15 lines/pay 4/hit frequency", 0.16082640989848654},
    {"15 lines/pay 4/two scatters", 0.04439341290197342},
    {"15 lines/pay 4/free spins", 0.0075803419143887878},
    {"15 lines/pay 4/draws", 1.4824792296954461},
    {"15 lines/pay 4/model", 0.3259443106081889},
    {"15 lines/pay 5/rtp", 0.26897389788412945},
    {"15 lines/pay 5/hit frequency", 0.13291785437504569},
    {"15 lines/pay 5/two scatters", 0.036693193566673582},
    {"15 lines/pay 5/free spins", 0.0062655005547876718},
    {"15 lines/pay 5/draws", 1.5316714175001731},
    {"15 lines/pay 5/model", 0.26943291967875976},
    {"25 lines/rtp", 0.84324269951754416},
    {"25 lines/hit frequency", 0.50776015827284526},
    {"25 lines/two scatters", 0.11978154435551472},
    {"25 lines/free spins", 0.020453148381568573},
    {"25 lines/sd", 2.3022695044416186},
    {"25 lines/error bound", 8.8539270107227347e-06},
    {"25 lines/pay 1/rtp", 0.84324269951754416},
    {"25 lines/pay 1/hit frequency", 0.50776015827284526},
    {"25 lines/pay 1/two scatters", 0.11978154435551472},
    {"25 lines/pay 1/free spins", 0.020453148381568573},
    {"25 lines/pay 1/draws", 1},
    {"25 lines/pay 1/model", 0.84324269951754416},
    {"25 lines/pay 2/rtp", 0.56458797464616972},
    {"25 lines/pay 2/hit frequency", 0.33997318371771668},
    {"25 lines/pay 2/two scatters", 0.080252028670338565},
    {"25 lines/pay 2/free spins", 0.013703335176950391},
    {"25 lines/pay 2/draws", 1.3399731837176854},
    {"25 lines/pay 2/model", 0.56508523357850737},
    {"25 lines/pay 3/rtp", 0.42428760622354134},
    {"25 lines/pay 3/hit frequency", 0.25548862070564554},
    {"25 lines/pay 3/two scatters", 0.060329062487424097},
    {"25 lines/pay 3/free spins", 0.010301413906585621},
    {"25 lines/pay 3/draws", 1.5109772414112841},
    {"25 lines/pay 3/model", 0.42491878679742551},
    {"25 lines/pay 4/rtp", 0.33981950536170741},
    {"25 lines/pay 4/hit frequency", 0.20462402435266738},
    {"25 lines/pay 4/two scatters", 0.048328022325781116},
    {"25 lines/pay 4/free spins", 0.0082521912447812672},
    {"25 lines/pay 4/draws", 1.6138720730579921},
    {"25 lines/pay 4/model", 0.34046757856272059},
    {"25 lines/pay 5/rtp", 0.2833933657204476},
    {"25 lines/pay 5/hit frequency", 0.17064576631680897},
    {"25 lines/pay 5/two scatters", 0.040308479612827949},
    {"25 lines/pay 5/free spins", 0.0068828242196452855},
    {"25 lines/pay 5/draws", 1.682583065267246},
    {"25 lines/pay 5/model", 0.28401961607024517},
    {"whole 1x1 pay 1/base rtp", 0.89246845719678858},
    {"whole 1x1 pay 1/series chance", 0.020453148381568573},
    {"whole 1x1 pay 1/series value", 44.513731931888032},
    {"whole 1x1 pay 1/series value without carry-over", 45.096471486832385},
    {"whole 1x1 pay 1/series free spins", 13.6542197774895},
    {"whole 1x1 pay 1/series retriggers", 0.28510303788136471},
    {"whole 1x1 pay 1/series draws", 13.939322815370865},
    {"whole 1x1 pay 1/free-spin rtp", 0.91044596422027302},
    {"whole 1x1 pay 1/total rtp", 230.35796029297668},
    {"whole 1x1 pay 1/error bound", 0},
    {"whole 1x1 pay 2/base rtp", 0.49060942229145277},
    {"whole 1x1 pay 2/series chance", 0.011250907121361179},
    {"whole 1x1 pay 2/series value", 44.110700906837572},
    {"whole 1x1 pay 2/series value without carry-over", 45.096471486832385},
    {"whole 1x1 pay 2/series free spins", 13.6542197774895},
    {"whole 1x1 pay 2/series retriggers", 0.28510303788136471},
    {"whole 1x1 pay 2/series draws", 27.87864563074173},
    {"whole 1x1 pay 2/free-spin rtp", 0.49628539896097185},
    {"whole 1x1 pay 2/total rtp", 229.54194069281206},
    {"whole 1x1 pay 2/error bound", 0},
    {"whole 1x1 pay 3/base rtp", 0.33826528664324823},
    {"whole 1x1 pay 3/series chance", 0.0077591401415927318},
    {"whole 1x1 pay 3/series value", 43.847224107638439},
    {"whole 1x1 pay 3/series value without carry-over", 45.096471486832385},
    {"whole 1x1 pay 3/series free spins", 13.6542197774895},
    {"whole 1x1 pay 3/series retriggers", 0.28510303788136471},
    {"whole 1x1 pay 3/series draws", 41.817968446112594},
    {"whole 1x1 pay 3/free-spin rtp", 0.34021675667098994},
    {"whole 1x1 pay 3/total rtp", 229.23352791487386},
    {"whole 1x1 pay 3/error bound", 0},
    {"whole 1x1 pay 4/base rtp", 0.25811183890283185},
    {"whole 1x1 pay 4/series chance", 0.0059213179201786214},
    {"whole 1x1 pay 4/series value", 43.657443680235779},
    {"whole 1x1 pay 4/series value without carry-over", 45.096471486832385},
    {"whole 1x1 pay 4/series free spins", 13.6542197774895},
    {"whole 1x1 pay 4/series retriggers", 0.28510303788136471},
    {"whole 1x1 pay 4/series draws", 55.757291261483459},
    {"whole 1x1 pay 4/free-spin rtp", 0.25850960361296904},
    {"whole 1x1 pay 4/total rtp", 229.07166731407543},
    {"whole 1x1 pay 4/error bound", 0},
    {"whole 1x1 pay 5/base rtp", 0.20866628071089352},
    {"whole 1x1 pay 5/series chance", 0.0047873588897850766},
    {"whole 1x1 pay 5/series value", 43.512904368040033},
    {"whole 1x1 pay 5/series value without carry-over", 45.096471486832385},
    {"whole 1x1 pay 5/series free spins", 13.6542197774895},
    {"whole 1x1 pay 5/series retriggers", 0.28510303788136471},
    {"whole 1x1 pay 5/series draws", 69.696614076854331},
    {"whole 1x1 pay 5/free-spin rtp", 0.20831188954670435},
    {"whole 1x1 pay 5/total rtp", 228.97202404181724},
    {"whole 1x1 pay 5/error bound", 0},
    {"whole 5x1 pay 1/base rtp", 0.88720700275068154},
    {"whole 5x1 pay 1/series chance", 0.020453148381568573},
    {"whole 5x1 pay 1/series value", 221.81482009842631},
    {"whole 5x1 pay 1/series value without carry-over", 224.1530497791137},
    {"whole 5x1 pay 1/series free spins", 13.6542197774895},
    {"whole 5x1 pay 1/series retriggers", 0.28510303788136471},
    {"whole 5x1 pay 1/series draws", 13.939322815370865},
    {"whole 5x1 pay 1/free-spin rtp", 0.90736228574081035},
    {"whole 5x1 pay 1/total rtp", 47.597321582069476},
    {"whole 5x1 pay 1/error bound", 0},
    {"whole 5x1 pay 2/base rtp", 0.52496769892136719},
    {"whole 5x1 pay 2/series chance", 0.012109060689593299},
    {"whole 5x1 pay 2/series value", 220.15948584787836},
    {"whole 5x1 pay 2/series value without carry-over", 224.1530497791137},
    {"whole 5x1 pay 2/series free spins", 13.6542197774895},
    {"whole 5x1 pay 2/series retriggers", 0.28510303788136471},
    {"whole 5x1 pay 2/series draws", 27.87864563074173},
    {"whole 5x1 pay 2/free-spin rtp", 0.5331849151043232},
    {"whole 5x1 pay 2/total rtp", 46.860904907603668},
    {"whole 5x1 pay 2/error bound", 8.4484367652853367e-11},
    {"whole 5x1 pay 3/base rtp", 0.37265219760640328},
    {"whole 5x1 pay 3/series chance", 0.008597658479569982},
    {"whole 5x1 pay 3/series value", 219.05781714866066},
    {"whole 5x1 pay 3/series value without carry-over", 224.1530497791137},
    {"whole 5x1 pay 3/series free spins", 13.6542197774895},
    {"whole 5x1 pay 3/series retriggers", 0.28510303788136471},
    {"whole 5x1 pay 3/series draws", 41.817968446112594},
    {"whole 5x1 pay 3/free-spin rtp", 0.37667685982485455},
    {"whole 5x1 pay 3/total rtp", 46.552081351009242},
    {"whole 5x1 pay 3/error bound", 0},
    {"whole 5x1 pay 4/base rtp", 0.28882377584089031},
    {"whole 5x1 pay 4/series chance", 0.0066644281343214967},
    {"whole 5x1 pay 4/series value", 218.25555262316288},
    {"whole 5x1 pay 4/series value without carry-over", 224.1530497791137},
    {"whole 5x1 pay 4/series free spins", 13.6542197774895},
    {"whole 5x1 pay 4/series retriggers", 0.28510303788136471},
    {"whole 5x1 pay 4/series draws", 55.757291261483459},
    {"whole 5x1 pay 4/free-spin rtp", 0.29090968907473858},
    {"whole 5x1 pay 4/total rtp", 46.382485758493608},
    {"whole 5x1 pay 4/error bound", 0},
    {"whole 5x1 pay 5/base rtp", 0.23577752868971574},
    {"whole 5x1 pay 5/series chance", 0.0054408390140789934},
    {"whole 5x1 pay 5/series value", 217.63953185996363},
    {"whole 5x1 pay 5/series value without carry-over", 224.1530497791137},
    {"whole 5x1 pay 5/series free spins", 13.6542197774895},
    {"whole 5x1 pay 5/series retriggers", 0.28510303788136471},
    {"whole 5x1 pay 5/series draws", 69.696614076854331},
    {"whole 5x1 pay 5/free-spin rtp", 0.23682833118991561},
    {"whole 5x1 pay 5/total rtp", 46.27535815345761},
    {"whole 5x1 pay 5/error bound", 0},
    {"whole 10x1 pay 1/base rtp", 0.85565100496116142},
    {"whole 10x1 pay 1/series chance", 0.020453148381568573},
    {"whole 10x1 pay 1/series value", 427.7666754001466},
    {"whole 10x1 pay 1/series value without carry-over", 432.36083961006722},
    {"whole 10x1 pay 1/series free spins", 13.6542197774895},
    {"whole 10x1 pay 1/series retriggers", 0.28510303788136471},
    {"whole 10x1 pay 1/series draws", 13.939322815370865},
    {"whole 10x1 pay 1/free-spin rtp", 0.87491752846494764},
    {"whole 10x1 pay 1/total rtp", 24.689284129756384},
    {"whole 10x1 pay 1/error bound", 0},
    {"whole 10x1 pay 2/base rtp", 0.53210700287904011},
    {"whole 10x1 pay 2/series chance", 0.012726914259175824},
    {"whole 10x1 pay 2/series value", 424.47951231396024},
    {"whole 10x1 pay 2/series value without carry-over", 432.36083961006722},
    {"whole 10x1 pay 2/series free spins", 13.6542197774895},
    {"whole 10x1 pay 2/series retriggers", 0.28510303788136471},
    {"whole 10x1 pay 2/series draws", 27.87864563074173},
    {"whole 10x1 pay 2/free-spin rtp", 0.54023143579965405},
    {"whole 10x1 pay 2/total rtp", 24.031054035008971},
    {"whole 10x1 pay 2/error bound", 8.6493291284602874e-08},
    {"whole 10x1 pay 3/base rtp", 0.38599333987237083},
    {"whole 10x1 pay 3/series chance", 0.0092346096097457378},
    {"whole 10x1 pay 3/series value", 422.2809847851276},
    {"whole 10x1 pay 3/series value without carry-over", 432.36083961006722},
    {"whole 10x1 pay 3/series free spins", 13.6542197774895},
    {"whole 10x1 pay 3/series retriggers", 0.28510303788136471},
    {"whole 10x1 pay 3/series draws", 41.817968446112594},
    {"whole 10x1 pay 3/free-spin rtp", 0.38996000401096331},
    {"whole 10x1 pay 3/total rtp", 23.734668940213609},
    {"whole 10x1 pay 3/error bound", 8.387621772474186e-08},
    {"whole 10x1 pay 4/base rtp", 0.30281160150330283},
    {"whole 10x1 pay 4/series chance", 0.0072456208957749433},
    {"whole 10x1 pay 4/series value", 420.67653900241373},
    {"whole 10x1 pay 4/series value without carry-over", 432.36083961006722},
    {"whole 10x1 pay 4/series free spins", 13.6542197774895},
    {"whole 10x1 pay 4/series retriggers", 0.28510303788136471},
    {"whole 10x1 pay 4/series draws", 55.757291261483459},
    {"whole 10x1 pay 4/free-spin rtp", 0.30480627213581718},
    {"whole 10x1 pay 4/total rtp", 23.566333469969397},
    {"whole 10x1 pay 4/error bound", 8.0103263434623392e-08},
    {"whole 10x1 pay 5/base rtp", 0.249117356144165},
    {"whole 10x1 pay 5/series chance", 0.0059614005124744816},
    {"whole 10x1 pay 5/series value", 419.44266717199815},
    {"whole 10x1 pay 5/series value without carry-over", 432.36083961006722},
    {"whole 10x1 pay 5/series free spins", 13.6542197774895},
    {"whole 10x1 pay 5/series retriggers", 0.28510303788136471},
    {"whole 10x1 pay 5/series draws", 69.696614076854331},
    {"whole 10x1 pay 5/free-spin rtp", 0.25004657310328132},
    {"whole 10x1 pay 5/total rtp", 23.457879525577724},
    {"whole 10x1 pay 5/error bound", 7.4411959802625844e-08},
    {"whole 15x1 pay 1/base rtp", 0.87909137995624564},
    {"whole 15x1 pay 1/series chance", 0.020453148381568573},
    {"whole 15x1 pay 1/series value", 659.12117002779416},
    {"whole 15x1 pay 1/series value without carry-over", 666.30790753721033},
    {"whole 15x1 pay 1/series free spins", 13.6542197774895},
    {"whole 15x1 pay 1/series retriggers", 0.28510303788136471},
    {"whole 15x1 pay 1/series draws", 13.939322815370865},
    {"whole 15x1 pay 1/free-spin rtp", 0.8987402061341041},
    {"whole 15x1 pay 1/total rtp", 17.121868283338056},
    {"whole 15x1 pay 1/error bound", 0},
    {"whole 15x1 pay 2/base rtp", 0.56104434606523124},
    {"whole 15x1 pay 2/series chance", 0.013061632054074282},
    {"whole 15x1 pay 2/series value", 654.0159005246951},
    {"whole 15x1 pay 2/series value without carry-over", 666.30790753721033},
    {"whole 15x1 pay 2/series free spins", 13.6542197774895},
    {"whole 15x1 pay 2/series retriggers", 0.28510303788136471},
    {"whole 15x1 pay 2/series draws", 27.87864563074173},
    {"whole 15x1 pay 2/free-spin rtp", 0.56950100334450759},
    {"whole 15x1 pay 2/total rtp", 16.474582046657446},
    {"whole 15x1 pay 2/error bound", 2.0894385543616599e-06},
    {"whole 15x1 pay 3/base rtp", 0.41195240744803857},
    {"whole 15x1 pay 3/series chance", 0.0095934171080775069},
    {"whole 15x1 pay 3/series value", 650.62199630514351},
    {"whole 15x1 pay 3/series value without carry-over", 666.30790753721033},
    {"whole 15x1 pay 3/series free spins", 13.6542197774895},
    {"whole 15x1 pay 3/series retriggers", 0.28510303788136471},
    {"whole 15x1 pay 3/series draws", 41.817968446112594},
    {"whole 15x1 pay 3/free-spin rtp", 0.41611254601635361},
    {"whole 15x1 pay 3/total rtp", 16.172101650712097},
    {"whole 15x1 pay 3/error bound", 3.341674097243755e-06},
    {"whole 15x1 pay 4/base rtp", 0.32545438774024915},
    {"whole 15x1 pay 4/series chance", 0.0075803419143887878},
    {"whole 15x1 pay 4/series value", 648.15804761557706},
    {"whole 15x1 pay 4/series value without carry-over", 666.30790753721033},
    {"whole 15x1 pay 4/series free spins", 13.6542197774895},
    {"whole 15x1 pay 4/series retriggers", 0.28510303788136471},
    {"whole 15x1 pay 4/series draws", 55.757291261483459},
    {"whole 15x1 pay 4/free-spin rtp", 0.32755064103258413},
    {"whole 15x1 pay 4/total rtp", 15.997041726020539},
    {"whole 15x1 pay 4/error bound", 3.9414016907007335e-06},
    {"whole 15x1 pay 5/base rtp", 0.26897389788412945},
    {"whole 15x1 pay 5/series chance", 0.0062655005547876718},
    {"whole 15x1 pay 5/series value", 646.27076237719712},
    {"whole 15x1 pay 5/series value without carry-over", 666.30790753721033},
    {"whole 15x1 pay 5/series free spins", 13.6542197774895},
    {"whole 15x1 pay 5/series retriggers", 0.28510303788136471},
    {"whole 15x1 pay 5/series draws", 69.696614076854331},
    {"whole 15x1 pay 5/free-spin rtp", 0.26994732134782534},
    {"whole 15x1 pay 5/total rtp", 15.882957916479661},
    {"whole 15x1 pay 5/error bound", 4.317167878697959e-06},
    {"whole 25x1 pay 1/base rtp", 0.84324269951754416},
    {"whole 25x1 pay 1/series chance", 0.020453148381568573},
    {"whole 25x1 pay 1/series value", 1053.711936528061},
    {"whole 25x1 pay 1/series value without carry-over", 1065.2272931503596},
    {"whole 25x1 pay 1/series free spins", 13.6542197774895},
    {"whole 25x1 pay 1/series retriggers", 0.28510303788136471},
    {"whole 25x1 pay 1/series draws", 13.939322815370865},
    {"whole 25x1 pay 1/free-spin rtp", 0.86206906356953583},
    {"whole 25x1 pay 1/total rtp", 10.957605341068732},
    {"whole 25x1 pay 1/error bound", 0},
    {"whole 25x1 pay 2/base rtp", 0.56458797464616972},
    {"whole 25x1 pay 2/series chance", 0.013703335176950391},
    {"whole 25x1 pay 2/series value", 1045.4404383443093},
    {"whole 25x1 pay 2/series value without carry-over", 1065.2272931503596},
    {"whole 25x1 pay 2/series free spins", 13.6542197774895},
    {"whole 25x1 pay 2/series retriggers", 0.28510303788136471},
    {"whole 25x1 pay 2/series draws", 27.87864563074173},
    {"whole 25x1 pay 2/free-spin rtp", 0.57304082936680034},
    {"whole 25x1 pay 2/total rtp", 10.389922381994621},
    {"whole 25x1 pay 2/error bound", 1.2547832614301158e-05},
    {"whole 25x1 pay 3/base rtp", 0.42428760622354134},
    {"whole 25x1 pay 3/series chance", 0.010301413906585621},
    {"whole 25x1 pay 3/series value", 1039.9002466706825},
    {"whole 25x1 pay 3/series value without carry-over", 1065.2272931503596},
    {"whole 25x1 pay 3/series free spins", 13.6542197774895},
    {"whole 25x1 pay 3/series retriggers", 0.28510303788136471},
    {"whole 25x1 pay 3/series draws", 41.817968446112594},
    {"whole 25x1 pay 3/free-spin rtp", 0.42849771450060742},
    {"whole 25x1 pay 3/total rtp", 10.1050788987058},
    {"whole 25x1 pay 3/error bound", 2.5931761263912459e-05},
    {"whole 25x1 pay 4/base rtp", 0.33981950536170741},
    {"whole 25x1 pay 4/series chance", 0.0082521912447812672},
    {"whole 25x1 pay 4/series value", 1035.863019731567},
    {"whole 25x1 pay 4/series value without carry-over", 1065.2272931503596},
    {"whole 25x1 pay 4/series free spins", 13.6542197774895},
    {"whole 25x1 pay 4/series retriggers", 0.28510303788136471},
    {"whole 25x1 pay 4/series draws", 55.757291261483459},
    {"whole 25x1 pay 4/free-spin rtp", 0.34192558968886089},
    {"whole 25x1 pay 4/total rtp", 9.9340386730322194},
    {"whole 25x1 pay 4/error bound", 3.5417738214506949e-05},
    {"whole 25x1 pay 5/base rtp", 0.2833933657204476},
    {"whole 25x1 pay 5/series chance", 0.0068828242196452855},
    {"whole 25x1 pay 5/series value", 1032.7628033202166},
    {"whole 25x1 pay 5/series value without carry-over", 1065.2272931503596},
    {"whole 25x1 pay 5/series free spins", 13.6542197774895},
    {"whole 25x1 pay 5/series retriggers", 0.28510303788136471},
    {"whole 25x1 pay 5/series draws", 69.696614076854331},
    {"whole 25x1 pay 5/free-spin rtp", 0.28433299343364588},
    {"whole 25x1 pay 5/total rtp", 9.8200199371357453},
    {"whole 25x1 pay 5/error bound", 4.1030871620416629e-05},
};
}  // namespace

// The fast chain solver gives the reference figures to 12 significant digits,
// and error bounds no larger (to rounding), on one thread and on two.
TEST(Exact, FastSolverGivesTheReferenceFigures) {
  // The same figures are expected on one thread and on two, so splitting the work cannot change
  // any digit that matters.
  for (const int threads : {1, 2}) {
    const sim::ParSheet sheet({sim::ChainSolver::fast, threads});
    const auto figures = sim::allfigures(sheet);
    // The count must match before indexing into the reference table; ASSERT stops the test rather
    // than reading past its end.
    ASSERT_EQ(figures.size(), std::size(kReferenceFigures));
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const auto& [name, value] = figures[i];
      const auto& ref = kReferenceFigures[i];
      ASSERT_EQ(name, ref.name);
      const std::string where = name + ", " + std::to_string(threads) + " threads";
      // The tolerance is relative: at 25 lines the rtp of 0.843 allows about 8.4e-13. Where the
      // reference is 0, as in many error bounds, the value must be exactly 0.
      EXPECT_NEAR(value, ref.value, 1e-12 * std::fabs(ref.value)) << where;
      // The pruned chance is summed from whole counts here: the bounds may
      // differ from the reference's in the last bits, never by more.
      if (name.ends_with("error bound")) {
        // A bound may fall below the reference but may exceed it only by a factor of 1 + 1e-13. A
        // reference bound of 0 therefore admits nothing above 0.
        EXPECT_LE(value, ref.value * (1 + 1e-13)) << where;
      }
    }
  }
}

TEST(Exact, JackpotTimeAndTotal) {
  const sim::Meters m = sim::longrunmeters();
  // 1744 paid spins since the last grand or major on average, 872 since the last minor.
  EXPECT_NEAR(m.grand, 200000 + 50 * 1744, 1e-6);
  EXPECT_NEAR(m.major, 20000 + 30 * 1744, 1e-6);
  EXPECT_NEAR(m.minor, 2000 + 20 * 872, 1e-6);
  // With the meters handed in at their floors, the jackpot prize works out to the figure in the
  // comment below instead of the long-run meters.
  const sim::Meters floors{200000, 20000, 2000};
  const sim::WholeReturn w = sim::wholereturn(25, 20, 3, &floors);
  // 25 lines at 20 coins per line.
  EXPECT_EQ(w.totalbet, 500);
  // (6 x 10 + 4 x 20 + 2 x 30) x 500 / 16 + (200000 + 20000 + 2 x 2000) / 16.
  EXPECT_NEAR(w.jackpot_prize_given, 6250 + 14000, 1e-9);
  EXPECT_NEAR(w.jackpot_per_press_given, w.jackpot_prize_given / 110, 1e-9);
  EXPECT_NEAR(w.total_rtp, w.base_rtp + w.free_spins_rtp + w.jackpot_rtp, 1e-12);
  EXPECT_NEAR(w.jackpot_rtp, w.jackpot_prize / 109 / 500, 1e-12);
  // Free spins do not depend on the bet but their value in coins does.
  const sim::WholeReturn one = sim::wholereturn(25, 1, 3);
  // A series has the same spins at any bet, but each coin of win scales, so 20 coins per line is
  // worth 20 times the one-coin series.
  EXPECT_NEAR(w.series_value, 20 * one.series_value, 1e-9 * w.series_value);
  EXPECT_NEAR(w.free_spins_rtp, one.free_spins_rtp, 1e-12);
  // Exact equality: the whole return's base figure must be the very solver value for 25 lines at
  // payout setting 3.
  EXPECT_EQ(w.base_rtp, exactfor(25).payout[3].rtp);
  // The carry-over costs a series something; voided draws block more lines.
  EXPECT_LT(one.series_value, one.series_value_unblocked);
  // Payout setting 5 voids more draws than setting 1, so more lines end up blocked and the series
  // is worth less.
  EXPECT_LT(sim::wholereturn(25, 1, 5).series_value, sim::wholereturn(25, 1, 1).series_value);
  // Without awards inside, a series would last 10.625 spins on average.
  EXPECT_GT(one.series_free_spins, 10.625);
  // With this run's payout setting of 3, the draws are 3 times the spins plus retriggers. In the
  // reference table, 3 × (13.654 + 0.285) = 41.818, the listed series draws.
  EXPECT_NEAR(one.series_draws, 3 * (one.series_free_spins + one.series_retriggers), 1e-9);
}

// The headless machine against the exact figures (fixed seeds, no clock stir:
// repeatable): the base game at every payout setting, the free-spin series and
// the jackpot-time prize. Each figure within three standard errors of the
// measurement, as the test makes some forty comparisons.
TEST(Play, AgreesWithTheExactFigures) {
  // Each payout setting appears at least once, across several line and bet settings, each run with
  // its own seed.
  const struct { int lines; int bet; int machinepay; std::uint64_t seed; } runs[] = {
      {25, 1, 1, 11}, {1, 2, 1, 12}, {10, 5, 1, 13}, {25, 1, 5, 14},
      {1, 2, 2, 16}, {10, 5, 3, 17}, {15, 1, 4, 15}};
  for (const auto& r : runs) {
    sim::PlayConfig cfg;
    // 3,000,000 spins in chunks of 1,000,000 make three chunks, played over two threads.
    cfg.spins = 3000000;
    cfg.lines = r.lines;
    cfg.bet = r.bet;
    cfg.machinepay = r.machinepay;
    cfg.seed = r.seed;
    // No clock stir, so each seed replays the same spins and a failure can be reproduced.
    cfg.stir = false;
    cfg.threads = 2;
    cfg.chunk = 1000000;
    const auto p = sim::play(cfg);
    const sim::WholeReturn w = sim::wholereturn(r.lines, r.bet, r.machinepay);
    // The exact base figures at the run's own payout setting, against which the played base game
    // is measured.
    const auto& e = w.base.payout[r.machinepay];
    const std::string where = std::to_string(r.lines) + " lines, payout " + std::to_string(r.machinepay);
    // ci95 spans 1.96 standard errors, so k times ci95 is three of them. A ci95 of 0.0196 would
    // allow a gap of 0.03.
    constexpr double k = 3 / 1.96;  // ci95 to three standard errors
    EXPECT_NEAR(p.base.rtp, e.rtp, k * p.base.ci95) << where;
    const double n = static_cast<double>(p.spins);
    // Hit frequency is a share of spins, so its standard error is binomial. At 25 lines and payout
    // 1, p = 0.508 and n = 3e6 give 3 × 2.89e-4 = 8.7e-4.
    EXPECT_NEAR(p.hit_frequency, e.hit_frequency, 3 * std::sqrt(e.hit_frequency * (1 - e.hit_frequency) / n)) << where;
    EXPECT_NEAR(p.p_free_spins, e.p_free_spins, 3 * std::sqrt(e.p_free_spins * (1 - e.p_free_spins) / n)) << where;
    EXPECT_NEAR(p.series_value.rtp, w.series_value, k * p.series_value.ci95) << where;
    EXPECT_NEAR(p.free_spins_share.rtp, w.free_spins_rtp, k * p.free_spins_share.ci95) << where;
    EXPECT_NEAR(p.jackpot_prize.rtp, w.jackpot_prize, k * p.jackpot_prize.ci95) << where;
    EXPECT_NEAR(p.total.rtp, w.total_rtp, k * p.total.ci95) << where;
  }
}

// Chunks have streams of their own: without the stir the result for a seed is
// the same on one thread as on two.
TEST(Play, SameResultOnOneAndTwoThreads) {
  sim::PlayConfig cfg;
  cfg.spins = 1000000;
  // 1,000,000 spins in chunks of 150,000 make six full chunks and a seventh of 100,000, the 7
  // checked below.
  cfg.chunk = 150000;
  cfg.lines = 10;
  cfg.bet = 3;
  cfg.machinepay = 3;
  cfg.seed = 5;
  cfg.stir = false;
  cfg.threads = 1;
  const auto a = sim::play(cfg);
  cfg.threads = 2;
  const auto b = sim::play(cfg);
  EXPECT_EQ(a.chunks, 7);
  EXPECT_EQ(a.spins, 1000000);
  EXPECT_EQ(b.threads, 2);
  // Every count and even the floating sums must be identical, since each chunk draws from its own
  // stream whichever thread plays it.
  EXPECT_EQ(a.presses, b.presses);
  EXPECT_EQ(a.draws, b.draws);
  EXPECT_EQ(a.free_spins, b.free_spins);
  EXPECT_EQ(a.base_win + a.free_win + a.jackpot_win, b.base_win + b.free_win + b.jackpot_win);
  EXPECT_EQ(a.total.rtp, b.total.rtp);
  EXPECT_EQ(a.total.ci95, b.total.ci95);
  EXPECT_EQ(a.series_value.rtp, b.series_value.rtp);
  EXPECT_EQ(a.state.bank, b.state.bank);
  // Another seed plays otherwise.
  cfg.seed = 6;
  // The seed must matter: seed 6 has to change the number of draws.
  EXPECT_NE(sim::play(cfg).draws, a.draws);
  // Money is conserved across the chunks.
  EXPECT_EQ(a.bank_end + a.withdrawn, a.bank_start + a.inserted - a.wagered + a.base_win + a.free_win + a.jackpot_win);
}

// Money is conserved over a million paid spins with free spins and jackpot
// time, and the statistics of the record agree.
TEST(Play, MoneyIsConservedAndStatisticsAgree) {
  sim::PlayConfig cfg;
  cfg.spins = 1000000;
  cfg.lines = 25;
  cfg.bet = 1;
  cfg.machinepay = 4;
  cfg.seed = 99;
  const auto p = sim::play(cfg);
  EXPECT_EQ(p.spins, 1000000);
  // A million spins at 25 lines must reach more than 100 free-spin features and more than 5000
  // jackpot times, so both paths are exercised by the conservation check.
  EXPECT_GT(p.features, 100);
  EXPECT_GT(p.jackpot_times, 5000);
  EXPECT_EQ(p.bank_end + p.withdrawn,
            p.bank_start + p.inserted - p.wagered + p.base_win + p.free_win + p.jackpot_win);
  // The final machine state must agree with the run's sums: bank, wager, games, line and feature
  // wins, insertions and awards.
  EXPECT_EQ(p.state.bank, p.bank_end);
  EXPECT_EQ(p.state.wager, p.wagered);
  EXPECT_EQ(p.state.games, p.spins);
  EXPECT_EQ(p.state.total, p.base_win + p.free_win);
  EXPECT_EQ(p.state.amountinvested, p.inserted);
  EXPECT_EQ(p.state.howmanyspins, p.awards);
  // The run must end with freespinmode and featurewin both back at 0.
  EXPECT_EQ(p.state.freespinmode, 0);
  EXPECT_EQ(p.state.featurewin, 0);
  // The grand meter never falls below its floor, even after it has been won.
  EXPECT_GE(p.state.grand, kGrandFloor);
}

// ---- The base-game kernel ----

// The kernel's tables against the machine's own draw and evaluation: every
// outcome at 25 lines, every fifth at the other line settings.
TEST(Kernel, AgreesWithTheMachineOnEveryOutcome) {
  // Each line setting has its own kernel tables, and each is checked against the engine.
  for (const int lines : sim::kLineSettings) {
    const sim::BaseKernel& k = sim::basekernel(lines);
    ASSERT_EQ(k.lines(), lines);
    // There are 22^5 = 5,153,632 outcomes. Every fifth one gives 1,030,727 checks, still above the
    // million required below.
    const int stride = lines == 25 ? 1 : 5;
    long long checked = 0, mismatches = 0;
    MachineState s;
    s.lines = static_cast<std::int16_t>(lines);
    s.betperline = 1;
    s.machinepay = 1;
    for (int i = 0; i < 22 * 22 * 22 * 22 * 22; i += stride) {
      // i is read as five base-22 digits, with 234256 = 22^4, 10648 = 22^3 and 484 = 22^2, each
      // shifted to a stop from 1 to 22. For example, i = 234278 gives stops 2, 1, 1, 2, 1.
      const std::array<int, 5> stops = {i / 234256 + 1, i / 10648 % 22 + 1, i / 484 % 22 + 1, i / 22 % 22 + 1,
                                        i % 22 + 1};
      // Cleared first so the engine sees no carried run, matching the kernel's table, which
      // assumes free lines.
      s.linecount.fill(0);
      setreels(s, stops);
      ScriptedRandom none;
      evaluatespin(s, none);
      const sim::BaseKernel::Draw d = k.at(stops[0], stops[1], stops[2], stops[3], stops[4]);
      // Bit L is set for a line holding a run of three or more, or for a line holding exactly a
      // pair, in the same layout as the kernel's masks.
      std::uint32_t runs = 0, pairs = 0;
      for (int L = 1; L <= kLines; ++L) {
        if (s.linecount[L] >= 3) runs |= 1u << L;
        if (s.linecount[L] == 2) pairs |= 1u << L;
      }
      // The kernel's win is rebuilt from its parts: the run pays, one balloon-pair pay for each
      // pair line, and the scatter factor times the lines played.
      const int win = d.runpay + linepay(balloon, 2) * std::popcount(d.pairs) + lines * scatterfactor(d.scatters);
      const bool same = d.scatters == s.scattercount && d.runs == runs && d.pairs == pairs && win == s.spinwin;
      // Every mismatch is counted, but only the first three are reported, so one bad table cannot
      // flood the output.
      if (!same && ++mismatches <= 3)
        ADD_FAILURE() << lines << " lines, stops " << stops[0] << " " << stops[1] << " " << stops[2] << " " << stops[3]
                      << " " << stops[4] << ": kernel " << win << ", machine " << s.spinwin;
      ++checked;
    }
    EXPECT_EQ(mismatches, 0) << lines << " lines";
    EXPECT_GT(checked, 1000000);
  }
}

namespace {
// Everything a run adds up, its cost aside.
void expectsamesums(const sim::PlaySums& a, const sim::PlaySums& b, const std::string& where) {
  const std::pair<const char*, long long> counts[] = {
      {"first chunk", a.first_chunk - b.first_chunk}, {"end chunk", a.end_chunk - b.end_chunk},
      {"spins", a.spins - b.spins},                   {"presses", a.presses - b.presses},
      {"jackpot times", a.jackpot_times - b.jackpot_times}, {"features", a.features - b.features},
      {"awards", a.awards - b.awards},                {"free spins", a.free_spins - b.free_spins},
      {"hits", a.hits - b.hits},                      {"two scatters", a.two_scatters - b.two_scatters},
      {"draws", a.draws - b.draws},                   {"wagered", a.wagered - b.wagered},
      {"inserted", a.inserted - b.inserted},          {"withdrawn", a.withdrawn - b.withdrawn},
      {"base win", a.base_win - b.base_win},          {"free win", a.free_win - b.free_win},
      {"jackpot win", a.jackpot_win - b.jackpot_win}, {"bank start", a.bank_start - b.bank_start},
      {"bank end", a.bank_end - b.bank_end}};
  for (const auto& [name, diff] : counts) EXPECT_EQ(diff, 0) << where << ": " << name;
  EXPECT_TRUE(a.total == b.total) << where;
  EXPECT_TRUE(a.base == b.base) << where;
  EXPECT_TRUE(a.free == b.free) << where;
  EXPECT_TRUE(a.jackpot == b.jackpot) << where;
  EXPECT_TRUE(a.series == b.series) << where;
  EXPECT_TRUE(a.prize == b.prize) << where;
}

// The derived figures must match exactly, with a difference of 0.0, not within a tolerance.
void expectsamefigures(const sim::PlayFigures& a, const sim::PlayFigures& b, const std::string& where) {
  expectsamesums(a.sums, b.sums, where);
  const std::pair<const char*, double> figures[] = {
      {"rtp", a.total.rtp - b.total.rtp},         {"ci95", a.total.ci95 - b.total.ci95},
      {"base", a.base.rtp - b.base.rtp},          {"free", a.free_spins_share.rtp - b.free_spins_share.rtp},
      {"jackpot", a.jackpot.rtp - b.jackpot.rtp}, {"series", a.series_value.rtp - b.series_value.rtp},
      {"series ci", a.series_value.ci95 - b.series_value.ci95}, {"prize", a.jackpot_prize.rtp - b.jackpot_prize.rtp},
      {"hits", a.hit_frequency - b.hit_frequency}, {"sd", a.sd - b.sd}};
  for (const auto& [name, diff] : figures) EXPECT_EQ(diff, 0.0) << where << ": " << name;
}
}  // namespace

// The same seed and chunks play the same spins with the kernel and without
// it: every sum, and the record the last chunk ends with, line results and
// reel marks included. Every payout setting redraws differently.
TEST(Kernel, SameResultsAsTheMachine) {
  // Every payout setting from 1 to 5 is covered. The seed is 1000 plus the payout setting, so each
  // setting draws from a different stream.
  const struct { int lines, bet, machinepay; } runs[] = {
      {25, 1, 1}, {1, 2, 2}, {10, 5, 3}, {15, 20, 4}, {25, 3, 5}, {5, 10, 5}};
  for (const auto& r : runs) {
    sim::PlayConfig cfg;
    // 250,000 spins in chunks of 60,000 make four full chunks and a fifth of 10,000.
    cfg.spins = 250000;
    cfg.chunk = 60000;
    cfg.lines = r.lines;
    cfg.bet = r.bet;
    cfg.machinepay = r.machinepay;
    cfg.seed = 1000 + r.machinepay;
    cfg.stir = false;
    cfg.threads = 2;
    // The same configuration is played once through the kernel and once through the full machine
    // evaluation.
    cfg.kernel = true;
    const auto fast = sim::play(cfg);
    cfg.kernel = false;
    const auto machine = sim::play(cfg);
    const std::string where = std::to_string(r.lines) + "x" + std::to_string(r.bet) + " pay " +
                              std::to_string(r.machinepay);
    expectsamefigures(fast, machine, where);
    // Both paths must have reached free spins, so the comparison covers series play and not only
    // the base game.
    EXPECT_GT(fast.features, 0) << where;
    const MachineState& a = fast.state;
    const MachineState& b = machine.state;
    // The record the last chunk ends with must also match, down to reel positions, marks and
    // per-line results, not only the sums.
    EXPECT_EQ(a.bank, b.bank) << where;
    EXPECT_EQ(a.total, b.total) << where;
    EXPECT_EQ(a.wager, b.wager) << where;
    EXPECT_EQ(a.games, b.games) << where;
    EXPECT_EQ(a.grand, b.grand) << where;
    EXPECT_EQ(a.major, b.major) << where;
    EXPECT_EQ(a.minor, b.minor) << where;
    EXPECT_EQ(a.spinwin, b.spinwin) << where;
    EXPECT_EQ(a.scattercount, b.scattercount) << where;
    EXPECT_EQ(a.keepdraw, b.keepdraw) << where;
    EXPECT_EQ(a.countstep, b.countstep) << where;
    EXPECT_EQ(a.autopause, b.autopause) << where;
    EXPECT_EQ(a.reelstop, b.reelstop) << where;
    EXPECT_EQ(a.reeltop, b.reeltop) << where;
    EXPECT_EQ(a.marks, b.marks) << where;
    EXPECT_EQ(a.wildmark, b.wildmark) << where;
    EXPECT_EQ(a.scatterbox, b.scatterbox) << where;
    EXPECT_EQ(a.wildbox, b.wildbox) << where;
    EXPECT_EQ(a.lineresult, b.lineresult) << where;
    EXPECT_EQ(a.linecount, b.linecount) << where;
  }
}

// ---- Runs split by chunk ranges ----

namespace {
// 700,000 spins in chunks of 100,000 make exactly seven chunks for the split tests.
sim::PlayConfig splitrun() {
  sim::PlayConfig cfg;
  cfg.spins = 700000;
  cfg.chunk = 100000;
  cfg.lines = 10;
  cfg.bet = 2;
  cfg.machinepay = 3;
  cfg.seed = 77;
  cfg.stir = false;
  cfg.threads = 2;
  return cfg;
}
// Plays chunks a to b - 1 of the run and returns its partial result as the
// text a file would hold, read back.
sim::Partial partof(sim::PlayConfig cfg, long long a, long long b) {
  // The range is half-open: chunks a through b - 1 are played.
  cfg.first_chunk = a;
  cfg.end_chunk = b;
  const sim::PlayFigures f = sim::play(cfg);
  sim::Partial p;
  std::string error;
  // The partial result is written out as text and parsed back, so the file format is part of the
  // round trip checked here.
  EXPECT_TRUE(sim::parsepartial(sim::partialtext({cfg, f.sums}), p, &error)) << error;
  return p;
}
}  // namespace

// Ranges played apart and merged in any order give the whole run's figures
// to the last digit.
TEST(Split, MergedRangesGiveTheWholeRun) {
  const sim::PlayConfig cfg = splitrun();
  const sim::PlayFigures whole = sim::play(cfg);
  ASSERT_EQ(whole.chunks, 7);
  // Chunks 3 to 6, then 0 to 1, then 2 are given out of order; the first part holds four chunks,
  // or 400,000 spins.
  const std::vector<sim::Partial> parts = {partof(cfg, 3, 7), partof(cfg, 0, 2), partof(cfg, 2, 3)};
  EXPECT_EQ(parts[0].sums.spins, 400000);
  sim::Partial merged;
  std::string error;
  // The names label the parts in error messages.
  ASSERT_TRUE(sim::mergepartials(parts, {"c", "a", "b"}, merged, &error)) << error;
  // The figures are derived from the merged sums alone and must match the whole run to the last
  // digit.
  const sim::PlayFigures f = sim::figures(merged.sums, merged.run.lines, merged.run.bet);
  expectsamefigures(f, whole, "merged");
  EXPECT_EQ(f.chunks, whole.chunks);
  EXPECT_EQ(merged.run.seed, cfg.seed);
}

// A merge refuses what is not one run exactly once, and says what is wrong.
TEST(Split, MergeRefusesGapsOverlapsAndMixedSettings) {
  const sim::PlayConfig cfg = splitrun();
  // a holds chunks 0 to 2, b holds 3 to 4, c holds 5 to 6, and overlap holds 4 to 5, running into
  // both b and c.
  const sim::Partial a = partof(cfg, 0, 3), b = partof(cfg, 3, 5), c = partof(cfg, 5, 7), overlap = partof(cfg, 4, 6);
  sim::PlayConfig other = cfg;
  other.seed = 78;
  const sim::Partial reseeded = partof(other, 5, 7);
  other = cfg;
  other.machinepay = 4;
  const sim::Partial repaid = partof(other, 5, 7);
  const struct {
    std::vector<sim::Partial> parts;
    const char* message;
  } cases[] = {
      {{a, c}, "missing chunks 3:5 (after a)"},
      {{b, c}, "missing chunks 0:3 (at the start)"},
      {{a, b}, "missing chunks 5:7 (the run has 7 chunks)"},
      {{a, b, overlap, c}, "overlap: b holds chunks 3:5 and c holds chunks 4:6"},
      {{a, b, b, c}, "overlap"},
      {{a, b, reseeded}, "mixed settings: a has seed 77, c has seed 78"},
      {{a, b, repaid}, "mixed settings: a has machinepay 3, c has machinepay 4"},
      {{}, "no partial results"},
  };
  for (const auto& t : cases) {
    sim::Partial merged;
    std::string error;
    std::vector<std::string> names;
    // Names follow position: a, b, c and so on. A reseeded or repaid part in third place is
    // therefore reported as c.
    for (std::size_t i = 0; i < t.parts.size(); ++i) names.push_back(std::string(1, static_cast<char>('a' + i)));
    EXPECT_FALSE(sim::mergepartials(t.parts, names, merged, &error)) << t.message;
    // Only a substring of the message is required, so the messages can carry more detail.
    EXPECT_NE(error.find(t.message), std::string::npos) << "got: " << error;
  }
  // What is not a partial result is refused when read.
  sim::Partial p;
  std::string error;
  const std::string text = sim::partialtext(a);
  EXPECT_FALSE(sim::parsepartial("hello\n", p, &error));
  // The text is cut just before total_sum, and the reader must say which field is missing.
  EXPECT_FALSE(sim::parsepartial(text.substr(0, text.find("total_sum")), p, &error));
  EXPECT_NE(error.find("no total_sum"), std::string::npos) << error;
  std::string bad = text;
  // "end_chunk 3" is 11 characters. Replacing it makes part a claim chunks 0 to 8 of a seven-chunk
  // run, and the reader must refuse that as not a range.
  bad.replace(bad.find("end_chunk 3"), 11, "end_chunk 9");
  EXPECT_FALSE(sim::parsepartial(bad, p, &error));
  EXPECT_NE(error.find("not a range"), std::string::npos) << error;
}
