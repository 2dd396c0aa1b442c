// Long autoplay on the virtual clock with real draws: the machine never
// stalls and never loses or makes up credit. And the random player finds the
// pay faults planted into the machine.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "soakplayer.h"
#include "window_fixture.h"

using namespace zarn;

namespace {
struct Silent : SoundPlayer, MediaCommands {
  void play(int, bool) override {}
  void stop() override {}
  int send(const std::string&) override { return 0; }
};
}  // namespace

// The longest jackpot time: announcement 2 s, board entry 2.7 s, fast laps up
// to 3.2 s, the slowing lap up to 12 s, the 4 s pause and the 6 s display.
constexpr long long kJackpotTimeMaxMs = 33000;
// Two jackpot times in a row settle no game; the bound allows them and the
// longest pause and spin around them.
constexpr long long kStallMs = 2 * kJackpotTimeMaxMs + 14000;

class Soak : public ::testing::TestWithParam<std::pair<std::uint64_t, int>> {};

TEST_P(Soak, AutoplayKeepsSpinningAndEveryCoinIsAccountedFor) {
  VirtualClock clock;
  ProductionRandom rng(GetParam().first, nullptr);
  Silent sound;
  ScriptedMessages messages;
  MemorySettings settings;
  Zarn w(Services{clock, rng, sound, sound, messages, settings});
  MachineState& st = w.state();
  st.machinepay = static_cast<std::int16_t>(GetParam().second);
  st.reelspeed = 10;
  clock.advance(60);
  for (int i = 0; i < 20; ++i) w.spin().insertcredit();
  w.spin().nextbetlevel();  // 2 coins a line, 25 lines
  const std::int32_t start = st.bank;

  long long jackpots = 0;
  bool showing = false;
  int lastgames = 0;
  long long lastprogress = clock.now();
  int features = 0;
  bool infeature = false;
  w.spin().autoplayswitch();
  while (st.games < 2000) {
    clock.advance(50);
    if (showing && !clock.isRunning("tmrshowjackpot")) jackpots += st.jackpotprize;
    showing = clock.isRunning("tmrshowjackpot");
    if (st.freespinmode == -1 && !infeature) ++features;
    infeature = st.freespinmode == -1;
    if (st.games != lastgames || st.freespinmode == -1) {
      lastgames = st.games;
      lastprogress = clock.now();
    }
    // Nothing may hold the machine (a free-spin series counts as progress).
    ASSERT_LT(clock.now() - lastprogress, kStallMs)
        << "stalled after " << st.games << " games; running: " << [&] {
             std::string r;
             for (const auto& n : clock.running()) r += n + " ";
             return r + " spinready " + std::to_string(st.spinready) + " tick " + std::to_string(st.tickcount) +
                    " pause " + std::to_string(st.autopause) + " fsm " + std::to_string(st.freespinmode) +
                    " awarded " + std::to_string(st.freespinsawarded) + " played " + std::to_string(st.freespinsplayed);
           }();
    ASSERT_EQ(st.autoplay, 10) << "autoplay stopped after " << st.games << " games";
  }
  w.spin().autoplayswitch();  // off
  // An offer of free spins on screen now waits for the player.
  ASSERT_TRUE(clock.advanceUntil(
      [&] {
        if (w.controls().btnaccept->isVisibleTo(&w)) w.freespins().acceptspins();
        return st.freespinmode == 0 && !clock.isRunning("tmrshowjackpot");
      },
      30 * 60 * 1000, 50));
  if (showing && !clock.isRunning("tmrshowjackpot")) jackpots += st.jackpotprize;
  // A series that ended after autoplay was switched off waits for Take Win.
  if (w.controls().takewin->isVisibleTo(&w)) w.freespins().presstakewin();

  EXPECT_EQ(st.bank, start - st.wager + st.total + jackpots) << "games " << st.games << " wager " << st.wager << " total " << st.total << " start " << start;
  EXPECT_GT(st.total, 0);
  EXPECT_EQ(st.featurewin, 0);
  // Over 2000 games something of every kind should have happened with this seed.
  EXPECT_GT(features, 0);
  EXPECT_GT(jackpots, 0);
}

