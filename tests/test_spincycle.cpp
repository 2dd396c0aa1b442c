// Whole spins of the machine window on the virtual clock.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

TEST(SpinCycle, TwoPressesWithin50msStartOneSpin) {
  Machine m;
  m.w->spin().insertcredit();
  m.script({3, 3, 3, 3, 3});
  m.w->spin().pressspin();
  m.w->spin().pressspin();
  EXPECT_EQ(m.spinsrun(), 1);
  EXPECT_EQ(m.st().games, 1);
  m.clock.advance(40);
  m.w->spin().pressspin();
  EXPECT_EQ(m.spinsrun(), 1);
  m.clock.advance(20);  // the tick after the settlement turns the ready flag on
  m.script({3, 3, 3, 3, 3});
  m.w->spin().pressspin();
  EXPECT_EQ(m.spinsrun(), 2);
}

TEST(SpinCycle, AnimationPaintsEveryFrameAndRestsOnTheDraw) {
  const struct { int speed; int frames; int delay; } cases[] = {{1, 169, 11}, {2, 181, 12}, {10, 229, 15}};
  for (const auto& c : cases) {
    Machine m;
    m.st().reelspeed = static_cast<std::int16_t>(c.speed);
    m.w->spin().insertcredit();
    m.script({4, 9, 13, 17, 22});
    const long long before = m.clock.waited();
    m.w->spin().pressspin();
    EXPECT_EQ(m.w->pacer().drawn("reels"), c.frames);
    EXPECT_EQ(m.clock.waited() - before, static_cast<long long>(c.frames) * c.delay);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(m.w->controls().Picture[r]->top(), m.st().reeltop[r]);
    EXPECT_EQ(m.st().reeltop[1], -1875 * 4);
  }
}

TEST(SpinCycle, TooLittleCreditShowsThePanelAndStopsAutoplay) {
  Machine m;
  m.st().autoplay = 10;
  m.w->spin().pressspin();
  EXPECT_TRUE(m.w->controls().pannomoney->isVisible());
  EXPECT_EQ(m.st().autoplay, 0);
  EXPECT_EQ(m.spinsrun(), 0);
  EXPECT_EQ(m.st().games, 0);
  EXPECT_FALSE(m.w->controls().btnspin->isEnabled());
  ASSERT_GE(m.sound.log.size(), 2u);
  EXPECT_EQ(m.sound.log[m.sound.log.size() - 2], "play 141");
  EXPECT_EQ(m.sound.log.back(), "play 103");
  // Credit hides the panel again.
  m.w->spin().insertcredit();
  EXPECT_FALSE(m.w->controls().pannomoney->isVisible());
  EXPECT_TRUE(m.w->controls().btnspin->isEnabled());
}

TEST(SpinCycle, JackpotTimeChanceComesBeforeTheCreditCheck) {
  Machine m;
  m.rng.push(1);
  m.w->spin().pressspin();
  EXPECT_FALSE(m.w->controls().pannomoney->isVisible());
  EXPECT_TRUE(m.clock.isRunning("tmrbell"));
  EXPECT_EQ(m.w->controls().spinsleft->text(), "****           JACKPOT TIME              ****");
  EXPECT_EQ(m.st().games, 0);
}

