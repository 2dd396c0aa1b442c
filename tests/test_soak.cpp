// Long autoplay on the virtual clock with real draws: the machine never
// stalls and never loses or makes up credit.
#include <gtest/gtest.h>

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
