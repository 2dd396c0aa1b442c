// The gamble's rules: the card decision, the stake and the history row.
#include <gtest/gtest.h>

#include <limits>

#include "gamble.h"

using namespace zarn;

// Each case pairs a bet with the suits it wins, its payout factor and its win sound; wins is
// indexed by suit number, so entry 0 is unused and stays false.
TEST(Gamble, DecisionFactorAndSoundOfEveryBet) {
  struct Case {
    GambleBet bet;
    std::array<bool, 5> wins;  // suits 1..4
    int factor;
    int sound;
  };
  const Case cases[] = {
      {GambleBet::red, {false, true, false, true, false}, 2, 114},
      {GambleBet::black, {false, false, true, false, true}, 2, 117},
      {GambleBet::hearts, {false, true, false, false, false}, 4, 117},
      {GambleBet::clubs, {false, false, true, false, false}, 4, 117},
      {GambleBet::diamonds, {false, false, false, true, false}, 4, 120},
      {GambleBet::spades, {false, false, false, false, true}, 4, 115},
  };
  for (const Case& c : cases) {
    for (int suit = 1; suit <= 4; ++suit)
      EXPECT_EQ(gamblewins(c.bet, suit), c.wins[suit]) << static_cast<int>(c.bet) << " on " << suit;
    // Suit numbers outside 1..4, such as 0 and 5, must never win any bet.
    EXPECT_FALSE(gamblewins(c.bet, 0));
    EXPECT_FALSE(gamblewins(c.bet, 5));
    EXPECT_EQ(gamblefactor(c.bet), c.factor);
    EXPECT_EQ(gamblewinsound(c.bet), c.sound);
  }
}

// A colour wins on 2 of the 4 suits at factor 2 and a suit wins on 1 of 4 at factor 4, so wins
// times factor is 4 for each of the six bet numbers: on average the stake comes back.
TEST(Gamble, EveryBetIsFair) {
  for (int b = 1; b <= 6; ++b) {
    const auto bet = static_cast<GambleBet>(b);
    int wins = 0;
    for (int suit = 1; suit <= 4; ++suit) wins += gamblewins(bet, suit);
    EXPECT_EQ(wins * gamblefactor(bet), 4) << b;  // expected return: the stake
  }
}

// When both are set, the taken series outranks the spin win (40 and 300 give 300); the stake is
// then moved from the bank to atrisk and takenwin is cleared.
TEST(Gamble, StakeComesFromTheSpinOrTheTakenSeries) {
  struct Case {
    std::int32_t spinwin, takenwin, stake;
  };
  for (const Case c : {Case{50, 0, 50}, Case{0, 300, 300}, Case{40, 300, 300}}) {
    MachineState s;
    s.bank = 1000;
    s.spinwin = c.spinwin;
    s.takenwin = c.takenwin;
    EXPECT_EQ(openstake(s), c.stake);
    EXPECT_EQ(s.atrisk, c.stake);
    EXPECT_EQ(s.takenwin, 0);
    EXPECT_EQ(s.bank, 1000 - c.stake);
  }
}

// Both the raised amount and the credit plus it must fit in int32: top/2 doubled is top-1 and
// fits, while top/2+1 doubled is top+1 and is refused with atrisk unchanged.
TEST(Gamble, RaiseDoublesOrQuadruplesUnlessItOverflows) {
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t bank, atrisk;
    GambleBet bet;
    bool applied;
    std::int32_t after;
  };
  const Case cases[] = {
      {0, 50, GambleBet::black, true, 100},
      {0, 50, GambleBet::spades, true, 200},
      {0, top / 2, GambleBet::red, true, top / 2 * 2},
      {0, top / 2 + 1, GambleBet::red, false, top / 2 + 1},
      {0, top / 4 + 1, GambleBet::hearts, false, top / 4 + 1},
      {top - 150, 50, GambleBet::red, true, 100},   // the raised amount still fits the credit
      {top - 150, 50, GambleBet::clubs, false, 50},  // 200 would not
  };
  for (const Case& c : cases) {
    MachineState s;
    s.bank = c.bank;
    s.atrisk = c.atrisk;
    EXPECT_EQ(raisestake(s, c.bet), c.applied) << c.atrisk;
    EXPECT_EQ(s.atrisk, c.after) << c.atrisk;
  }
}

// The second argument is the original stake: the bank gains all of atrisk (950+200), but total
// gains only atrisk minus stake (1000+200-50).
TEST(Gamble, CollectCreditsTheAmountAndCountsOnlyTheGain) {
  MachineState s;
  s.bank = 950;
  s.total = 1000;
  s.atrisk = 200;
  collectstake(s, 50);
  EXPECT_EQ(s.bank, 1150);
  EXPECT_EQ(s.total, 1150);
  // Taken straight back: no gain.
  s.atrisk = 70;
  collectstake(s, 70);
  EXPECT_EQ(s.bank, 1220);
  EXPECT_EQ(s.total, 1150);
}

// After the tenth card the count wraps to 6, so from then on it cycles 6..10 over the five places.
TEST(Gamble, HistoryCountRunsToTenThenCyclesSixToTen) {
  std::vector<int> seen;
  std::int16_t n = 0;
  for (int i = 0; i < 16; ++i) seen.push_back(n = nexthistory(n));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 6, 7, 8, 9, 10, 6}));
}

// Cards 1..5 sit at 500 + 600*(button-1) twips; from card 6 on, button n-5 shows the newest card
// and the other buttons sit 600 twips further left in turn, wrapping around.
TEST(Gamble, HistoryRowPlaces) {
  struct Case {
    int n;
    int button;
    bool moved;
    std::array<int, 6> left;
  };
  const Case cases[] = {
      {1, 1, false, {0, 500, 1100, 1700, 2300, 2900}},
      {5, 5, false, {0, 500, 1100, 1700, 2300, 2900}},
      {6, 1, true, {0, 2760, 360, 960, 1560, 2160}},
      {7, 2, true, {0, 2160, 2760, 360, 960, 1560}},
      {8, 3, true, {0, 1560, 2160, 2760, 360, 960}},
      {9, 4, true, {0, 960, 1560, 2160, 2760, 360}},
      {10, 5, true, {0, 360, 960, 1560, 2160, 2760}},
  };
  for (const Case& c : cases) {
    const HistoryStep h = historystep(c.n);
    EXPECT_EQ(h.button, c.button) << c.n;
    EXPECT_EQ(h.moved, c.moved) << c.n;
    for (int b = 1; b <= 5; ++b) EXPECT_EQ(h.left[b], c.left[b]) << c.n << " button " << b;
    // The newest card always stands at the right once the row has turned.
    if (c.moved) {
      EXPECT_EQ(h.left[h.button], 2760) << c.n;
    }
  }
}
