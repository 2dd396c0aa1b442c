// The last games and the credit chart: what the machine records, how it is
// stored with the record, and the History window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "controls.h"
#include "historywindow.h"
#include "window_fixture.h"
#include "zarnoptions.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

// The window's open History window (the class has no meta-object of its own,
// so it is told apart by its type, not by findChild).
HistoryWindow* historyof(QWidget* w) {
  for (QDialog* d : w->findChildren<QDialog*>())
    if (auto* h = dynamic_cast<HistoryWindow*>(d)) return h;
  return nullptr;
}

// What a game did to the credit, from its own entry.
std::int64_t expectedafter(const GameRecord& g) {
  std::int64_t c = g.creditbefore;
  if (g.kind == GameRecord::spin) c -= g.totalbet();
  c += g.freespins > 0 ? g.seriestotal : g.win;
  c += g.jackpotprize;
  if (g.gamblestake > 0) c += static_cast<std::int64_t>(g.gamblereturn) - g.gamblestake;
  return c;
}

void spinandsettle(Machine& m, int lines, int betperline, std::array<int, 5> stops) {
  m.bet(lines, betperline);
  m.script(stops);
  m.w->spin().pressspin();
  m.clock.advance(3000);  // the win counter finishes
}

void playseries(Machine& m) {
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});  // three scatters: 125 held
  m.w->spin().pressspin();
  m.rng.push({2, 3});  // 5 spins, multiplier 3; every free spin loses on the fallback stops
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().btnaccept->isVisible(); }, 20000));
  m.w->freespins().acceptspins();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().takewin->isVisible(); }, 60000));
  m.w->freespins().presstakewin();
  ASSERT_GE(m.st().takenwin, 125);
}

void playjackpot(Machine& m) {
  m.bet(25, 1);
  m.rng.push({1, 5, 8});  // jackpot time, the star from cell 5 to BET X 30
  m.w->spin().pressspin();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 20000, 10));
  ASSERT_TRUE(m.clock.advanceUntil([&] { return !m.clock.isRunning("tmrshowjackpot"); }, 10000, 50));
}

void gamble(Machine& m, int suit) {
  spinandsettle(m, 25, 2, {10, 7, 1, 1, 1});  // two scatters: 50
  m.w->gamble().gamblestart();
  m.rng.push(suit);
  m.w->gamble().betcolour(false);  // black: a spade (4) wins, a heart (1) loses
  if (m.w->gamble().open()) m.w->gamble().collect();
  m.clock.advance(100);
}

// One of each kind of game, and a voided draw, which is no game.
void playsequence(Machine& m) {
  m.w->spin().insertcredit();
  spinandsettle(m, 1, 2, {3, 4, 2, 1, 1});  // a plain line win of 4 on line 1
  playseries(m);
  playjackpot(m);
  gamble(m, 4);
  gamble(m, 1);
  // Payout setting 2: the winning draw is voided, the redraw loses and stands.
  m.st().machinepay = 2;
  m.bet(1, 2);
  m.rng.push({2, 3, 4, 2, 1, 1, 2, 2, 2, 2, 2, 2, 1});
  m.w->spin().pressspin();
  m.clock.advance(3000);
  m.st().machinepay = 1;
}

}  // namespace

