// The autoplay limits and the session reminder on the virtual clock, and the
// limits in the player's record.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCheckBox>
#include <QRadioButton>

#include "playlimitsoptions.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

constexpr long long kMinute = 60 * 1000;

// Autoplay on with the given limits; the first press is scripted by the caller.
void autoplay(Machine& m, const PlayLimits& limits) {
  m.w->playertext().limits = limits;
  m.w->spin().autoplayswitch();
}
// Runs until autoplay has stopped (by itself).
bool untilstopped(Machine& m, long long limit = 600000) {
  return m.clock.advanceUntil([&] { return m.st().autoplay == 0; }, limit, 50);
}
// Scripts n presses of spin that pay nothing.
void losing(Machine& m, int n) {
  for (int k = 0; k < n; ++k) m.script({10, 6, 1, 1, 1});
}
QString status(Machine& m) { return m.w->limits().message(); }
bool barenabled(Machine& m) {
  for (PictureBox* b : {m.w->controls().autoplayon, m.w->controls().coinsin, m.w->controls().payline,
                        m.w->controls().btnspin, m.w->controls().btnbet, m.w->controls().btnoptions})
    if (!b->isEnabled()) return false;
  return true;
}
// The rest of a stop as if AUTO ON/OFF was pressed: the timer stopped, the
// bar usable, the button's click last.
void expectstoppedbyhand(Machine& m) {
  EXPECT_EQ(m.st().autoplay, 0);
  EXPECT_EQ(m.st().autoplaytoggle, 0);
  EXPECT_FALSE(m.clock.isRunning("tmrautospin"));
  EXPECT_TRUE(barenabled(m));
  EXPECT_EQ(m.sound.log.back(), "play 130");
}

}  // namespace

// ---- The record ----

TEST(PlayLimitsStore, KeptWithTheSlotAndReadBackOffWhenMissingOrUnknown) {
  MemorySettings store;
  MachineState s;
  PlayerText t;
  // A record without the keys: every limit off, and saving it adds none.
  saveplayer(store, 2, s, t);
  EXPECT_EQ(store.read("marivelslot", "player2", "autogames"), "");
  EXPECT_EQ(store.read("marivelslot", "player2", "reminder"), "");
  t.limits = PlayLimits{7, true, 7, 7, 7, 7};
  loadplayer(store, 2, s, t);
  EXPECT_EQ(t.limits, PlayLimits{});

  t.limits = PlayLimits{250, true, 10000, 500, 5000, 60};
  saveplayer(store, 2, s, t);
  const std::pair<const char*, const char*> stored[] = {{"autogames", "250"}, {"autofeature", "-1"},
                                                        {"autowin", "10000"}, {"autoloss", "500"},
                                                        {"autogain", "5000"}, {"reminder", "60"}};
  for (const auto& [key, value] : stored) EXPECT_EQ(store.read("marivelslot", "player2", key), value) << key;
  PlayerText back;
  loadplayer(store, 2, s, back);
  EXPECT_EQ(back.limits, t.limits);
  // Slot 3 has none of them; a limit turned off again is stored as off.
  loadplayer(store, 3, s, back);
  EXPECT_EQ(back.limits, PlayLimits{});
  t.limits.games = 0;
  saveplayer(store, 2, s, t);
  EXPECT_EQ(store.read("marivelslot", "player2", "autogames"), "0");

  // Values that are no setting's read as off, each on its own.
  const struct { const char* key; const char* text; } broken[] = {
      {"autogames", "11"}, {"autowin", "-100"}, {"autoloss", "x"}, {"autogain", "99999999999"},
      {"reminder", "20"},  {"autofeature", "1"}};
  for (const auto& b : broken) {
    saveplayer(store, 4, s, t);
    store.write("marivelslot", "player4", b.key, b.text);
    PlayerText r;
    loadplayer(store, 4, s, r);
    PlayLimits expected = t.limits;
    const std::string k = b.key;
    if (k == "autogames") expected.games = 0;
    if (k == "autowin") expected.bigwin = 0;
    if (k == "autoloss") expected.loss = 0;
    if (k == "autogain") expected.gain = 0;
    if (k == "reminder") expected.reminder = 0;
    if (k == "autofeature") expected.feature = false;
    EXPECT_EQ(r.limits, expected) << b.key << "=" << b.text;
  }
}