TEST(SpaceBar, SpinsOnlyWhenTheMachineIsOpenToIt) {
  Machine m;
  m.w->spin().insertcredit();
  m.script({3, 3, 3, 3, 3});
  m.w->spin().spacekey(32);
  EXPECT_EQ(m.spinsrun(), 1);

  // Any other key only takes the ready flag away until the next tick.
  m.clock.advance(60);
  m.w->spin().spacekey('a');
  EXPECT_EQ(m.spinsrun(), 1);
  EXPECT_FALSE(m.st().spinready);
  m.w->spin().spacekey(32);
  EXPECT_EQ(m.spinsrun(), 1);
  m.clock.advance(60);

  // Hidden button bar: a page of the menu is up.
  m.w->menu().openpaytable();
  m.w->spin().spacekey(32);
  EXPECT_EQ(m.spinsrun(), 1);
  m.w->menu().closepaytable();
  m.clock.advance(60);

  // Free spins.
  m.st().freespinmode = -1;
  m.w->spin().spacekey(32);
  EXPECT_EQ(m.spinsrun(), 1);
  EXPECT_TRUE(m.st().spinready);  // ignored altogether
  m.st().freespinmode = 0;

  // Autoplay.
  m.st().autoplay = 10;
  m.w->spin().spacekey(32);
  EXPECT_EQ(m.spinsrun(), 1);
  m.st().autoplay = 0;
  m.clock.advance(60);

  // Too little credit: the panel, no spin.
  m.st().bank = 3;
  m.w->spin().spacekey(32);
  EXPECT_EQ(m.spinsrun(), 1);
  EXPECT_TRUE(m.w->controls().pannomoney->isVisible());
  EXPECT_EQ(m.sound.log.back(), "play 103");
}

TEST(Autoplay, NoticeOnceThenSpinsPacedByTheWinBands) {
  Machine m;
  m.w->spin().insertcredit();
  m.w->spin().insertcredit();
  m.bet(1, 20);
  m.script({1, 1, 10, 10, 1});  // 400 coins: 30 ticks
  m.w->spin().autoplayswitch();
  ASSERT_EQ(m.messages.shown.size(), 1u);
  EXPECT_EQ(m.messages.shown[0].title, "Slots_zarn");
  EXPECT_TRUE(m.messages.shown[0].text.startsWith(" ..............PLEASE READ"));
  EXPECT_EQ(m.settings.read("marivelslot", "notice", "autoplay"), "-1");
  EXPECT_EQ(m.spinsrun(), 1);
  EXPECT_EQ(m.st().spinwin, 400);
  EXPECT_EQ(m.st().autopause, 30);
  EXPECT_FALSE(m.w->controls().btnspin->isEnabled());
  EXPECT_FALSE(m.w->controls().btnbet->isEnabled());

  // The next spin waits for the win band's ticks of 50 ms after the
  // settlement and starts at a tick of the 800 ms autoplay timer.
  const long long settled = m.clock.now();
  m.script({1, 5, 10, 3, 3});  // then 100 coins: 15 ticks
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() == 2; }, 20000, 5));
  const long long gap1 = m.clock.now() - settled - 169 * 11;
  EXPECT_GE(gap1, 30 * 50);
  EXPECT_LT(gap1, 30 * 50 + 800 + 50);  // at the autoplay timer's next tick
  EXPECT_EQ(m.st().spinwin, 100);
  EXPECT_EQ(m.st().autopause, 15);
  const long long second = m.clock.now();
  m.script({3, 3, 3, 3, 3});
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() == 3; }, 20000, 5));
  const long long gap2 = m.clock.now() - second - 169 * 11;
  EXPECT_GE(gap2, 15 * 50);
  EXPECT_LT(gap2, 15 * 50 + 800 + 50);

  // Off, then on again: no second notice.
  m.w->spin().autoplayswitch();
  EXPECT_EQ(m.st().autoplay, 0);
  EXPECT_TRUE(m.w->controls().btnspin->isEnabled());
  m.clock.advance(60);
  m.script({3, 3, 3, 3, 3});
  m.w->spin().autoplayswitch();
  EXPECT_EQ(m.messages.shown.size(), 1u);
}