TEST(History, EachGameIsRecordedInOrderAndTheAmountsAddUpToTheCredit) {
  Machine m;
  playsequence(m);
  const GameHistory& h = m.w->playertext().history;
  ASSERT_EQ(h.games.size(), 6u);
  const auto& g = h.games;  // newest first

  // The voided draw left only its redraw.
  EXPECT_EQ(g[0].kind, GameRecord::spin);
  EXPECT_EQ(g[0].stops, (std::array<std::int16_t, 6>{0, 2, 2, 2, 2, 2}));
  EXPECT_EQ(g[0].win, 0);
  EXPECT_EQ(g[0].paylines, 0u);
  // The lost gamble, then the won one.
  EXPECT_EQ(g[1].win, 50);
  EXPECT_EQ(g[1].scatterpay, 50);
  EXPECT_EQ(g[1].gamblestake, 50);
  EXPECT_EQ(g[1].gamblecards, 1);
  EXPECT_EQ(g[1].gamblereturn, 0);
  EXPECT_EQ(g[2].gamblestake, 50);
  EXPECT_EQ(g[2].gamblereturn, 100);
  // Jackpot time: BET X 30 at 25 coins.
  EXPECT_EQ(g[3].kind, GameRecord::jackpot);
  EXPECT_EQ(g[3].jackpotcell, 8);
  EXPECT_EQ(g[3].jackpotprize, 750);
  // The series with its spins, multiplier and total.
  EXPECT_EQ(g[4].stops, (std::array<std::int16_t, 6>{0, 10, 7, 4, 1, 1}));
  EXPECT_EQ(g[4].freespins, 5);
  EXPECT_EQ(g[4].multiplier, 3);
  EXPECT_FALSE(g[4].seriesopen);
  EXPECT_GE(g[4].seriestotal, 125);  // the trigger's 125 and what the free spins paid
  // The plain win on line 1.
  EXPECT_EQ(g[5].win, 4);
  EXPECT_EQ(g[5].paylines, 1u << 1);
  EXPECT_EQ(g[5].lines, 1);
  EXPECT_EQ(g[5].betperline, 2);
  EXPECT_EQ(g[5].creditbefore, 5000);

  for (std::size_t i = 0; i < g.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g[i].creditafter, expectedafter(g[i]));
    if (i + 1 < g.size()) {
      EXPECT_EQ(g[i].creditbefore, g[i + 1].creditafter);
    }
  }
  EXPECT_EQ(g[0].creditafter, m.st().bank);

  // The chart: one point a game, the insert, the series and the jackpot marked.
  ASSERT_EQ(h.chart.size(), 6u);
  const std::vector<std::uint8_t> marks = {ChartPoint::inserted, ChartPoint::series, ChartPoint::jackpot, 0, 0, 0};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(h.chart[i].credit, g[5 - i].creditafter);
    EXPECT_EQ(h.chart[i].marks, marks[i]);
  }
  const HistoryWindow::Range r = HistoryWindow::chartrange(h);
  EXPECT_TRUE(r.session);
  EXPECT_EQ(r.high, std::max({g[0].creditafter, g[1].creditafter, g[2].creditafter, g[3].creditafter,
                              g[4].creditafter, g[5].creditafter}));

  // As the entries read.
  EXPECT_EQ(HistoryWindow::entrytexts(g[5]).mid(1),
            (QStringList{"Win $ 0.04  lines 1", "Credit $ 50  ->  $ 50.02"}));
  EXPECT_EQ(HistoryWindow::entrytexts(g[4])[2],
            "Free spins 5  x 3  total paid " + QString::fromStdString(dollarmeter(g[4].seriestotal)) +
                " (spin win included)");
  EXPECT_TRUE(HistoryWindow::entrytexts(g[4])[1].startsWith("Spin win $ "));
  EXPECT_EQ(HistoryWindow::entrytexts(g[3])[1], "Jackpot time: BET X 30  = 750 ($ 7.5)");
  EXPECT_EQ(HistoryWindow::entrytexts(g[1])[2], "Gamble $ 0.5  1 card  lost");
}

TEST(History, SurvivesARestartInTheRealStore) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  GameHistory before;
  std::int32_t bank = 0;
  {
    Machine m;
    IniSettings ini(dir.path());
    Zarn w(Services{m.clock, m.rng, m.sound, m.sound, m.messages, ini});
    w.state().machinepay = 1;
    w.show();
    m.clock.advance(60);
    w.spin().insertcredit();
    for (int k = 0; k < 3; ++k) {
      w.state().lines = 25;
      m.script({10, 7, 1, 1, 1});
      w.spin().pressspin();
      m.clock.advance(3000);
    }
    before = w.playertext().history;
    bank = w.state().bank;
    // Destroyed without its shut-down, as a kill would leave it.
  }
  ASSERT_EQ(before.games.size(), 3u);
  Machine m;
  IniSettings ini(dir.path());
  Zarn w(Services{m.clock, m.rng, m.sound, m.sound, m.messages, ini});
  w.startup();
  EXPECT_EQ(w.state().bank, bank);
  EXPECT_EQ(w.playertext().history, before);
  EXPECT_EQ(w.playertext().history.session, 0u);
}

TEST(History, KeepsTenGamesAndFiveHundredChartPoints) {
  GameHistory h;
  MachineState s;
  for (int k = 1; k <= 505; ++k) {
    s.bank = k;
    if (k == 3) h.creditinserted();
    h.paidspin(s, k, k);
  }
  ASSERT_EQ(h.games.size(), 10u);
  EXPECT_EQ(h.games.front().creditafter, 505);
  EXPECT_EQ(h.games.back().creditafter, 496);
  ASSERT_EQ(h.chart.size(), 500u);
  EXPECT_EQ(h.chart.front().credit, 6);
  EXPECT_EQ(h.chart.back().credit, 505);
  EXPECT_EQ(h.session, 500u);

  // The store keeps exactly that.
  MemorySettings store;
  PlayerText t;
  t.history = h;
  ASSERT_TRUE(saveplayer(store, 2, s, t));
  PlayerText back;
  MachineState s2;
  loadplayer(store, 2, s2, back);
  EXPECT_EQ(back.history, h);
}