TEST(PlayLimitsStore, LimitsSurviveARestartButAutoplayDoesNot) {
  MemorySettings store;
  {
    Machine m;
    m.w->spin().insertcredit();
    m.bet(25, 1);
    autoplay(m, PlayLimits{25, true, 0, 1000, 0, 30});
    ASSERT_EQ(m.st().autoplay, 10);
    ASSERT_TRUE(m.w->shutdown(false));
    store.values = m.settings.values;
  }
  Machine m;
  m.settings.values = store.values;
  m.w->startup();
  m.clock.advance(5000);
  EXPECT_EQ(m.w->playertext().limits, (PlayLimits{25, true, 0, 1000, 0, 30}));
  EXPECT_EQ(m.st().autoplay, 0);
  EXPECT_FALSE(m.clock.isRunning("tmrautospin"));
  EXPECT_EQ(m.spinsrun(), 0);
}

// ---- The limits at their boundaries ----

TEST(AutoplayLimits, StopsAfterExactlyNGames) {
  for (int n : {10, 25}) {
    Machine m;
    m.w->spin().insertcredit();
    m.bet(25, 1);
    autoplay(m, PlayLimits{n, false, 0, 0, 0, 0});
    ASSERT_TRUE(untilstopped(m)) << n;
    EXPECT_EQ(m.spinsrun(), n);
    EXPECT_EQ(m.st().games, n);
    EXPECT_EQ(status(m), QString("Autoplay stopped: %1 games played").arg(n));
    EXPECT_EQ(m.w->limits().laststop(), AutoplayLimits::Stop::games);
    expectstoppedbyhand(m);
    // The message goes with the next spin.
    m.clock.advance(100);
    m.w->spin().pressspin();
    EXPECT_EQ(status(m), "");
  }
}

TEST(AutoplayLimits, LossLimitIsNeverPassed) {
  // 1000 coins, losing spins: at 25 a spin it stops on 500 exactly; at 15 a
  // spin on 505, where one more bet would pass it.
  const struct { int lines, bet, spins, credit; } cases[] = {{25, 1, 20, 500}, {15, 1, 33, 505}, {25, 20, 1, 500}};
  for (const auto& c : cases) {
    Machine m;
    m.st().bank = 1000;
    m.bet(c.lines, c.bet);
    losing(m, 40);
    autoplay(m, PlayLimits{0, false, 0, 500, 0, 0});
    ASSERT_EQ(m.st().spinwin, 0);
    ASSERT_TRUE(untilstopped(m)) << c.lines;
    EXPECT_EQ(m.spinsrun(), c.spins) << c.lines;
    EXPECT_EQ(m.st().bank, c.credit) << c.lines;
    EXPECT_EQ(status(m), "Autoplay stopped: loss limit 500");
    expectstoppedbyhand(m);
  }
}

TEST(AutoplayLimits, GainAndSingleWinLimitsAtTheirBoundary) {
  // 400 coins on 1 line at 20 (380 up a spin): a gain of 500 stops after the
  // second; a single win of 500 is never reached, one of 100 at once.
  {
    Machine m;
    m.st().bank = 1000;
    m.bet(1, 20);
    for (int k = 0; k < 4; ++k) m.script({1, 1, 10, 10, 1});
    autoplay(m, PlayLimits{0, false, 500, 0, 500, 0});
    ASSERT_TRUE(untilstopped(m));
    EXPECT_EQ(m.spinsrun(), 2);
    EXPECT_EQ(m.st().bank, 1760);
    EXPECT_EQ(status(m), "Autoplay stopped: credit up by 500");
    expectstoppedbyhand(m);
  }
  {
    Machine m;
    m.st().bank = 1000;
    m.bet(1, 20);
    m.script({1, 5, 10, 3, 3});  // a win of 100 exactly
    autoplay(m, PlayLimits{0, false, 100, 0, 0, 0});
    ASSERT_EQ(m.st().spinwin, 100);
    ASSERT_TRUE(untilstopped(m));
    EXPECT_EQ(m.spinsrun(), 1);
    EXPECT_EQ(status(m), "Autoplay stopped: a win of 100 or more");
    expectstoppedbyhand(m);
  }
}

TEST(AutoplayLimits, CreditInsertedMeanwhileIsNoGain) {
  Machine m;
  m.st().bank = 1000;
  m.bet(25, 1);
  losing(m, 6);
  autoplay(m, PlayLimits{0, false, 0, 0, 500, 0});
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() == 2; }, 20000, 10));
  m.w->spin().insertcredit();
  ASSERT_EQ(m.st().amountinvested, 5000);
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() == 6; }, 30000, 10));
  EXPECT_EQ(m.st().autoplay, 10);
  EXPECT_EQ(m.w->limits().laststop(), AutoplayLimits::Stop::none);
}