TEST(Selectors, ButtonsFollowTheCreditAndTheBet) {
  Machine m;
  m.st().bank = 99;
  m.bet(25, 20);
  m.w->controls().btnspin->setEnabled(false);
  m.w->spin().nextbetlevel();  // 1 coin: 25
  EXPECT_TRUE(m.w->controls().btnspin->isEnabled());
  m.w->spin().nextbetlevel();
  m.w->spin().nextbetlevel();
  m.w->spin().nextbetlevel();  // 5 coins: 125, the spin button stays enabled
  EXPECT_TRUE(m.w->controls().btnspin->isEnabled());
  EXPECT_EQ(m.w->controls().lbllast->text(), "125");
  EXPECT_EQ(m.w->controls().lbltotallast->text(), "$1.25");
  EXPECT_EQ(m.sound.count("play 130"), 4);

  m.w->spin().nextlinecount();
  EXPECT_EQ(m.st().lines, 1);
  EXPECT_EQ(m.w->controls().lin[2]->picture(), "marker.unlit.2");
  EXPECT_EQ(m.w->controls().lin[1]->picture(), "marker.lit.1");
  EXPECT_EQ(m.w->controls().lin[26]->picture(), "marker.lit.1");
}

TEST(Meters, CreditTexts) {
  Machine m;
  m.w->spin().insertcredit();
  EXPECT_EQ(m.w->controls().panelbank->text(), "5000");
  EXPECT_EQ(m.w->controls().Lblcredit->text(), "$ 50");
  m.st().bank = 1234567;
  m.w->spin().insertcredit();
  EXPECT_EQ(m.w->controls().panelbank->text(), "1239567");
  EXPECT_EQ(m.w->controls().Lblcredit->text(), "$ 12395.67");
  EXPECT_EQ(m.w->controls().lblgrand->text(), "$ 2000");
  // The label grows with its text.
  EXPECT_GE(m.w->controls().panelbank->width(), m.w->controls().panelbank->fontMetrics().horizontalAdvance("1239567"));
}

TEST(Meters, InsertCreditDuringFreeSpinsDoesNothing) {
  Machine m;
  m.st().freespinmode = -1;
  m.w->spin().insertcredit();
  EXPECT_EQ(m.st().bank, 0);
  EXPECT_TRUE(m.sound.log.empty());
}

TEST(FreeSpins, ThreeScattersStartASeriesThatPaysAtTakeWin) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});  // three scatters: 125
  m.w->spin().pressspin();
  EXPECT_EQ(m.st().freespinmode, -1);
  EXPECT_EQ(m.st().featurewin, 125);
  EXPECT_FALSE(m.w->controls().panfreespin->isVisible());
  EXPECT_TRUE(m.sound.has("close belvane1"));
  EXPECT_EQ(m.sound.log.back(), "play 121");
  const std::int32_t bank = m.st().bank;
  EXPECT_EQ(bank, 5000 - 25);

  // The award: 5 spins (ball 2), multiplier 3 (ball 3); every free spin loses.
  m.rng.push({2, 3});
  m.rng.setFallback(2);
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().btnaccept->isVisible(); }, 20000));
  m.w->freespins().acceptspins();
  EXPECT_EQ(m.st().freespinsawarded, 5);
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("Timerwincounter"); }, 30000));
  EXPECT_EQ(m.st().multiplier, 3);
  EXPECT_EQ(m.w->controls().spinsleft->text(), "Freespins Remaining  5 All wins X  3");
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().takewin->isVisible(); }, 60000));
  EXPECT_EQ(m.st().freespinsplayed, 5);
  EXPECT_EQ(m.w->controls().spinsleft->text(), "Freespins Completed          ");
  EXPECT_EQ(m.st().bank, bank);  // nothing paid yet
  m.w->freespins().presstakewin();
  EXPECT_EQ(m.st().bank, bank + m.st().takenwin);
  EXPECT_GE(m.st().takenwin, 125);
  EXPECT_TRUE(m.w->controls().panfreespin->isVisible());
  EXPECT_EQ(m.st().freespinmode, 0);
}

TEST(FreeSpins, EachFreeSpinWaitsThreeSecondsAfterTheLast) {
  Machine m;
  m.w->spin().insertcredit();
  m.st().freespinmode = -1;
  m.st().freespinsawarded = 3;
  m.st().multiplier = 2;
  m.rng.push({10, 6, 1, 1, 1, 10, 6, 1, 1, 1});  // two losing free spins
  m.w->present().wincounter(true);
  // The counter pauses 31 ticks, then the re-spin timer waits for 60 ticks.
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() == 1; }, 10000, 5));
  const long long first = m.clock.now();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() == 2; }, 10000, 5));
  EXPECT_GE(m.clock.now() - first, 3000);
  EXPECT_LE(m.clock.now() - first, 3000 + 169 * 11 + 400);
  EXPECT_EQ(m.st().games, 0);
  EXPECT_EQ(m.st().bank, 5000);
}

