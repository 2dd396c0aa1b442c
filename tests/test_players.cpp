// The player record in the settings store, start-up and saving.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "gamble.h"
#include "playerstore.h"
#include "window_fixture.h"

using namespace zarn;

// Every field of one player is saved to slot 3 and loaded into a fresh state, then checked field
// by field against what was saved.
TEST(PlayerStore, SavesAndLoadsEveryKey) {
  MemorySettings store;
  MachineState s;
  s.bank = 123456;
  s.wager = 9000;
  s.total = 7000;
  s.games = 360;
  s.amountinvested = 10000;
  s.howmanyspins = 4;
  s.soundonoff = -1;
  s.machinepay = 3;
  s.winroll = 1;
  s.reelspeed = 8;
  s.grandwon = 1;
  s.majorwon = 2;
  s.minorwon = 3;
  s.jackpotbank = 250000;
  s.grand = 200550;
  s.major = 20330;
  s.minor = 2220;
  // The first text is the screen size and the second is the player's name, as the checks after the
  // load show.
  PlayerText t{"800", "Ann"};
  ASSERT_TRUE(saveplayer(store, 3, s, t));
  // Most keys live under marivelslot; the jackpot meters, such as grand, go under allslot.
  EXPECT_EQ(store.read("marivelslot", "player3", "bank"), "123456");
  EXPECT_EQ(store.read("marivelslot", "player3", "soundonoff"), "-1");
  EXPECT_EQ(store.read("allslot", "player3", "grand"), "200550");
  EXPECT_EQ(store.read("marivelslot", "player3", "currentplayer"), "Ann");
  EXPECT_EQ(store.values.size(), 39u);  // the nineteen keys and those of features in progress

  MachineState r;
  PlayerText rt;
  // 0 here means no key failed to load, the count the next test also relies on.
  EXPECT_EQ(loadplayer(store, 3, r, rt), 0);
  EXPECT_EQ(rt.sizescreen, "800");
  EXPECT_EQ(rt.currentplayer, "Ann");
  // These are pointers to members, so one loop compares each field of r with the same field of s.
  const auto fields32 = {&MachineState::bank, &MachineState::wager, &MachineState::total, &MachineState::games,
                         &MachineState::amountinvested, &MachineState::jackpotbank, &MachineState::grand,
                         &MachineState::major, &MachineState::minor};
  for (auto f : fields32) EXPECT_EQ(r.*f, s.*f);
  const auto fields16 = {&MachineState::howmanyspins, &MachineState::soundonoff, &MachineState::machinepay,
                         &MachineState::winroll, &MachineState::reelspeed, &MachineState::grandwon,
                         &MachineState::majorwon, &MachineState::minorwon};
  for (auto f : fields16) EXPECT_EQ(r.*f, s.*f);

  // Without the name, the stored name stays.
  t.currentplayer = "Bob";
  // The trailing false saves everything except the name.
  saveplayer(store, 3, s, t, false);
  EXPECT_EQ(store.read("marivelslot", "player3", "currentplayer"), "Ann");
}