TEST(AutoplayLimits, CountFromTheCreditWhenAutoplayBeganAfterAGamble) {
  Machine m;
  m.st().bank = 1000;
  m.bet(25, 2);
  m.script({10, 7, 1, 1, 1});  // two scatters: 50, gambled and lost
  m.w->spin().pressspin();
  m.clock.advance(3000);
  m.w->gamble().gamblestart();
  m.rng.push(1);
  m.w->gamble().betcolour(false);
  ASSERT_EQ(m.st().bank, 950);
  m.clock.advance(100);
  // Losing spins of 50: the limit of 500 counts from 950.
  losing(m, 20);
  autoplay(m, PlayLimits{0, false, 0, 500, 0, 0});
  ASSERT_TRUE(untilstopped(m));
  EXPECT_EQ(m.st().bank, 450);
  EXPECT_EQ(m.spinsrun(), 1 + 10);
}

TEST(AutoplayLimits, FreeSpinsStopAutoplayAtTheAwardAndTheOfferWaits) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});  // the first autoplay spin wins free spins
  autoplay(m, PlayLimits{0, true, 0, 0, 0, 0});
  EXPECT_EQ(m.st().autoplay, 0);
  EXPECT_EQ(m.w->limits().laststop(), AutoplayLimits::Stop::freespins);
  EXPECT_EQ(status(m), "Autoplay stopped: free spins won");
  EXPECT_FALSE(m.clock.isRunning("tmrautospin"));
  // The message goes before the award's wheel comes.
  m.clock.advance(2600);
  EXPECT_EQ(status(m), "");
  // The offer is the player's: autoplay no longer accepts it.
  m.rng.push({2, 3});
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().btnaccept->isVisibleTo(m.w.get()); }, 60000, 10));
  m.clock.advance(10000);
  EXPECT_TRUE(m.w->freespins().view().offer);
  m.w->freespins().acceptspins();
  // The series plays, then waits on take win; take win gives the bar back.
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().takewin->isVisibleTo(m.w.get()); }, 120000, 10));
  m.w->freespins().presstakewin();
  EXPECT_TRUE(barenabled(m));
  EXPECT_EQ(m.st().autoplay, 0);
  const int runs = m.spinsrun();
  m.clock.advance(10000);
  EXPECT_EQ(m.spinsrun(), runs);
}

TEST(AutoplayLimits, ASeriesWonUnderAutoplayIsOneWinAtTakeWin) {
  // At 3 coins a line the trigger pays 375; autoplay accepts 5 free spins at
  // x3, each paying 24 x 3; the series' total (trigger included) stops
  // autoplay once taken.
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 3);
  m.script({10, 7, 4, 1, 1});
  autoplay(m, PlayLimits{0, false, 500, 0, 0, 0});
  ASSERT_EQ(m.st().freespinmode, -1);
  ASSERT_EQ(m.st().spinwin, 375);
  EXPECT_EQ(m.st().autoplay, 10);
  m.rng.push({2, 3});
  for (int k = 0; k < 5; ++k) m.rng.push({3, 3, 3, 3, 3});
  ASSERT_TRUE(untilstopped(m, 300000));
  EXPECT_EQ(m.st().freespinmode, 0);
  EXPECT_EQ(m.st().featurewin, 0);  // taken
  EXPECT_EQ(m.spinsrun(), 1 + 5);
  EXPECT_EQ(status(m), "Autoplay stopped: a win of 500 or more");
  expectstoppedbyhand(m);
}

TEST(AutoplayLimits, JackpotTimeStopsAutoplayOnceItsPrizeIsPaid) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({3, 3, 3, 3, 3});
  autoplay(m, PlayLimits{0, true, 0, 0, 0, 0});
  m.rng.push({1, 3, 2});  // the next press opens jackpot time
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 30000, 10));
  EXPECT_EQ(m.st().autoplay, 10);
  const int runs = m.spinsrun();
  ASSERT_TRUE(untilstopped(m, 60000));
  EXPECT_EQ(m.st().jackpottime, 0);  // paid
  EXPECT_EQ(m.spinsrun(), runs);
  EXPECT_EQ(status(m), "Autoplay stopped: jackpot time");
  expectstoppedbyhand(m);
}