// A long series (here one resumed with 45 spins) outlasts the piece, about
// 176 s: the music is opened and played once and only closed at take win, so
// the player's repeats carry it through every spin.
TEST(FreeSpins, TheMusicPlaysOnThroughALongSeries) {
  Machine m;
  m.w->setmusicpath("/tmp/zarn-test/belvane1.midi");
  m.w->spin().insertcredit();
  m.st().freespinmode = -1;
  m.st().freespinsawarded = 45;
  m.st().multiplier = 2;
  m.rng.setFallback(2);  // every free spin loses
  m.w->freespins().resumeseries();
  ASSERT_EQ(m.sound.count("play belvane1 "), 1);
  const long long started = m.clock.now();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() == 40; }, 400000));
  const long long spin40 = m.clock.now() - started;
  std::printf("free spin 40 starts %.1f s after the music; the piece once through lasts about 176 s\n",
              static_cast<double>(spin40) / 1000.0);
  EXPECT_GT(spin40, 176000);
  EXPECT_FALSE(m.sound.has("close belvane1"));
  EXPECT_EQ(m.sound.count("play belvane1 "), 1);
  // It ends at take win, and only there.
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().takewin->isVisible(); }, 100000));
  EXPECT_FALSE(m.sound.has("close belvane1"));
  m.w->freespins().presstakewin();
  ASSERT_GE(m.sound.log.size(), 2u);
  EXPECT_EQ(m.sound.log[m.sound.log.size() - 2], "close belvane1");
  EXPECT_EQ(m.sound.log.back(), "play 125");
}

TEST(Shutdown, OnlyTheClosingClickWithSoundOff) {
  Machine m;
  m.st().soundonoff = 0;
  bool removed = false;
  m.w->removemusic = [&] { removed = true; };
  m.w->spin().insertcredit();
  m.script({1, 1, 10, 10, 1});
  m.w->spin().pressspin();
  m.clock.advance(3000);
  m.w->shutdown();
  EXPECT_TRUE(removed);
  std::vector<std::string> played;
  for (const auto& e : m.sound.log)
    if (e.rfind("play", 0) == 0 || e.rfind("loop", 0) == 0) played.push_back(e);
  EXPECT_EQ(played, std::vector<std::string>{"play 130"});
  EXPECT_EQ(m.sound.log[m.sound.log.size() - 2], "close belvane1");
}

namespace {
// A key tapped: pressed and let go (a held space bar spins only once).
void press(Zarn& w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(&w, &e);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(&w, &up);
}
void space(Zarn& w) { press(w, Qt::Key_Space, " "); }
}  // namespace

TEST(SpaceBar, ModifierKeysAreNoKeyPresses) {
  const struct { int key; Qt::KeyboardModifiers mods; } modifiers[] = {
      {Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_Control, Qt::ControlModifier}, {Qt::Key_Alt, Qt::AltModifier},
      {Qt::Key_AltGr, Qt::GroupSwitchModifier}, {Qt::Key_Meta, Qt::MetaModifier}, {Qt::Key_CapsLock, Qt::NoModifier}};
  Machine m;
  m.w->spin().insertcredit();
  int spins = 0;
  for (const auto& k : modifiers) {
    // Pressed and then space at once, within the same tick: the space spins.
    press(*m.w, k.key, {}, k.mods);
    EXPECT_TRUE(m.st().spinready) << k.key;
    space(*m.w);
    EXPECT_EQ(m.spinsrun(), ++spins) << k.key;
    m.clock.advance(60);
  }
}