TEST(PlayerStore, FeatureStateRoundTripsAndAnOlderRecordLoadsAsBefore) {
  MemorySettings store;
  MachineState s;
  s.bank = 3000;
  s.freespinmode = -1;
  s.freespinsawarded = 10;
  s.freespinsplayed = 3;
  s.multiplier = 5;
  s.featurewin = 700;
  s.spinwin = 40;
  s.betlevel = 4;
  s.betperline = 5;
  s.linestep = 3;
  s.lines = 10;
  s.betprizes = 500;
  s.gamblelost = 60;
  ASSERT_TRUE(saveplayer(store, 2, s, PlayerText{}));
  EXPECT_EQ(store.read("marivelslot", "player2", "featurewin"), "700");
  EXPECT_EQ(store.read("marivelslot", "player2", "betprizes"), "500");

  MachineState r;
  PlayerText t;
  EXPECT_EQ(loadplayer(store, 2, r, t), 0);
  const auto fields = {&MachineState::freespinmode, &MachineState::freespinsawarded, &MachineState::freespinsplayed,
                       &MachineState::multiplier,   &MachineState::betlevel,         &MachineState::betperline,
                       &MachineState::linestep,     &MachineState::lines};
  for (auto f : fields) EXPECT_EQ(r.*f, s.*f);
  EXPECT_EQ(r.featurewin, 700);
  EXPECT_EQ(r.spinwin, 40);
  EXPECT_EQ(r.betprizes, 500);
  EXPECT_EQ(r.gamblelost, 60);

  // A record of the nineteen keys alone: the same values as before, no
  // failure counted, and nothing of a feature carried over from memory; the
  // bet in memory stays (no series holds it).
  MemorySettings older;
  // k is the key of values, a tuple of application, group and key. The copy keeps only the
  // nineteen keys of the older layout.
  for (const auto& [k, v] : store.values) {
    const std::string& key = std::get<2>(k);
    const bool original = key == "bank" || key == "games" || key == "grand" || key == "currentplayer" ||
                      key == "sizescreen" || key == "wager" || key == "total" || key == "amountinvested" ||
                      key == "howmanyspins" || key == "soundonoff" || key == "machinepay" || key == "winroll" ||
                      key == "reelspeed" || key == "grandwon" || key == "majorwon" || key == "minorwon" ||
                      key == "jackpotbank" || key == "major" || key == "minor";
    if (original) older.values[k] = v;
  }
  ASSERT_EQ(older.values.size(), 19u);
  // o starts as r, so it holds the whole feature state. The load must clear that state, since the
  // older record has no keys for it.
  MachineState o = r;
  o.betlevel = 2;
  o.betperline = 1;
  EXPECT_EQ(loadplayer(older, 2, o, t), 0);
  EXPECT_EQ(o.bank, 3000);
  EXPECT_FALSE(seriesheld(o));
  EXPECT_EQ(o.featurewin, 0);
  EXPECT_EQ(o.betprizes, 0);
  // The bet is set to 2 and 1 just above and no series holds it, so it stays as it was in memory.
  EXPECT_EQ(o.betlevel, 2);

  // An open gamble: the stored credit holds its stake; read back, the stake is
  // out of the credit again, and collecting pays the amount reached.
  MachineState g;
  g.bank = 1000;
  g.total = 400;
  g.gamblestake = 200;
  g.atrisk = 800;
  saveplayer(store, 3, g, PlayerText{});
  // Stored credit 1200 is the bank of 1000 plus the 200 stake, so the record pays the stake back
  // if it is read as is.
  EXPECT_EQ(store.read("marivelslot", "player3", "bank"), "1200");
  MachineState h;
  loadplayer(store, 3, h, t);
  // Loaded, the stake is taken out of the credit again and held apart.
  EXPECT_EQ(h.bank, 1000);
  EXPECT_EQ(h.gamblestake, 200);
  collectopen(h);
  // Collecting raises bank from 1000 to 1800 and total from 400 to 1000, and clears the stake.
  EXPECT_EQ(h.bank, 1800);
  EXPECT_EQ(h.total, 1000);
  EXPECT_EQ(h.gamblestake, 0);
}