TEST(History, StoredTextsReadBackOrAreDropped) {
  GameRecord g;
  g.kind = GameRecord::jackpot;
  g.time = 1765500000;
  g.lines = 25;
  g.betperline = 20;
  g.jackpotcell = 4;
  g.jackpotprize = 215350;
  g.creditbefore = -5;
  g.creditafter = 2147483647;
  g.paylines = (1u << 25) | 2u;
  ASSERT_EQ(decodegame(encodegame(g)), g);

  const std::string good = encodegame(g);
  for (const std::string& bad : {std::string(), std::string("g1"), "g2" + good.substr(2), good + ",1",
                                 good.substr(0, good.size() - 2) + "x", std::string("g1,3") + good.substr(4)}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(decodegame(bad).has_value());
  }
  // A chart keeps what reads and drops the rest.
  const auto c = decodechart("100 -5:1 x 7:9 2147483647:6 99999999999");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[1], (ChartPoint{-5, ChartPoint::inserted}));
  EXPECT_EQ(c[2], (ChartPoint{2147483647, 6}));

  // A record stored without history loads as before, with none.
  MemorySettings store;
  store.write("marivelslot", "player1", "bank", "777");
  MachineState s;
  PlayerText t;
  t.history.paidspin(s, 0, 0);
  EXPECT_EQ(loadplayer(store, 1, s, t), 16);  // every number but the credit missing
  EXPECT_EQ(s.bank, 777);
  EXPECT_TRUE(t.history.empty());
  // And saving an empty history adds no keys.
  saveplayer(store, 1, s, t);
  EXPECT_EQ(store.values.count({"marivelslot", "player1", "history1"}), 0u);
  EXPECT_EQ(store.values.count({"marivelslot", "player1", "creditchart"}), 0u);
}

TEST(History, DeletingThePlayerClearsItsHistory) {
  Machine m;
  m.w->spin().insertcredit();
  spinandsettle(m, 25, 2, {10, 7, 1, 1, 1});
  m.w->recording().saverecord();
  ASSERT_FALSE(m.settings.values.at({"marivelslot", "player1", "history1"}).empty());
  m.messages.answers.push_back(Answer::yes);
  ZarnOptions options(m.w.get(), *m.w, m.settings, m.messages);
  options.opening();
  options.deletedetails();
  EXPECT_TRUE(m.w->playertext().history.empty());
  EXPECT_EQ(m.settings.values.at({"marivelslot", "player1", "history1"}), "");
  EXPECT_EQ(m.settings.values.at({"marivelslot", "player1", "creditchart"}), "");
}

TEST(History, ChoosingASlotShowsThatSlotsHistory) {
  Machine m;
  m.w->spin().insertcredit();
  spinandsettle(m, 25, 2, {10, 7, 1, 1, 1});
  ZarnOptions options(m.w.get(), *m.w, m.settings, m.messages);
  options.opening();
  ASSERT_EQ(m.w->playertext().history.games.size(), 1u);
  EXPECT_EQ(m.w->playertext().history.session, 1u);  // re-reading the slot in use keeps the session
  options.chooseslot(2);
  EXPECT_TRUE(m.w->playertext().history.empty());
  options.chooseslot(1);
  EXPECT_EQ(m.w->playertext().history.games.size(), 1u);
  options.okclose();
}

TEST(History, KeyHOpensTheWindowOnlyWhileNothingRunsAndItChangesNothing) {
  Machine m;
  m.w->spin().insertcredit();
  spinandsettle(m, 25, 2, {10, 7, 1, 1, 1});
  m.w->recording().saverecord();
  const auto stored = m.settings.values;
  const MachineState before = m.st();

  QKeyEvent h(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, "h");
  QApplication::sendEvent(m.w.get(), &h);
  auto* window = historyof(m.w.get());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isModal());
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(historyof(m.w.get()), nullptr);
  m.clock.advance(1000);
  EXPECT_EQ(m.settings.values, stored);
  EXPECT_EQ(m.st().bank, before.bank);
  EXPECT_EQ(m.st().games, before.games);

  // Refused while the gamble panel is open.
  m.w->gamble().gamblestart();
  EXPECT_EQ(m.w->menu().openhistory(), nullptr);
  m.w->gamble().collect();
  // And under autoplay.
  m.st().autoplay = 10;
  EXPECT_EQ(m.w->menu().openhistory(), nullptr);
  m.st().autoplay = 0;
  EXPECT_NE(m.w->menu().openhistory(), nullptr);
}

