// The 32-bit credit ceiling: what could not be paid is refused, so no coin is
// booked that the credit does not hold.
#include <gtest/gtest.h>

#include <limits>

#include "gamble.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {
constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
}  // namespace

TEST(Ceiling, LargestReturnOfAPress) {
  MachineState s;
  s.lines = 25;
  s.betperline = 20;
  // Five ships on every line and five sunsets, then 30 free spins at x 10.
  const std::int64_t spin = 20 * 1500 * 25 + 500 * 20;
  EXPECT_EQ(largestreturn(s), spin * 301);
  s.lines = 1;
  s.betperline = 1;
  EXPECT_EQ(largestreturn(s), (1500 + 20) * 301);
  // A jackpot meter larger than that is the most a press can bring.
  s.grand = 900000000;
  EXPECT_EQ(largestreturn(s), 900000000);
  s.bank = kTop - 900000000;
  EXPECT_TRUE(roomforspin(s));
  s.bank += 1;
  EXPECT_FALSE(roomforspin(s));
}

TEST(Ceiling, APressWhoseWinCouldNotBeCreditedIsRefused) {
  Machine m;
  m.bet(25, 1);
  m.st().bank = static_cast<std::int32_t>(kTop - largestreturn(m.st()) + 1);
  const std::int32_t bank = m.st().bank;
  m.script({21, 1, 10, 10, 18});
  const std::size_t pending = m.rng.pending();
  m.w->spin().autoplayswitch();  // autoplay presses spin at once
  m.clock.advance(2000);
  EXPECT_EQ(m.rng.pending(), pending) << "nothing drawn, not even the jackpot-time chance";
  EXPECT_EQ(m.st().bank, bank);
  EXPECT_EQ(m.st().games, 0);
  EXPECT_EQ(m.st().wager, 0);
  EXPECT_EQ(m.st().autoplay, 0) << "autoplay stops";
  EXPECT_TRUE(m.sound.has("play 103"));
  m.w->spin().autoplayswitch();  // off again

  // One coin less and the press is a spin: the largest win would still fit.
  m.st().bank = bank - 1;
  m.clock.advance(100);
  m.w->spin().pressspin();
  EXPECT_EQ(m.st().games, 1);
  EXPECT_EQ(m.rng.pending(), 0u);
  EXPECT_LE(static_cast<std::int64_t>(m.st().bank), kTop);
}

TEST(Ceiling, AWinTheCreditCannotHoldStaysHeldWithTakeWinOffered) {
  Machine m;
  m.st().featurewin = 5000;
  m.st().bank = kTop - 4999;
  m.st().autoplay = 10;
  m.w->spin().autospin(true);
  m.w->freespins().presstakewin();
  EXPECT_EQ(m.st().bank, kTop - 4999);
  EXPECT_EQ(m.st().featurewin, 5000);
  EXPECT_EQ(m.st().takenwin, 0) << "the gamble cannot stake what was not paid";
  EXPECT_TRUE(m.w->controls().takewin->isVisible());
  EXPECT_TRUE(m.w->controls().takewin->isEnabled());
  EXPECT_EQ(m.st().autoplay, 0);
  EXPECT_FALSE(m.w->spin().autospinning());
  EXPECT_FALSE(m.w->controls().doublebutton->isEnabled());

  // Where it fits to the last coin, take win pays it.
  m.st().bank = kTop - 5000;
  m.w->freespins().presstakewin();
  EXPECT_EQ(m.st().bank, kTop);
  EXPECT_EQ(m.st().featurewin, 0);
  EXPECT_EQ(m.st().takenwin, 5000);
  EXPECT_FALSE(m.w->controls().takewin->isVisible());
}