TEST(PlayerStore, TextsThatDoNotConvertLeaveTheVariable) {
  // An empty optional means the text did not convert. Padding spaces are accepted, but a plus
  // sign, a decimal point or trailing letters are not. 40000 fits only 32 bits, and 2147483648
  // fits neither.
  const struct { const char* text; std::optional<std::int16_t> v16; std::optional<std::int32_t> v32; } cases[] = {
      {"25", 25, 25},          {"-1", -1, -1},        {" 12 ", 12, 12},     {"", {}, {}},
      {"abc", {}, {}},         {"12abc", {}, {}},     {"1.5", {}, {}},      {"40000", {}, 40000},
      {"-32768", -32768, -32768}, {"2147483647", {}, 2147483647}, {"2147483648", {}, {}}, {"+5", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toint16(c.text), c.v16) << c.text;
    EXPECT_EQ(toint32(c.text), c.v32) << c.text;
  }
  MemorySettings store;
  store.write("marivelslot", "player1", "howmanyspins", "40000");
  store.write("marivelslot", "player1", "bank", "lots");
  MachineState s;
  s.howmanyspins = 7;
  s.bank = 99;
  PlayerText t;
  // 40000 does not fit howmanyspins's 16 bits and "lots" is no number, so both variables keep
  // their values from before.
  loadplayer(store, 1, s, t);
  EXPECT_EQ(s.howmanyspins, 7);
  EXPECT_EQ(s.bank, 99);
}

TEST(PlayerStore, StartUpReadsSlotOneAndFixesItUp) {
  // First start: nothing stored.
  MemorySettings empty;
  MachineState s;
  s.bank = 555;
  PlayerText t{"800", "x"};
  loadatstartup(empty, s, t);
  // On an empty store, startup resets the credit to 0 instead of leaving 555 in place, and the
  // texts are cleared too.
  EXPECT_EQ(s.bank, 0);
  EXPECT_EQ(s.grand, 200000);
  EXPECT_EQ(s.major, 20000);
  EXPECT_EQ(s.minor, 2000);
  EXPECT_EQ(s.machinepay, 4);
  EXPECT_EQ(s.reelspeed, 1);
  EXPECT_EQ(s.winroll, 0);
  EXPECT_EQ(s.soundonoff, -1);  // the first start turns the sound on
  EXPECT_EQ(t.currentplayer, "");
  EXPECT_EQ(t.sizescreen, "");

  // Slot 1 is read even when slot 2 holds a record.
  MemorySettings store;
  MachineState two;
  two.bank = 777;
  saveplayer(store, 2, two, PlayerText{"", "Two"});
  MachineState one;
  one.bank = 4321;
  one.soundonoff = 0;
  one.machinepay = 0;
  one.reelspeed = 0;
  one.grand = 5;
  saveplayer(store, 1, one, PlayerText{"600", "One"});
  loadatstartup(store, s, t);
  EXPECT_EQ(s.bank, 4321);
  EXPECT_EQ(t.currentplayer, "One");
  // A stored 0 is a valid sound setting and stays. The stored payout 0, reel speed 0 and grand 5
  // are each mended to their defaults.
  EXPECT_EQ(s.soundonoff, 0);
  EXPECT_EQ(s.machinepay, 4);
  EXPECT_EQ(s.reelspeed, 1);
  EXPECT_EQ(s.grand, 200000);
}