TEST(SpaceBar, AnotherKeyHoldsSpinningOffOnlyUntilTheNextTick) {
  const struct { int key; const char* text; } keys[] = {
      {Qt::Key_A, "a"}, {Qt::Key_Left, ""}, {Qt::Key_Down, ""}, {Qt::Key_Return, "\r"}, {Qt::Key_F5, ""}, {Qt::Key_A, "a"}};
  Machine m;
  m.w->spin().insertcredit();
  int spins = 0;
  // One key after another, each followed by space after the next tick: every
  // space spins (the count of keys must not add up across ticks).
  for (const auto& k : keys) {
    press(*m.w, k.key, k.text);
    EXPECT_FALSE(m.st().spinready) << k.key;
    space(*m.w);
    EXPECT_EQ(m.spinsrun(), spins) << "a space in the same tick as key " << k.key;
    m.clock.advance(60);
    space(*m.w);
    EXPECT_EQ(m.spinsrun(), ++spins) << "space after key " << k.key;
    m.clock.advance(60);
  }
  // Two keys in a row, then space after a tick.
  press(*m.w, Qt::Key_B, "b");
  m.clock.advance(60);
  press(*m.w, Qt::Key_C, "c");
  m.clock.advance(60);
  space(*m.w);
  EXPECT_EQ(m.spinsrun(), ++spins);
}

TEST(SpaceBar, ASpaceWhileTheBarIsHiddenLeavesTheSpaceBarWorking) {
  Machine m;
  m.w->spin().insertcredit();
  m.w->menu().openpaytable();  // the bar goes, as in jackpot time
  space(*m.w);
  m.clock.advance(60);
  space(*m.w);
  EXPECT_EQ(m.spinsrun(), 0);
  m.w->menu().closepaytable();
  m.clock.advance(60);
  space(*m.w);
  EXPECT_EQ(m.spinsrun(), 1);
  m.clock.advance(60);
  space(*m.w);
  EXPECT_EQ(m.spinsrun(), 2);
}

TEST(Autoplay, OnePressStopsItAfterAFreeSpinSeriesAndAJackpotTime) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});  // the first autoplay spin wins free spins
  m.w->spin().autoplayswitch();
  ASSERT_EQ(m.st().freespinmode, -1);
  m.rng.push({2, 3});  // 5 spins, X 3, accepted by autoplay
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.st().freespinmode == 0; }, 120000, 10));
  const int runs = m.spinsrun();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() > runs; }, 20000, 10));
  m.rng.push({1, 3, 2});  // the next autoplay press opens jackpot time
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 30000, 10));
  ASSERT_TRUE(m.clock.advanceUntil([&] { return !m.clock.isRunning("tmrshowjackpot"); }, 20000, 10));
  ASSERT_EQ(m.st().autoplay, 10);
  ASSERT_TRUE(m.w->controls().autoplayon->isVisible());
  ASSERT_TRUE(m.w->controls().autoplayon->isEnabled());

  // The press comes when the next autoplay spin is due: the timer's tick runs
  // in the switch's own yield.
  // (The press sets autopause to 20.)
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.st().tickcount >= 20; }, 20000, 50));
  const int before = m.spinsrun();
  m.clock.onYield = [&] {
    m.clock.onYield = nullptr;
    m.w->spin().autospintick();
  };
  m.w->spin().autoplayswitch();
  m.clock.onYield = nullptr;
  EXPECT_EQ(m.st().autoplay, 0);
  EXPECT_EQ(m.st().autoplaytoggle, 0);
  EXPECT_FALSE(m.clock.isRunning("tmrautospin"));
  m.clock.advance(10000);
  EXPECT_EQ(m.spinsrun(), before);
  EXPECT_TRUE(m.w->controls().btnspin->isEnabled());
  // The next press switches it on again.
  m.script({3, 3, 3, 3, 3});
  m.w->spin().autoplayswitch();
  EXPECT_EQ(m.st().autoplay, 10);
  EXPECT_EQ(m.spinsrun(), before + 1);
}