TEST(AutoplayLimits, WithoutLimitsAutoplayRunsOn) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  autoplay(m, PlayLimits{});
  m.clock.advance(120000);
  EXPECT_EQ(m.st().autoplay, 10);
  EXPECT_GT(m.spinsrun(), 30);
  EXPECT_EQ(m.w->limits().laststop(), AutoplayLimits::Stop::none);
}

// ---- The session reminder ----

TEST(SessionReminder, AppearsWhenDueWithTheSessionsFigures) {
  Machine m;
  m.w->playertext().limits.reminder = 15;
  m.w->spin().insertcredit();  // the session began with 0
  m.bet(25, 1);
  m.w->spin().pressspin();
  m.clock.advance(14 * kMinute);
  EXPECT_FALSE(m.w->reminder().showing());
  m.clock.advance(kMinute + 1000);
  ASSERT_TRUE(m.w->reminder().showing());
  const QString text = m.w->reminder().text();
  EXPECT_TRUE(text.contains("You have played for 15 min in this session.")) << text.toStdString();
  EXPECT_TRUE(text.contains("Credit at the start: 0")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString("Credit now: %1").arg(m.st().bank))) << text.toStdString();
  EXPECT_TRUE(text.contains("Games played: 1")) << text.toStdString();
  EXPECT_EQ(m.w->reminder().stopbutton()->text(), "QUIT");
  // No spin while it is up.
  m.w->spin().pressspin();
  EXPECT_EQ(m.spinsrun(), 1);
  // CONTINUE: the next one 15 minutes later.
  m.w->reminder().continuebutton()->click();
  EXPECT_FALSE(m.w->reminder().showing());
  m.w->spin().pressspin();
  EXPECT_EQ(m.spinsrun(), 2);
  m.clock.advance(14 * kMinute);
  EXPECT_FALSE(m.w->reminder().showing());
  m.clock.advance(kMinute + 1000);
  EXPECT_TRUE(m.w->reminder().showing());
  EXPECT_TRUE(m.w->reminder().text().contains("30 min"));
  // QUIT closes the machine.
  m.w->reminder().stopbutton()->click();
  EXPECT_FALSE(m.w->isVisible());
}

TEST(SessionReminder, OffByDefaultAndTextOfLongSessions) {
  Machine m;
  m.clock.advance(61 * kMinute);
  EXPECT_FALSE(m.w->reminder().showing());
  EXPECT_EQ(SessionReminder::timeplayed(59 * 1000), "under a minute");
  EXPECT_EQ(SessionReminder::timeplayed(59 * kMinute + 59000), "59 min");
  EXPECT_EQ(SessionReminder::timeplayed(65 * kMinute), "1 h 05 min");
}

TEST(SessionReminder, WaitsWhileAGambleOrAFreeSpinSeriesRuns) {
  {
    Machine m;
    m.w->playertext().limits.reminder = 15;
    m.bet(25, 2);
    m.w->spin().insertcredit();
    m.clock.advance(15 * kMinute - 5000);
    m.script({10, 7, 1, 1, 1});  // 50 won, gambled
    m.w->spin().pressspin();
    m.clock.advance(3000);
    m.w->gamble().gamblestart();
    ASSERT_TRUE(m.w->gamble().open());
    m.clock.advance(5 * kMinute);
    EXPECT_FALSE(m.w->reminder().showing());
    m.w->gamble().collect();
    m.clock.advance(1100);
    EXPECT_TRUE(m.w->reminder().showing());
  }
  {
    Machine m;
    m.w->playertext().limits.reminder = 15;
    m.bet(25, 1);
    m.w->spin().insertcredit();
    m.clock.advance(15 * kMinute - 5000);
    m.script({10, 7, 4, 1, 1});  // free spins
    m.w->spin().pressspin();
    m.rng.push({2, 3});
    bool seen = false;
    ASSERT_TRUE(m.clock.advanceUntil([&] {
      seen |= m.w->reminder().showing();
      return m.w->controls().btnaccept->isVisibleTo(m.w.get());
    }, 60000, 10));
    m.w->freespins().acceptspins();
    ASSERT_TRUE(m.clock.advanceUntil([&] {
      seen |= m.w->reminder().showing();
      return m.w->controls().takewin->isVisibleTo(m.w.get());
    }, 120000, 10));
    m.clock.advance(5000);
    seen |= m.w->reminder().showing();
    EXPECT_FALSE(seen);
    m.w->freespins().presstakewin();
    // The series' take win rolls up on its own; then the panel.
    ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->reminder().showing(); }, 30000, 10));
    EXPECT_FALSE(m.w->present().rolling());
  }
}

