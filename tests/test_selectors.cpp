/*
 * Checks the machine's small helpers on a fresh MachineState: the line and bet selectors that
 * cycle through fixed settings, the affordability test that follows the total bet, and credit
 * insertion with its refusal in free-spin mode and on overflow. It also checks the dollar texts,
 * the checked additions on 32- and 16-bit values, and the random source with and without the clock
 * stir, along with the scaling of a unit draw to 1..n.
 */
#include <gtest/gtest.h>

#include <climits>

#include "slotmachine.h"

using namespace zarn;

// A fresh state starts at 25 lines, the top setting, so the first press wraps to 1 and then the
// cycle 1, 5, 10, 15, 25 repeats.
TEST(Selectors, LinesCycleFromStartUp) {
  MachineState s;
  EXPECT_EQ(s.lines, 25);
  const int expected[] = {1, 5, 10, 15, 25, 1, 5};
  for (int want : expected) {
    nextlinecount(s);
    EXPECT_EQ(s.lines, want);
  }
}

TEST(Selectors, BetCycleFromStartUp) {
  MachineState s;
  EXPECT_EQ(s.betperline, 1);
  const int expected[] = {2, 3, 5, 10, 20, 1, 2};
  for (int want : expected) {
    nextbetlevel(s);
    EXPECT_EQ(s.betperline, want);
  }
}

// totalbet is lines times bet per line. Starting from level 6 at 20 per line, the next press wraps
// to 1. At 25 lines a bet of 3 costs 75, which the bank of 99 covers, and a bet of 5 costs 125,
// which it does not.
TEST(Selectors, AffordabilityFollowsTheBet) {
  MachineState s;
  s.bank = 99;
  s.lines = 25;
  s.betlevel = 6;
  s.betperline = 20;
  EXPECT_FALSE(canafford(s));
  const struct { int bet; int total; bool affordable; } steps[] = {{1, 25, true}, {2, 50, true}, {3, 75, true}, {5, 125, false}};
  for (const auto& st : steps) {
    nextbetlevel(s);
    EXPECT_EQ(s.betperline, st.bet);
    EXPECT_EQ(totalbet(s), st.total);
    EXPECT_EQ(canafford(s), st.affordable) << st.bet;
  }
}

TEST(Selectors, InsertCredit) {
  MachineState s;
  s.spinready = false;
  EXPECT_TRUE(insertcredit(s));
  EXPECT_EQ(s.bank, 5000);
  EXPECT_EQ(s.amountinvested, 5000);
  EXPECT_TRUE(s.spinready);

  // A nonzero freespinmode refuses the insertion and leaves both the bank and amountinvested
  // untouched.
  s.freespinmode = -1;
  EXPECT_FALSE(insertcredit(s));
  EXPECT_EQ(s.bank, 5000);
  EXPECT_EQ(s.amountinvested, 5000);
}

TEST(Selectors, InsertCreditNeverWrapsTheCredit) {
  MachineState s;
  // Adding 5000 here would pass INT_MAX by one, so the insertion is refused whole and
  // amountinvested keeps its 7. From INT_MAX - 5000 it lands exactly on INT_MAX.
  s.bank = INT_MAX - 4999;
  s.amountinvested = 7;
  EXPECT_FALSE(insertcredit(s));
  EXPECT_EQ(s.bank, INT_MAX - 4999);
  EXPECT_EQ(s.amountinvested, 7);
  s.bank = INT_MAX - 5000;
  EXPECT_TRUE(insertcredit(s));
  EXPECT_EQ(s.bank, INT_MAX);
}

TEST(Texts, DollarForms) {
  // Coins are hundredths of a dollar, and trailing zero cents are dropped, so 5020 reads 50.2 and
  // 5000 reads 50. INT_MIN must still print its full negative value.
  const struct { long long coins; const char* text; } cases[] = {
      {5025, "50.25"}, {5000, "50"},     {5020, "50.2"},   {1234567, "12345.67"}, {75, "0.75"},
      {0, "0"},        {5, "0.05"},      {10, "0.1"},      {200000, "2000"},      {200050, "2000.5"},
      {2020, "20.2"},  {-50, "-0.5"},    {-5025, "-50.25"}, {-1, "-0.01"},
      {INT_MAX, "21474836.47"}, {INT_MIN, "-21474836.48"},
  };
  for (const auto& c : cases) EXPECT_EQ(dollartext(c.coins), c.text) << c.coins;
  EXPECT_EQ(dollarmeter(5000), "$ 50");
  EXPECT_EQ(totalbetmeter(75), "$0.75");
  EXPECT_EQ(totalbetmeter(25), "$0.25");
}

TEST(Arithmetic, CheckedAddSkipsOverflow) {
  std::int32_t v = INT_MAX - 1;
  EXPECT_TRUE(addchecked(v, 1));
  EXPECT_EQ(v, INT_MAX);
  EXPECT_FALSE(addchecked(v, 1));
  EXPECT_EQ(v, INT_MAX);
  v = INT_MIN;
  EXPECT_FALSE(addchecked(v, -1));
  EXPECT_EQ(v, INT_MIN);
  std::int16_t h = 32767;
  EXPECT_FALSE(addchecked16(h, 1));
  EXPECT_EQ(h, 32767);
  EXPECT_TRUE(addchecked16(h, -32767));
  EXPECT_EQ(h, 0);
}

TEST(Random, StirKeepsTheStateAndDrawsStayInRange) {
  // A clock that never moves: the draws must still differ, since the stir
  // mixes the clock into the running state instead of reseeding from it.
  ProductionRandom stuck(1, [] { return std::uint64_t{12345}; });
  // 22000 draws over 1..22 expect about 1000 per value; the 800 to 1200 band allows for chance.
  int counts[23] = {};
  for (int i = 0; i < 22000; ++i) {
    const int k = stuck.draw(22);
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 22);
    ++counts[k];
  }
  for (int k = 1; k <= 22; ++k) {
    EXPECT_GT(counts[k], 800) << k;
    EXPECT_LT(counts[k], 1200) << k;
  }
  // Without the stir a seed gives the same draws every time.
  ProductionRandom a(7, nullptr), b(7, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.draw(110), b.draw(110));
  // The real clock stirs: two generators with one seed part ways.
  ProductionRandom c(7), d(7);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += c.draw(1000000) == d.draw(1000000);
  EXPECT_LT(same, 5);
}

TEST(Random, ScaledDrawStaysWithinOneToN) {
  EXPECT_EQ(scaledraw(0.0, 22), 1);
  EXPECT_EQ(scaledraw(0.99999999999999989, 22), 22);
  EXPECT_EQ(scaledraw(1.0, 22), 22);
  // 0.5 times 110 is 55, and draws are one-based, so the expected value is 56. Both 1.0 and an n
  // of 0 or 1 must still land inside 1..n.
  EXPECT_EQ(scaledraw(0.5, 110), 56);
  EXPECT_EQ(scaledraw(0.3, 0), 1);
  EXPECT_EQ(scaledraw(0.3, 1), 1);
}