TEST(Ceiling, AGambleBetWhoseWinCouldNotBePaidIsRefusedBeforeTheCard) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 2);
  m.script({10, 7, 1, 1, 1});  // two scatters: 50
  m.w->spin().pressspin();
  m.clock.advance(3000);
  ASSERT_EQ(m.st().spinwin, 50);
  m.w->gamble().gamblestart();
  ASSERT_TRUE(m.w->gamble().open());
  m.st().bank = kTop - 150;  // room for 100 more, not for 200

  const std::size_t pending = m.rng.pending();
  m.w->gamble().betsuit(static_cast<int>(GambleBet::hearts));  // would make 200
  EXPECT_EQ(m.rng.pending(), pending) << "no card drawn";
  EXPECT_EQ(m.st().atrisk, 50);
  EXPECT_TRUE(m.w->gamble().open());
  EXPECT_FALSE(m.w->gamble().view().deciding);

  m.rng.push(1);  // hearts: red wins
  m.w->gamble().betcolour(true);
  EXPECT_EQ(m.st().atrisk, 100);
  m.w->gamble().betcolour(true);  // 200 would not fit: refused
  EXPECT_EQ(m.st().atrisk, 100);
  m.w->gamble().collect();
  EXPECT_EQ(m.st().bank, kTop - 50);
}

TEST(Ceiling, AGambleWhoseStakeIsNotInTheCreditIsRefused) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 2);
  m.script({10, 7, 1, 1, 1});
  m.w->spin().pressspin();
  m.clock.advance(3000);
  ASSERT_EQ(m.st().spinwin, 50);
  m.st().bank = 49;  // the win is not in the credit
  m.w->gamble().gamblestart();
  EXPECT_FALSE(m.w->gamble().open());
  EXPECT_FALSE(m.w->controls().pandouble->isVisible());
  EXPECT_EQ(m.st().bank, 49);
  EXPECT_EQ(m.st().atrisk, 0);
}

TEST(Ceiling, MetersAtTheLargestValuesStayInTheirFrames) {
  Machine m;
  MachineState& st = m.st();
  st.bank = st.grand = st.major = st.minor = kTop;
  m.bet(25, 20);
  const QString coins = QString::number(kTop);
  const QString dollars = QString::fromStdString(dollarmeter(kTop));
  for (double zoom : {1.0, 1.6}) {
    SCOPED_TRACE(zoom);
    m.w->setZoom(zoom);
    m.w->showstate();
    m.w->controls().LABWIN->setMeter(coins);
    m.w->controls().lblwin->setMeter(dollars);
    // Inner right edges of the frames in the background art, twips.
    const struct {
      MeterLabel* meter;
      int right;
      MeterLabel* next;  // the meter after it in the same frame
    } meters[] = {
        {m.w->controls().panelbank, 3000, m.w->controls().Lblcredit}, {m.w->controls().Lblcredit, 3000, nullptr}, {m.w->controls().LABWIN, 9100, m.w->controls().lblwin},
        {m.w->controls().lblwin, 9100, nullptr},           {m.w->controls().lblgrand, 4285, nullptr},  {m.w->controls().lblmajor, 7930, nullptr},
        {m.w->controls().lblminor, 11060, nullptr},        {m.w->controls().lbltotallast, 6900, nullptr},
    };
    EXPECT_EQ(m.w->controls().panelbank->text(), coins);
    EXPECT_EQ(m.w->controls().lblgrand->text(), dollars);
    for (const auto& x : meters) {
      SCOPED_TRACE(x.meter->text().toStdString());
      const QRect g = x.meter->geometry();
      EXPECT_LE(g.left() + x.meter->fontMetrics().horizontalAdvance(x.meter->text()), px(x.right, zoom));
      if (x.next) {
        EXPECT_LE(g.left() + x.meter->fontMetrics().horizontalAdvance(x.meter->text()), x.next->x());
      }
      EXPECT_GE(x.meter->font().pixelSize(), 8) << "still legible";
    }
  }
  // Small amounts keep the meter's own size.
  const int shrunk = m.w->controls().lblgrand->font().pixelSize();
  st.grand = 200000;
  m.w->showstate();
  EXPECT_GT(m.w->controls().lblgrand->font().pixelSize(), shrunk);
}