INSTANTIATE_TEST_SUITE_P(SeedsAndPayouts, Soak,
                         ::testing::Values(std::make_pair(std::uint64_t{2024}, 2), std::make_pair(std::uint64_t{7}, 1),
                                           std::make_pair(std::uint64_t{99}, 5)));

// The random player in feature-rich play finds each known pay fault planted
// into the machine within 1,000 games, whatever the seed; without a fault the
// same play finds nothing.
namespace {

struct Planted {
  soak::Fault fault;
  // What the first difference found must be about: one of these.
  std::vector<std::string> found;
};

const Planted kPlanted[] = {
    {soak::Fault::grandfrommajor, {"for the grand prize"}},
    {soak::Fault::meterkept, {"meter stands at", "meter is"}},
    {soak::Fault::nomultiplier, {"free spin) paid", "held feature win is"}},
};

soak::Result featurerich(soak::Fault fault, std::uint64_t seed, long long games) {
  QTemporaryDir folder(soak::foldertemplate());
  EXPECT_TRUE(folder.isValid());
  soak::Options o;
  o.games = games;
  o.seed = seed;
  o.featurerich = true;
  o.fault = fault;
  return soak::play(o, folder.path(), nullptr);
}

}  // namespace

class PlantedFault : public ::testing::TestWithParam<std::tuple<int, std::uint64_t>> {};

TEST_P(PlantedFault, IsFoundWithin1000GamesOfFeatureRichPlay) {
  const Planted& p = kPlanted[std::get<0>(GetParam())];
  const std::uint64_t seed = std::get<1>(GetParam());
  const soak::Result r = featurerich(p.fault, seed, 1000);
  std::printf("%s, seed %llu: %s at game %lld (%lld jackpot times, %lld meter prizes, %lld features; %.0f s of play in %.1f s)\n",
              soak::faultname(p.fault), static_cast<unsigned long long>(seed), r.failed ? "found" : "NOT found",
              r.games, r.jackpottimes, r.meterjackpots, r.features, r.playedseconds, r.seconds);
  ASSERT_TRUE(r.failed) << "not found in " << r.games << " games";
  bool about = false;
  for (const std::string& f : p.found) about = about || r.what.find(f) != std::string::npos;
  EXPECT_TRUE(about) << "found something else: " << r.what;
  EXPECT_LE(r.games, 1000);
}

INSTANTIATE_TEST_SUITE_P(ThreeFaultsFiveSeeds, PlantedFault,
                         ::testing::Combine(::testing::Range(0, 3),
                                            ::testing::Values(std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
                                                              std::uint64_t{2024}, std::uint64_t{90210})),
                         [](const ::testing::TestParamInfo<PlantedFault::ParamType>& i) {
                           std::string name = soak::faultname(kPlanted[std::get<0>(i.param)].fault);
                           std::erase(name, '-');
                           return name + "_seed" + std::to_string(std::get<1>(i.param));
                         });

// Feature-rich play itself (the replaced draws, the payment check) finds no
// difference in a machine without a fault, and calls the features up.
TEST(FeatureRichSoak, FindsNothingWithoutAFaultAndCallsTheFeaturesUp) {
  for (const std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{2}}) {
    const soak::Result r = featurerich(soak::Fault::none, seed, 500);
    std::printf("seed %llu: %lld games, %lld jackpot times (%lld meter prizes), %lld features, %lld free spins; %.0f s of play in %.1f s\n",
                static_cast<unsigned long long>(seed), r.games, r.jackpottimes, r.meterjackpots, r.features,
                r.freespins, r.playedseconds, r.seconds);
    ASSERT_FALSE(r.failed) << "seed " << seed << ": " << r.what;
    EXPECT_EQ(r.games, 500);
    // Ordinary play meets jackpot time about 4 times in 500 games, a meter
    // prize once, and free spins about 4 times.
    EXPECT_GE(r.jackpottimes, 15) << "seed " << seed;
    EXPECT_GE(r.meterjackpots, 8) << "seed " << seed;
    EXPECT_GE(r.features, 10) << "seed " << seed;
  }
}