TEST(PlayerStore, ValuesTheMachineCannotRunWithTakeTheirDefaultsAtLoad) {
  using F16 = std::int16_t MachineState::*;
  using F32 = std::int32_t MachineState::*;
  const struct {
    const char* app;
    const char* key;
    const char* stored;
    F16 f16;
    F32 f32;
    long long loaded;
  } cases[] = {
      // Payout: outside 1..5 the payout test is off or redraws for ever.
      {"marivelslot", "machinepay", "0", &MachineState::machinepay, nullptr, 4},
      {"marivelslot", "machinepay", "-3", &MachineState::machinepay, nullptr, 4},
      {"marivelslot", "machinepay", "6", &MachineState::machinepay, nullptr, 4},
      {"marivelslot", "machinepay", "32767", &MachineState::machinepay, nullptr, 4},
      {"marivelslot", "machinepay", "1", &MachineState::machinepay, nullptr, 1},
      {"marivelslot", "machinepay", "5", &MachineState::machinepay, nullptr, 5},
      // Reel speed: only the five offered speeds have animation steps.
      {"marivelslot", "reelspeed", "0", &MachineState::reelspeed, nullptr, 1},
      {"marivelslot", "reelspeed", "-2", &MachineState::reelspeed, nullptr, 1},
      {"marivelslot", "reelspeed", "3", &MachineState::reelspeed, nullptr, 1},
      {"marivelslot", "reelspeed", "32767", &MachineState::reelspeed, nullptr, 1},
      {"marivelslot", "reelspeed", "10", &MachineState::reelspeed, nullptr, 10},
      // Flags.
      {"marivelslot", "soundonoff", "1", &MachineState::soundonoff, nullptr, -1},
      {"marivelslot", "soundonoff", "0", &MachineState::soundonoff, nullptr, 0},
      {"marivelslot", "winroll", "2", &MachineState::winroll, nullptr, 0},
      {"marivelslot", "winroll", "1", &MachineState::winroll, nullptr, 1},
      // Credit: never below zero; large credit stays.
      {"marivelslot", "bank", "-500", nullptr, &MachineState::bank, 0},
      {"marivelslot", "bank", "-2147483648", nullptr, &MachineState::bank, 0},
      {"marivelslot", "bank", "2147483647", nullptr, &MachineState::bank, 2147483647},
      // Meters: never below their floors; large meters stay while a press at
      // the smallest bet could still be paid (its largest return is 457520).
      {"allslot", "grand", "-1", nullptr, &MachineState::grand, 200000},
      {"allslot", "major", "5", nullptr, &MachineState::major, 20000},
      {"allslot", "minor", "1999", nullptr, &MachineState::minor, 2000},
      {"allslot", "grand", "2147026127", nullptr, &MachineState::grand, 2147026127},
      {"allslot", "grand", "2147483647", nullptr, &MachineState::grand, 2147026127},
      // Odd statistics stay as stored.
      {"marivelslot", "wager", "-7", nullptr, &MachineState::wager, -7},
      {"marivelslot", "total", "2147483647", nullptr, &MachineState::total, 2147483647},
      {"marivelslot", "games", "-1", nullptr, &MachineState::games, -1},
      {"marivelslot", "amountinvested", "-5000", nullptr, &MachineState::amountinvested, -5000},
      {"marivelslot", "jackpotbank", "-1", nullptr, &MachineState::jackpotbank, -1},
      {"marivelslot", "howmanyspins", "-3", &MachineState::howmanyspins, nullptr, -3},
      {"marivelslot", "grandwon", "32767", &MachineState::grandwon, nullptr, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    // Slot 1 goes through startup, and slot 4 through a plain load, so both paths mend the same
    // values.
    for (int slot : {1, 4}) {
      MemorySettings store;
      MachineState good;
      // A valid payout of 3 and reel speed of 4 that no mending would produce, so any mending of a
      // key other than the one tested shows.
      good.machinepay = 3;
      good.reelspeed = 4;
      saveplayer(store, slot, good, PlayerText{"600", "Ann"});
      // Overwrites only the key under test in the good record.
      store.write(c.app, slotsection(slot), c.key, c.stored);
      MachineState s;
      PlayerText t;
      if (slot == 1) loadatstartup(store, s, t);
      else loadplayer(store, slot, s, t);  // a slot chosen in the options window
      // Exactly one of the two member pointers is set for each case, and the ternary picks that
      // one.
      EXPECT_EQ(c.f16 ? s.*c.f16 : s.*c.f32, c.loaded) << "slot " << slot;
      // Nothing else moved.
      if (std::string(c.key) != "machinepay") {
        EXPECT_EQ(s.machinepay, 3);
      }
      if (std::string(c.key) != "reelspeed") {
        EXPECT_EQ(s.reelspeed, 4);
      }
    }
  }

  // The screen size: "800", "600" or none.
  for (const auto& [stored, loaded] : {std::pair{"800", "800"}, {"600", "600"}, {"1024", ""}, {"huge", ""}}) {
    MemorySettings store;
    saveplayer(store, 1, MachineState{}, PlayerText{stored, "Ann"});
    MachineState s;
    PlayerText t;
    loadatstartup(store, s, t);
    EXPECT_EQ(t.sizescreen, loaded) << stored;
    EXPECT_EQ(t.currentplayer, "Ann");
  }
}

TEST(PlayerStore, AMendedPayoutRunsFreeSpinsAtOnce) {
  // Stored 32767 would redraw every free spin about 32,000 times; mended it
  // is 4, and the window loads it so.
  zarn::testing::Machine m;
  MachineState bad;
  bad.machinepay = 32767;
  bad.bank = 5000;
  saveplayer(m.settings, 1, bad, PlayerText{});
  // startup reads slot 1 from the fixture's store into the window's state.
  m.w->startup();
  EXPECT_EQ(m.st().machinepay, 4);
  EXPECT_EQ(m.st().bank, 5000);
}

TEST(PlayerStore, WindowStartsFromTheStoreAndSavesWhatChanged) {
  zarn::testing::Machine m;
  MachineState stored;
  stored.bank = 2500;
  stored.soundonoff = 0;
  stored.machinepay = 1;
  saveplayer(m.settings, 1, stored, PlayerText{"", "Zoe"});
  m.w->startup();
  EXPECT_EQ(m.w->windowTitle(), "Current Player       Zoe");
  // The window's panels show the loaded state as soon as startup returns.
  EXPECT_EQ(m.w->controls().panelbank->text(), "2500");
  EXPECT_EQ(m.w->controls().lbllines->text(), "25");
  EXPECT_EQ(m.w->controls().lbltotallast->text(), "$0.25");
  EXPECT_FALSE(m.sound.has("play 112"));  // sound off for this player

  // A settled spin reaches the store without waiting for the exit.
  m.clock.advance(60);
  m.script({10, 6, 1, 1, 1});
  m.w->spin().pressspin();
  m.clock.advance(250);
  // One spin cost 25 coins, 2500 to 2475, and was stored before any exit.
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "bank"), "2475");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "games"), "1");

  // The exit saves as well.
  m.w->spin().insertcredit();
  m.w->shutdown();
  // insertcredit added 5000 to the 2475 left after the spin, and shutdown saved the result.
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "bank"), "7475");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "currentplayer"), "Zoe");
}