TEST(SessionReminder, AutoplayWaitsForTheAnswer) {
  for (const bool carryon : {true, false}) {
    Machine m;
    m.w->playertext().limits.reminder = 15;
    m.w->spin().insertcredit();
    m.bet(25, 1);
    m.clock.advance(15 * kMinute - 3000);
    autoplay(m, PlayLimits{0, false, 0, 0, 0, 15});
    ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->reminder().showing(); }, 30000, 10));
    EXPECT_EQ(m.w->reminder().stopbutton()->text(), "STOP AUTOPLAY");
    const int runs = m.spinsrun();
    m.clock.advance(20000);
    EXPECT_EQ(m.spinsrun(), runs);
    EXPECT_EQ(m.st().autoplay, 10);
    if (carryon) {
      m.w->reminder().continuebutton()->click();
      ASSERT_TRUE(m.clock.advanceUntil([&] { return m.spinsrun() > runs; }, 5000, 10));
      EXPECT_EQ(m.st().autoplay, 10);
    } else {
      m.w->reminder().stopbutton()->click();
      expectstoppedbyhand(m);
      EXPECT_TRUE(m.w->isVisible());
      m.clock.advance(5000);
      EXPECT_EQ(m.spinsrun(), runs);
    }
  }
}

// ---- The options window ----

TEST(PlayLimitsOptions, ControlsSetTheLimitsAndShowTheReturns) {
  Machine m;
  m.st().lines = 25;
  m.st().betperline = 1;
  m.st().machinepay = 3;
  PlayerText& t = m.w->playertext();
  t.limits = PlayLimits{50, false, 0, 1000, 0, 30};
  std::array<QRadioButton*, 3> payouts{new QRadioButton(m.w.get()), new QRadioButton(m.w.get()), new QRadioButton(m.w.get())};
  PlayLimitsOptions o(m.w.get(), QRect(0, 0, 564, 164), t, m.st(), payouts);
  EXPECT_EQ(o.autogames->currentText(), "50 games");
  EXPECT_EQ(o.autoloss->currentText(), "1000 coins");
  EXPECT_EQ(o.autowin->currentText(), "Off");
  EXPECT_EQ(o.reminder->currentText(), "30 min");
  EXPECT_FALSE(o.autofeature->isChecked());
  o.autogain->setCurrentIndex(o.autogain->findText("10000 coins"));
  o.autofeature->setChecked(true);
  o.reminder->setCurrentIndex(0);
  EXPECT_EQ(t.limits, (PlayLimits{50, true, 0, 1000, 10000, 0}));
  // The returns: the whole return of each button, the one in use marked.
  const QString r = o.returns->text();
  EXPECT_TRUE(r.contains("Theoretical return at 25 lines \u00d7 1 coin a line")) << r.toStdString();
  EXPECT_TRUE(r.contains("\u25b8 Loose&nbsp;(3)</td><td align=right>1010.5%")) << r.toStdString();
  EXPECT_TRUE(r.contains("above 100%")) << r.toStdString();
  EXPECT_EQ(payouts[1]->toolTip(), "Loose, payout 3 \u2014 return 1010.5%\nreels and free spins 85.3%, jackpot time 925.2%");
  // At the largest bet the reels carry most of it; a payout without a
  // button (4, unset) gets a row of its own.
  m.st().betperline = 20;
  m.st().machinepay = 4;
  o.refresh();
  EXPECT_TRUE(o.returns->text().contains("\u25b8 Unset&nbsp;(4)</td><td align=right>125.3%")) << o.returns->text().toStdString();
  EXPECT_TRUE(o.returns->text().contains("above 100%"));
  EXPECT_EQ(returntext(7, 1, 3), "");
}

TEST(PlayLimitsOptions, ScaledWithAMachineTooLargeForTheScreen) {
  // On a small screen the machine is drawn below its size; the options
  // window, taller with the limits, is scaled with it and centred over it.
  Machine m;
  m.w->setZoom(0.75);
  m.w->menu().openoptions();
  auto* o = m.w->findChild<ZarnOptions*>();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->size(), QSize(429, 413));
  EXPECT_EQ(o->playlimits->autogames->height(), 15);
  o->close();
}