TEST(History, WindowDrawsAFullHistoryAtBothSizes) {
  Machine m;
  playsequence(m);
  for (int k = 0; k < 4; ++k) spinandsettle(m, 1, 1, {2, 2, 2, 2, 2});
  ASSERT_EQ(m.w->playertext().history.games.size(), 10u);
  for (double zoom : {1.0, 1.8}) {
    HistoryWindow w(nullptr, m.w->playertext().history, "Traveller", zoom);
    const QImage img = w.grab().toImage();
    EXPECT_EQ(img.size(), QSize(static_cast<int>(780 * zoom + 0.5), static_cast<int>(560 * zoom + 0.5)));
    // Something is drawn in every entry box and in the chart: more than the
    // background's few colours.
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 3)
      for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 500);
    if (const char* out = std::getenv("ZARN_SHOTS"))
      img.save(QString("%1/history-%2.png").arg(out).arg(zoom), "PNG");
  }
}

TEST(History, AScreenReaderReadsEveryGameAndTheChartsSummary) {
  Machine m;
  playsequence(m);
  for (int k = 0; k < 4; ++k) spinandsettle(m, 1, 1, {2, 2, 2, 2, 2});
  const GameHistory& h = m.w->playertext().history;
  ASSERT_EQ(h.games.size(), 10u);
  HistoryWindow w(nullptr, h, "Traveller", 1.5);
  w.show();
  // (The reading widgets have no meta-object of their own: told apart by type.)
  ReadingList* list = nullptr;
  for (QWidget* c : w.findChildren<QWidget*>())
    if (auto* l = dynamic_cast<ReadingList*>(c)) list = l;
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
  EXPECT_EQ(a->role(), QAccessible::List);
  EXPECT_EQ(a->text(QAccessible::Name), "Last games");
  ASSERT_EQ(a->childCount(), 10);
  const QRegularExpression tenths(R"(\$\d+\.\d(?!\d))"), bare(R"(\$ )");
  for (int i = 0; i < 10; ++i) {
    QAccessibleInterface* row = a->child(i);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    const QString name = row->text(QAccessible::Name);
    EXPECT_TRUE(name.startsWith(QString("Game %1 of 10: ").arg(i + 1))) << name.toStdString();
    // Each game's bet and outcome, its amounts with their cents.
    EXPECT_TRUE(name.contains(" bet $")) << name.toStdString();
    EXPECT_TRUE(name.contains("win", Qt::CaseInsensitive) || name.contains("Jackpot time")) << name.toStdString();
    EXPECT_FALSE(name.contains(tenths) || name.contains(bare)) << name.toStdString();
    // Over the entry it reads, and reached by Tab.
    auto* widget = static_cast<QWidget*>(row->object());
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(w.rect().contains(widget->geometry().translated(list->pos())));
  }
  // The series and the jackpot time of the sequence are read with their games.
  QStringList all;
  for (int i = 0; i < 10; ++i) all << a->child(i)->text(QAccessible::Name);
  EXPECT_TRUE(all.join('\n').contains("Free spins 5  x 3") || all.join('\n').contains("Free spins 5 x 3"))
      << all.join('\n').toStdString();
  EXPECT_TRUE(all.join('\n').contains("Jackpot time: BET X 30")) << all.join('\n').toStdString();
  // The chart's one line.
  bool summarised = false;
  for (QWidget* c : w.findChildren<QWidget*>())
    if (auto* r = dynamic_cast<ReadingRow*>(c); r && r->parentWidget() == &w) {
      summarised = true;
      EXPECT_EQ(r->text(), HistoryWindow::chartsummary(h));
      EXPECT_EQ(QAccessible::queryAccessibleInterface(r)->role(), QAccessible::StaticText);
    }
  EXPECT_TRUE(summarised);
}

TEST(History, TheChartsSummaryNamesItsEndsAndExtremes) {
  GameHistory h;
  EXPECT_EQ(HistoryWindow::chartsummary(h), "Credit chart: no games yet");
  h.chart = {{5000, 1}};
  EXPECT_EQ(HistoryWindow::chartsummary(h),
            "Credit chart: credit from $50.00 to $50.00 over 1 game, highest $50.00, lowest $50.00");
  h.chart = {{4975, 1}, {5110, 0}, {4890, 2}, {4900, 0}};
  EXPECT_EQ(HistoryWindow::chartsummary(h),
            "Credit chart: credit from $49.75 to $49.00 over 4 games, highest $51.10, lowest $48.90");
  // An empty history says so in its list.
  HistoryWindow w(nullptr, GameHistory{}, "Traveller");
  QStringList rows;
  for (QWidget* c : w.findChildren<QWidget*>())
    if (auto* r = dynamic_cast<ReadingRow*>(c)) rows << r->text();
  EXPECT_TRUE(rows.contains("No games played yet"));
}