TEST(PlayerStore, AGambleLeftOpenAtExitReturnsItsStake) {
  zarn::testing::Machine m;
  m.w->spin().insertcredit();
  m.bet(1, 2);
  m.script({21, 20, 16, 1, 18});  // 600
  m.w->spin().pressspin();
  // A bet of 2, then a win of 600.
  ASSERT_EQ(m.st().bank, 5000 - 2 + 600);
  m.w->gamble().gamblestart();
  ASSERT_TRUE(m.w->gamble().open());
  // Opening the gamble takes the 600 out of the credit and holds it as the stake.
  EXPECT_EQ(m.st().bank, 5000 - 2);
  m.clock.advance(250);
  // Saved between spins: the record with the win stands while the gamble is open.
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "bank"), "5598");
  m.w->spin().spacekey(32);
  // The space key while the gamble is open runs no second spin.
  EXPECT_EQ(m.spinsrun(), 1);
  m.w->shutdown();
  // At exit the open gamble's stake goes back into the credit: 4998 plus 600.
  EXPECT_EQ(m.st().bank, 5000 - 2 + 600);
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "bank"), "5598");
}

TEST(PlayerStore, TheLastWinLoadsAsNoMoreThanASpinCanHaveCredited) {
  // The largest win of one spin: every line five ships and five scatters, at
  // 20 coins on 25 lines 760,000; at 1 coin on 25 lines 38,000.
  const struct {
    const char* what;
    bool series;
    std::int16_t multiplier;
    std::int32_t featurewin, spinwin, loaded;
  } cases[] = {
      {"a paid spin's win", false, 1, 0, 600, 600},
      {"the largest a paid spin can win", false, 1, 0, 760000, 760000},
      {"beyond any paid spin", false, 1, 0, 2000000000, 760000},
      {"negative", false, 1, 0, -5, 0},
      {"a free spin's win within the series' total", true, 5, 3000, 2500, 2500},
      {"beyond the series' total", true, 5, 3000, 2000000000, 3000},
      {"beyond a free spin at the bet held", true, 2, 200000, 2000000000, 76000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySettings store;
    MachineState s;
    s.bank = 5000;
    s.total = 2000000000;
    if (c.series) {
      s.freespinmode = -1;
      s.freespinsawarded = 10;
      s.freespinsplayed = 2;
      s.multiplier = c.multiplier;
      s.featurewin = c.featurewin;
      s.betlevel = 1;
      s.betperline = 1;
      s.lines = 25;
    }
    saveplayer(store, 1, s, PlayerText{});
    // saveplayer wrote the real spinwin; this overwrites it with the case's value before loading.
    store.write("marivelslot", "player1", "spinwin", std::to_string(c.spinwin));
    MachineState r;
    PlayerText t;
    loadatstartup(store, r, t);
    EXPECT_EQ(r.spinwin, c.loaded);
    // Only the last win is mended. The series total and the credit load as stored.
    EXPECT_EQ(r.featurewin, c.featurewin);
    EXPECT_EQ(r.bank, 5000);
  }
}

TEST(PlayerStore, WinnerPaidAtStartShowsTheMendedLastWin) {
  const struct {
    bool series;
    const char* coins;
    const char* dollars;
  } cases[] = {{false, "760000", "$ 7600"}, {true, "3000", "$ 30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.series ? "in a series" : "after a paid spin");
    zarn::testing::Machine m;
    MachineState s;
    s.bank = 5000;
    if (c.series) {
      s.freespinmode = -1;
      s.freespinsawarded = 10;
      s.freespinsplayed = 10;
      s.featurewin = 3000;
      s.betlevel = 1;
      s.betperline = 1;
      s.lines = 25;
    }
    saveplayer(m.settings, 1, s, PlayerText{});
    m.settings.write("marivelslot", "player1", "spinwin", "2000000000");
    m.w->startup();
    m.clock.advance(250);
    // After a paid spin the 2000000000 shows as 760000 and as $ 7600. In a finished series it
    // shows as 3000 and as $ 30.
    EXPECT_EQ(m.w->controls().LABWIN->text(), c.coins);  // in a series its total
    EXPECT_EQ(m.w->controls().lblwin->text(), c.dollars);  // the last win
  }
}

TEST(PlayerStore, ADamagedRecordIsToldOnceAndPlayGoesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.path() + "/marivelslot.ini";
  {
    // The record, then a megabyte of random bytes.
    QByteArray text = "[player1]\nbank=4321\ngames=7\nmachinepay=1\nsoundonoff=0\n[player2]\n";
    // Seeded, so the megabyte after the record is the same on every run.
    std::mt19937 g(28);
    for (int i = 0; i < 1024 * 1024; ++i) text += static_cast<char>(g());
    QFile f(file);
    ASSERT_TRUE(f.open(QFile::WriteOnly));
    f.write(text);
  }
  // Two starts on the same folder: the first finds the damage, and the second reads the record the
  // first rewrote.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    VirtualClock clock;
    ScriptedRandom rng;
    zarn::testing::Recorder sound;
    ScriptedMessages messages;
    IniSettings ini(dir.path());
    rng.setFallback(2);
    // Each start builds its own window and services; only the folder on disk carries over.
    Zarn w(Services{clock, rng, sound, sound, messages, ini});
    w.show();
    w.startup();
    QCoreApplication::processEvents();
    clock.advance(250);
    if (start == 1) {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].title, "Slots_zarn");
      EXPECT_TRUE(messages.shown[0].text.contains(dir.path() + "/marivelslot.ini.damaged-"))
          << messages.shown[0].text.toStdString();
    } else {
      EXPECT_TRUE(messages.shown.empty());  // told once
    }
    // The second start's credit is 25 less, because the first start's spin was saved.
    EXPECT_EQ(w.state().bank, start == 1 ? 4321 : 4321 - 25);
    // A spin is taken and stored.
    const std::int32_t games = w.state().games;
    rng.push({2, 10, 6, 1, 1, 1});
    w.spin().pressspin();
    clock.advance(1500);
    EXPECT_EQ(w.state().games, games + 1);
    w.shutdown(false);
    EXPECT_TRUE(ini.finish());
    EXPECT_EQ(ini.problem(), SaveProblem::none);
    // The rewritten record takes later saves: games reaches disk on both starts.
    EXPECT_EQ(ini.read("marivelslot", "player1", "games"), std::to_string(games + 1));
  }
  EXPECT_EQ(QDir(dir.path()).entryList({"*.damaged-*"}, QDir::Files).size(), 1);
}

// A spin decided before its reels were shown keeps its five stops with the
// record; anything else in those keys is no decided spin.
TEST(PlayerStore, ADecidedSpinKeepsItsStopsAndAnythingElseIsNone) {
  {
    MemorySettings store;
    MachineState s;
    s.spindecided = -2;  // a free spin
    // Element 0 is not stored: only the five stops after it form the saved text.
    s.reelstop = {0, 3, 14, 7, 1, 22};
    saveplayer(store, 2, s, PlayerText{});
    EXPECT_EQ(store.read("marivelslot", "player2", "reelstop"), "3 14 7 1 22");
    MachineState back;
    PlayerText t;
    loadplayer(store, 2, back, t);
    EXPECT_EQ(back.spindecided, -2);
    EXPECT_EQ(back.reelstop, s.reelstop);
    // Shown: the keys say so, and load as no decided spin.
    back.spindecided = 0;
    // Saving with spindecided at 0 writes the flag as "0" and empties reelstop.
    saveplayer(store, 2, back, t);
    EXPECT_EQ(store.read("marivelslot", "player2", "spindecided"), "0");
    EXPECT_EQ(store.read("marivelslot", "player2", "reelstop"), "");
    loadplayer(store, 2, back, t);
    EXPECT_EQ(back.spindecided, 0);
  }
  {
    // A record that never had a decided spin does not get the keys.
    MemorySettings store;
    saveplayer(store, 1, MachineState{}, PlayerText{});
    // No key at all is written, not even a 0, for a record that never decided a spin.
    EXPECT_EQ(store.values.count({"marivelslot", "player1", "spindecided"}), 0u);
  }
  // Each pair is a flag and stops that must not load as a decided spin. The stops here are four or
  // six in number, include a 0 or a 23, use letters, are empty, hold a double or trailing space,
  // or come with a flag of "1" or "yes".
  const std::pair<const char*, const char*> broken[] = {
      {"-1", "3 14 7 1"},     {"-1", "3 14 7 1 22 5"}, {"-1", "0 14 7 1 22"}, {"-1", "3 14 7 1 23"},
      {"-1", "a b c d e"},    {"-1", ""},              {"-1", "3  14 7 1 22"}, {"1", "3 14 7 1 22"},
      {"-1", "3 14 7 1 22 "}, {"yes", "3 14 7 1 22"},
  };
  for (const auto& [flag, stops] : broken) {
    SCOPED_TRACE(std::string(flag) + " / " + stops);
    MemorySettings store;
    saveplayer(store, 1, MachineState{}, PlayerText{});
    store.values[{"marivelslot", "player1", "spindecided"}] = flag;
    store.values[{"marivelslot", "player1", "reelstop"}] = stops;
    MachineState s;
    PlayerText t;
    loadplayer(store, 1, s, t);
    EXPECT_EQ(s.spindecided, 0);
  }
}
