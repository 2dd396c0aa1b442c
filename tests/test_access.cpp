// Playing without a mouse and with a screen reader: names, the press action,
// the announcements and their events, the focus order and ring, and the keys.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "about.h"
#include "letterkeys.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

// Press and release are sent synchronously to the focused widget when it belongs to the window
// under test, otherwise to the window itself. The text goes with them so that handlers reading the
// typed character see it.
void key(Machine& m, int k, const QString& text = {}) {
  QWidget* to = QApplication::focusWidget();
  if (!to || to->window() != m.w.get()) to = m.w.get();
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
  QApplication::sendEvent(to, &release);
}

// A letter key, and the tick after it that lets the space bar spin again.
void letter(Machine& m, char c) {
  // Qt's codes for A to Z are consecutive, so the offset from Key_A picks the letter. c must be an
  // upper-case letter; the text is its lower case, as an unshifted key types it.
  key(m, Qt::Key_A + (c - 'A'), QString(QChar(c).toLower()));
  m.clock.advance(60);
}

// setFocus only takes effect while the window is active, so the window is made active first;
// otherwise QApplication::focusWidget would stay empty and Tab would go nowhere.
void focuswindow(Machine& m) {
  m.w->activateWindow();
  QApplication::setActiveWindow(m.w.get());
  m.w->setFocus(Qt::OtherFocusReason);
}

// Relative luminance: each sRGB channel is made linear (straight division below 0.04045, the power
// curve above), then weighted. White gives 1, black 0.
double luminance(QColor c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
// The ratio runs from 1 to 21 and does not depend on argument order: white against black is 1.05 /
// 0.05 = 21.
double contrast(QColor a, QColor b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<PictureBox*> buttons(Machine& m) {
  std::vector<PictureBox*> out;
  // (PictureBox has no meta-object of its own: findChildren cannot tell it.)
  for (QWidget* w : m.w->findChildren<QWidget*>())
    if (auto* b = dynamic_cast<PictureBox*>(w); b && b->button()) out.push_back(b);
  return out;
}

}  // namespace

// Every button picture must be a Button with a non-empty name and a press action. The names go
// into a set, so the list of sixteen only checks that each is present, not how often.
TEST(ScreenReader, EveryButtonIsANamedButtonWithAPressAction) {
  Machine m;
  const std::vector<PictureBox*> all = buttons(m);
  // The exact count: adding or removing a button picture changes this expectation.
  EXPECT_EQ(all.size(), 24u);
  std::set<QString> names;
  for (PictureBox* b : all) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    const QString name = a->text(QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << b->picture().toStdString();
    names.insert(name);
    ASSERT_NE(a->actionInterface(), nullptr);
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  }
  for (const char* n : {"SPIN", "Insert credit", "Lines", "Bet", "Gamble", "Autoplay", "Options", "Menu", "Red", "Black",
                        "Take win", "Accept", "Reject", "Pay table", "About", "Exit"})
    EXPECT_TRUE(names.count(n)) << n;
  // The press action presses as a click does.
  QAccessibleInterface* insert = QAccessible::queryAccessibleInterface(m.w->controls().coinsin);
  // Pressing through the reader's action must give the same credit of 5000 coins that a single
  // insert gives elsewhere.
  insert->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(m.st().bank, 5000);
}

// A coin is a cent here: 5000 coins read as $50.00, and 1250 as $12.50 once the bank changes.
TEST(ScreenReader, MetersAreNamedWithTheirValues) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.w->showstate();
  auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
  EXPECT_EQ(name(m.w->controls().Lblcredit), "Credit, $50.00");
  EXPECT_EQ(name(m.w->controls().panelbank), "Credit in coins, 5000");
  EXPECT_EQ(name(m.w->controls().lbllines), "Lines, 25");
  EXPECT_EQ(name(m.w->controls().lblbet), "Bet per line, 1");
  EXPECT_TRUE(name(m.w->controls().lblgrand).startsWith("Grand jackpot, $"));
  // The value follows the meter.
  m.st().bank = 1250;
  // The name is read again after showplayer, so a meter's name is expected to follow its value and
  // not keep the text it had.
  m.w->showplayer();
  EXPECT_EQ(name(m.w->controls().Lblcredit), "Credit, $12.50");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(m.w->controls().btnspin)->text(QAccessible::Name), "SPIN");
}

// Six announcements are made, and after each the status object's name and its value are recorded.
// The two "No win" results differ only in the value, 5 and then 6.
TEST(ScreenReader, ResultsAreAnnouncedInOrderThroughTheStatusObject) {
  Machine m;
  StatusLine* status = m.w->access().status();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(status);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::StatusBar);
  ASSERT_NE(a->valueInterface(), nullptr);
  // After every announcement the status object's name is its text and its
  // value the count, so that a repeated text still changes the value.
  std::vector<std::pair<QString, int>> seen;
  auto look = [&] {
    seen.push_back({a->text(QAccessible::Name), a->valueInterface()->currentValue().toInt()});
    // Its text is the same words.
    ASSERT_NE(a->textInterface(), nullptr);
    EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), seen.back().first);
  };
  // No credit is in yet, so the press is refused and that refusal is the first announcement.
  m.w->spin().pressspin();  // no credit
  look();
  m.w->spin().insertcredit();
  // One line at 20 a line; the scripted 400 is then doubled by the red card to 800 at risk.
  m.bet(1, 20);
  m.script({1, 1, 10, 10, 1});  // 400 on line 1
  m.w->spin().pressspin();
  look();
  m.clock.advance(3000);
  m.w->gamble().gamblestart();
  m.rng.push(1);  // hearts
  m.w->gamble().betcolour(true);
  look();
  m.w->gamble().collect();
  look();
  m.clock.advance(60);
  // One coin on one line, and the same non-paying stops twice in a row, so the same words are
  // announced twice.
  m.bet(1, 1);
  m.script({3, 3, 3, 3, 3});
  m.w->spin().pressspin();
  look();
  m.clock.advance(60);
  m.script({3, 3, 3, 3, 3});
  m.w->spin().pressspin();
  look();
  const std::vector<std::pair<QString, int>> expected = {
      {"Not enough credit for this bet", 1},
      {"Win 400 coins on 1 line", 2},
      {"Card: hearts, red. You win: 800 coins at risk", 3},
      {"Took win: 800 coins", 4},
      {"No win", 5},
      {"No win", 6},
  };
  // Comparing the whole list of pairs checks both the order and the count.
  EXPECT_EQ(seen, expected);
  // said() must hold exactly these six, so no other announcement was made on the way.
  EXPECT_EQ(m.w->access().said().size(), expected.size());
}

// The free spin round is announced step by step: the win, the offer, the start with its count and
// multiplier, one line per free spin, the end, and the take. The jackpot time after it ends with
// its prize.
TEST(ScreenReader, FreeSpinsAndJackpotTimeAreAnnounced) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});  // three scatters
  m.w->spin().pressspin();
  m.rng.push({2, 3});  // 5 spins, multiplier 3; the free spins lose on the fallback stops
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().btnaccept->isVisible(); }, 20000));
  m.w->freespins().acceptspins();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().takewin->isVisible(); }, 60000));
  m.w->freespins().presstakewin();
  std::vector<QString> said = m.w->access().said();
  ASSERT_GE(said.size(), 10u);
  // Index 0 is the spin's own result and is not checked; index 1 onward are the free spin
  // announcements.
  EXPECT_EQ(said[1], "Free spins won");
  EXPECT_EQ(said[2], "The wheel offers 5 free spins: Accept or Reject");
  EXPECT_EQ(said[3], "Free spins begin: 5 spins, all wins times 3");
  EXPECT_TRUE(said[4].startsWith("Free spin 1 of 5: ")) << said[4].toStdString();
  // Five free spins take indices 4 to 8, one announcement each, so the end comes at 9.
  EXPECT_TRUE(said[8].startsWith("Free spin 5 of 5: ")) << said[8].toStdString();
  EXPECT_TRUE(said[9].startsWith("Free spins over: ")) << said[9].toStdString();
  EXPECT_TRUE(said.back().startsWith("Took win: ")) << said.back().toStdString();

  m.clock.advance(1000);
  m.rng.push(1);
  m.w->spin().pressspin();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.st().jackpottime == 0; }, 40000, 50));
  said = m.w->access().said();
  // The prize is the last announcement and the start of jackpot time the one just before it.
  EXPECT_EQ(said[said.size() - 2], "Jackpot time");
  EXPECT_TRUE(said.back().startsWith("Jackpot time prize: ")) << said.back().toStdString();
}

// Nine Tabs visit the seven buttons on the screen, then the window itself, and then come round to
// the first button again.
TEST(KeyboardPlay, TabFollowsTheScreenAndShowsARing) {
  Machine m;
  focuswindow(m);
  m.w->spin().insertcredit();
  const Controls& c = m.w->controls();
  std::vector<QWidget*> order;
  for (int i = 0; i < 9; ++i) {
    key(m, Qt::Key_Tab);
    order.push_back(QApplication::focusWidget());
  }
  const std::vector<QWidget*> expected = {c.btnoptions, c.btnopenmenu, c.coinsin,    c.payline,   c.btnbet,
                                          c.btnspin,    c.autoplayon,  m.w.get(), c.btnoptions};
  EXPECT_EQ(order, expected);
  // The ring: gold and black inside the focused button's edge. All round it,
  // across the ring, some pixel changes from the unfocused picture at 3:1 or
  // more.
  m.w->menu().openpaytable();  // its close button shows
  c.menupic->show();
  for (PictureBox* b : {c.coinsin, c.payline, c.btnbet, c.btnspin, c.autoplayon, c.btnoptions, c.btnopenmenu, c.about,
                        c.mnuviewpaytable, c.viewpaylines, c.xit, c.btnunloadpays}) {
    // Each button is grabbed once with the focus and once without, so the ring is the only
    // difference between the two images.
    b->setFocus(Qt::TabFocusReason);
    const QImage on = b->grab().toImage();
    b->clearFocus();
    const QImage off = b->grab().toImage();
    ASSERT_EQ(on.size(), off.size());
    // In the image's own pixels (two a point on a screen of ratio 2).
    const int unit = qRound(std::max(1, std::min(b->width(), b->height()) / 40) * on.devicePixelRatio());
    const int across = 6 * unit;  // the ring's width
    // Walks inward from an edge pixel for across + 1 pixels and keeps the highest contrast found
    // between the two images.
    auto best = [&](QPoint at, QPoint step) {
      double most = 0;
      for (int i = 0; i <= across; ++i, at += step) most = std::max(most, contrast(on.pixelColor(at), off.pixelColor(at)));
      return most;
    };
    int checked = 0;
    // Every third pixel along the top and bottom edges is sampled, leaving out the corners, 6
    // units at each end.
    for (int x = 6 * unit; x < on.width() - 6 * unit; x += 3) {
      EXPECT_GE(best({x, 0}, {0, 1}), 3.0) << b->accessibleName().toStdString() << " top at " << x;
      EXPECT_GE(best({x, on.height() - 1}, {0, -1}), 3.0) << b->accessibleName().toStdString() << " bottom at " << x;
      checked += 2;
    }
    for (int y = 6 * unit; y < on.height() - 6 * unit; y += 3) {
      EXPECT_GE(best({0, y}, {1, 0}), 3.0) << b->accessibleName().toStdString() << " left at " << y;
      EXPECT_GE(best({on.width() - 1, y}, {-1, 0}), 3.0) << b->accessibleName().toStdString() << " right at " << y;
      checked += 2;
    }
    // Each step adds two samples. This keeps a button so small that the corners swallow its edges
    // from passing with hardly any checks.
    EXPECT_GT(checked, 40);
  }
  // Both colours of the ring against any colour: one of them stands out.
  for (QColor art : {QColor(Qt::black), QColor(Qt::white), QColor(0x80, 0x80, 0x80), QColor(0xFF, 0xD2, 0x1F), QColor(0, 0, 0xC0)})
    EXPECT_GE(std::max(contrast(QColor(kFocusGold), art), contrast(Qt::black, art)), 3.8);
}

TEST(KeyboardPlay, AWholeGameByKeys) {
  Machine m;
  focuswindow(m);
  const Controls& c = m.w->controls();
  letter(m, 'I');
  EXPECT_EQ(m.st().bank, 5000);
  letter(m, 'L');  // 25 lines go round to 1
  EXPECT_EQ(m.st().lines, 1);
  letter(m, 'B');
  letter(m, 'B');
  letter(m, 'B');
  letter(m, 'B');
  letter(m, 'B');  // 20 a line
  EXPECT_EQ(m.st().betperline, 20);
  // Return presses the focused SPIN.
  c.btnspin->setFocus(Qt::TabFocusReason);
  m.script({1, 1, 10, 10, 1});  // 400
  key(m, Qt::Key_Return, "\r");
  EXPECT_EQ(m.spinsrun(), 1);
  m.clock.advance(3000);
  // Gamble: the panel takes the focus; red wins, Escape takes the win.
  letter(m, 'G');
  ASSERT_TRUE(m.w->gamble().open());
  EXPECT_EQ(QApplication::focusWidget(), c.betred);
  m.rng.push(3);  // diamonds
  letter(m, 'R');
  EXPECT_EQ(m.st().atrisk, 800);
  key(m, Qt::Key_Escape);
  EXPECT_FALSE(m.w->gamble().open());
  // 5000 inserted, less the 20-coin bet, plus the 800 taken from the gamble.
  EXPECT_EQ(m.st().bank, 5000 - 20 + 800);
  // The menu and its pages open and close by keys.
  m.clock.advance(60);
  letter(m, 'M');
  EXPECT_TRUE(c.menupic->isVisible());
  // The menu opens with the focus on About; one Tab reaches the pay table button.
  EXPECT_EQ(QApplication::focusWidget(), c.about);
  key(m, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c.mnuviewpaytable);
  key(m, Qt::Key_Return, "\r");
  EXPECT_TRUE(c.btnunloadpays->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), c.btnunloadpays);  // the page that is up has the focus
  key(m, Qt::Key_Escape);
  EXPECT_FALSE(c.btnunloadpays->isVisible());
  EXPECT_TRUE(c.menupic->isVisible());
  c.viewpaylines->setFocus(Qt::TabFocusReason);
  key(m, Qt::Key_Return, "\r");
  EXPECT_TRUE(c.Btnreturn2game->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), c.Btnreturn2game);
  key(m, Qt::Key_Escape);
  EXPECT_FALSE(c.Btnreturn2game->isVisible());
  letter(m, 'M');
  c.about->setFocus(Qt::TabFocusReason);
  key(m, Qt::Key_Return, "\r");
  auto* about = m.w->findChild<AboutZarn*>();
  ASSERT_NE(about, nullptr);
  about->close();
  // Runs any pending deleteLater before the main window is checked, so its state after the about
  // window has closed is what gets read.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(m.w->isEnabled());
  key(m, Qt::Key_Escape);
  EXPECT_FALSE(c.menupic->isVisible());
  // Autoplay on and off by its letter.
  m.clock.advance(60);
  letter(m, 'P');
  // The first P starts autoplay at 10 games; the second stops it.
  EXPECT_EQ(m.st().autoplay, 10);
  letter(m, 'P');
  EXPECT_EQ(m.st().autoplay, 0);
}

// After each letter key the machine is not ready to spin: a space press at once does nothing, and
// one after the next 60 ms tick spins. The menu that M opens is closed with Escape before Space is
// tried.
TEST(KeyboardPlay, ALetterKeyHoldsSpinningOffUntilTheNextTick) {
  Machine m;
  focuswindow(m);
  m.w->spin().insertcredit();
  for (char c : {'I', 'L', 'B', 'M'}) {
    key(m, Qt::Key_A + (c - 'A'), QString(QChar(c).toLower()));
    if (c == 'M') key(m, Qt::Key_Escape);
    EXPECT_FALSE(m.st().spinready) << c;
    const int before = m.spinsrun();
    // 32 is the space character's code.
    m.w->spin().spacekey(32);
    EXPECT_EQ(m.spinsrun(), before) << c;
    m.clock.advance(60);
    m.w->spin().spacekey(32);
    EXPECT_EQ(m.spinsrun(), before + 1) << c;
    m.clock.advance(3000);
  }
}

TEST(KeyboardPlay, TheAboutWindowListsTheKeys) {
  Machine m;
  m.w->menu().openabout();
  auto* about = m.w->findChild<AboutZarn*>();
  ASSERT_NE(about, nullptr);
  auto* keys = about->findChild<QLabel*>("keys");
  ASSERT_NE(keys, nullptr);
  for (const LetterKey& k : letterkeys())
    EXPECT_TRUE(keys->text().contains(QString("%1 %2").arg(QChar(k.letter), k.what))) << k.what;
  // The list fits its room above the separator.
  EXPECT_LE(keys->geometry().top() + keys->heightForWidth(keys->width()), about->greyline().top());
  about->close();
}

// ---- One press a key, however long it is held ----

TEST(HeldKeys, ARepeatIsFoldedInEveryFormX11SendsIt) {
  // One key event in a case: press or release, Qt's autorepeat flag, the window timestamp, and
  // whether a press should count as new.
  struct Step {
    bool press;
    bool autorepeat;
    quint64 time;
    bool counts;  // a press that is a new press
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"press, release, press again", {{true, false, 10, true}, {false, false, 90, false}, {true, false, 400, true}}},
      {"repeats Qt marks", {{true, false, 10, true}, {true, true, 40, false}, {true, true, 70, false}}},
      {"release and press of one moment",
       {{true, false, 10, true}, {false, false, 500, false}, {true, false, 500, false}, {false, false, 533, false},
        {true, false, 533, false}, {false, false, 900, false}, {true, false, 1200, true}}},
      {"a release Qt marks is no release", {{true, false, 10, true}, {false, true, 40, false}, {true, false, 41, false}}},
      {"no window time (synthetic keys)", {{true, false, 0, true}, {true, false, 0, false}, {false, false, 0, false}, {true, false, 0, true}}},
  };
  for (const auto& c : cases) {
    HeldKeys keys;
    int n = 0;
    for (const Step& s : c.steps) {
      ++n;
      // n numbers the steps from 1 for the failure message.
      if (s.press) EXPECT_EQ(keys.pressed(Qt::Key_Return, s.autorepeat, s.time), s.counts) << c.what << ", step " << n;
      else keys.released(Qt::Key_Return, s.autorepeat, s.time);
    }
  }
  // Keys are apart, and a window that lost the keyboard forgets them all.
  HeldKeys keys;
  EXPECT_TRUE(keys.pressed(Qt::Key_Return, false, 5));
  EXPECT_TRUE(keys.pressed(Qt::Key_I, false, 6));
  EXPECT_FALSE(keys.pressed(Qt::Key_Return, false, 7));
  keys.letgo();
  EXPECT_TRUE(keys.pressed(Qt::Key_Return, false, 8));
}

// Return is held on Insert credit for about five seconds of repeats, and the credit must rise only
// once.
TEST(KeyboardPlay, ReturnHeldOnInsertCreditInsertsOnce) {
  Machine m;
  focuswindow(m);
  const Controls& c = m.w->controls();
  c.coinsin->setFocus(Qt::TabFocusReason);
  auto send = [&](QEvent::Type type, bool autorepeat, quint64 time) {
    QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, "\r", autorepeat);
    e.setTimestamp(time);
    QApplication::sendEvent(QApplication::focusWidget(), &e);
  };
  // Five seconds held, at X11's 30 repeats a second in both its forms.
  send(QEvent::KeyPress, false, 1000);
  // Each round is a release and a press at the same time, then a press flagged autorepeat 1 ms
  // later, every 33 ms from 1500 to 5999: 137 rounds in all.
  for (quint64 t = 1500; t < 6000; t += 33) {
    send(QEvent::KeyRelease, false, t);
    send(QEvent::KeyPress, false, t);
    send(QEvent::KeyPress, true, t + 1);
  }
  send(QEvent::KeyRelease, false, 6100);
  // Only the first press inserted: 5000 coins in the bank and 5000 invested.
  EXPECT_EQ(m.st().bank, 5000);
  EXPECT_EQ(m.st().amountinvested, 5000);
  // Let go, a new press inserts again.
  send(QEvent::KeyPress, false, 6400);
  send(QEvent::KeyRelease, false, 6500);
  // The release at 6100 ended the hold, so the press at 6400 inserts a second 5000.
  EXPECT_EQ(m.st().bank, 10000);
}

// A reminder set to 1 minute shows after 61 s of clock time, with the focus on its CONTINUE
// button.
TEST(KeyboardPlay, SpaceNeverAnswersTheSessionReminder) {
  Machine m;
  focuswindow(m);
  m.w->playertext().limits.reminder = 1;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.clock.advance(61000);
  ASSERT_TRUE(m.w->reminder().showing());
  // It has the focus on CONTINUE, where a player presses Space to spin.
  EXPECT_EQ(QApplication::focusWidget(), m.w->reminder().continuebutton());
  key(m, Qt::Key_Space, " ");
  // Space neither answers the reminder nor spins, and the credit stays untouched.
  EXPECT_TRUE(m.w->reminder().showing());
  EXPECT_EQ(m.spinsrun(), 0);
  EXPECT_EQ(m.st().bank, 5000);
  // Return on its button answers it; then Space spins.
  key(m, Qt::Key_Return, "\r");
  EXPECT_FALSE(m.w->reminder().showing());
  m.clock.advance(60);
  key(m, Qt::Key_Space, " ");
  EXPECT_EQ(m.spinsrun(), 1);
}

// Each winning card doubles the amount at risk: 400, then 800, 1600 and 3200.
TEST(KeyboardPlay, TheFocusStaysInTheGambleAfterEachCard) {
  Machine m;
  focuswindow(m);
  const Controls& c = m.w->controls();
  letter(m, 'I');
  m.bet(1, 20);
  m.script({1, 1, 10, 10, 1});  // 400
  m.w->spin().pressspin();
  m.clock.advance(3000);
  letter(m, 'G');
  ASSERT_TRUE(m.w->gamble().open());
  ASSERT_EQ(QApplication::focusWidget(), c.betred);
  // Two cards won: after each the focus is on the bet that was pressed, and
  // Return bets again from there.
  m.rng.push(3);  // diamonds: red
  key(m, Qt::Key_Return, "\r");
  EXPECT_EQ(m.st().atrisk, 800);
  EXPECT_EQ(QApplication::focusWidget(), c.betred);
  m.rng.push(1);  // hearts: red
  key(m, Qt::Key_Return, "\r");
  EXPECT_EQ(m.st().atrisk, 1600);
  // After the second card the focus is only required to be somewhere in the gamble panel, not on a
  // given bet.
  EXPECT_TRUE(c.pandouble->isAncestorOf(QApplication::focusWidget()));
  c.betblack->setFocus(Qt::TabFocusReason);
  m.rng.push(2);  // clubs: black
  key(m, Qt::Key_Return, "\r");
  EXPECT_EQ(m.st().atrisk, 3200);
  EXPECT_EQ(QApplication::focusWidget(), c.betblack);
}

TEST(KeyboardPlay, TheFreeSpinOfferTakesTheFocusAndHasKeys) {
  // Each pass builds a new Machine, so accepting and rejecting start from the same state.
  for (const bool accept : {true, false}) {
    Machine m;
    focuswindow(m);
    const Controls& c = m.w->controls();
    m.w->spin().insertcredit();
    m.bet(25, 1);
    m.script({10, 7, 4, 1, 1});  // three scatters
    m.w->spin().pressspin();  // by the mouse
    m.rng.push({2, 3});
    ASSERT_TRUE(m.clock.advanceUntil([&] { return c.btnaccept->isVisible(); }, 20000));
    EXPECT_EQ(QApplication::focusWidget(), c.btnaccept) << accept;
    if (accept) {
      letter(m, 'A');
      EXPECT_EQ(m.st().freespinsawarded, 5);
      EXPECT_FALSE(c.btnaccept->isVisible());
    } else {
      // A value is queued before the rejection for the wheel's next turn.
      m.rng.push(1);
      letter(m, 'N');
      EXPECT_FALSE(c.btnaccept->isVisible());  // the wheel turns again
      EXPECT_EQ(m.st().freespinsawarded, 0);
    }
  }
}

namespace {

// Every object of the tree under an interface, depth first, with its depth.
void walk(QAccessibleInterface* a, int depth, const std::function<void(QAccessibleInterface*, int)>& visit) {
  // Null interfaces are skipped. The depth cap of 30 ends the walk in a tree that loops back or
  // runs very deep.
  if (!a || depth > 30) return;
  visit(a, depth);
  for (int i = 0; i < a->childCount(); ++i) walk(a->child(i), depth + 1, visit);
}

// The objects of the tree a reader sees (those showing) that have no name,
// by the class and the picture of the widget behind them.
std::vector<std::string> unnamedshowing(QWidget* top) {
  std::vector<std::string> out;
  walk(QAccessible::queryAccessibleInterface(top), 0, [&](QAccessibleInterface* a, int) {
    // Only objects that are showing and have no name are listed.
    if (a->state().invisible || !a->text(QAccessible::Name).isEmpty()) return;
    auto* b = dynamic_cast<PictureBox*>(a->object());
    auto* w = qobject_cast<QWidget*>(a->object());
    QAccessibleInterface* p = a->parent();
    // The entry reads as the class, picture, parent's name and geometry, so a failure tells which
    // widget it is; "-" stands for an interface with no object.
    out.push_back(std::string(a->object() ? a->object()->metaObject()->className() : "-") + " " +
                  (b ? b->picture().toStdString() : std::string()) + " in '" +
                  (p ? p->text(QAccessible::Name).toStdString() : std::string()) + "' at " +
                  (w ? std::to_string(w->x()) + "," + std::to_string(w->y()) + " " + std::to_string(w->width()) + "x" +
                           std::to_string(w->height())
                     : std::string()));
  });
  return out;
}

// True when any interface in the whole tree under top wraps o.
bool intree(QWidget* top, QObject* o) {
  bool found = false;
  walk(QAccessible::queryAccessibleInterface(top), 0, [&](QAccessibleInterface* a, int) { found |= a->object() == o; });
  return found;
}

// Counts the widgets' show events while it lives. Each is also an event to
// the accessibility bridge, which sends it on only when it can make an
// interface of it (reaches()).
struct Shows : QObject {
  std::map<QObject*, int> shows;
  // The filter is application-wide for as long as this object lives, so only show events during
  // its lifetime are counted.
  Shows() { qApp->installEventFilter(this); }
  ~Shows() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) ++shows[o];
    // Returning false lets every event go on to its widget unchanged.
    return false;
  }
  // A widget never shown counts 0.
  int of(QObject* o) const { return shows.count(o) ? shows.at(o) : 0; }
  static bool reaches(QObject* o) {
    // A show event for o is built here and checked for whether an interface can be made for o.
    QAccessibleEvent shown(o, QAccessible::ObjectShow);
    return shown.accessibleInterface() != nullptr;
  }
};

}  // namespace

// The tree is checked at rest, with a win flashing, in the gamble, on the pay table, on the
// paylines view and in jackpot time. The hidden spin trigger and the 26 payline markers must not
// be in it at all.
TEST(ScreenReader, NoShowingObjectIsUnnamedInAnyMode) {
  Machine m;
  m.w->show();
  const auto& c = m.w->controls();
  const auto check = [&](const char* when) {
    const std::vector<std::string> unnamed = unnamedshowing(m.w.get());
    EXPECT_TRUE(unnamed.empty()) << when << ": " << ::testing::PrintToString(unnamed);
  };
  check("at rest");
  EXPECT_FALSE(intree(m.w.get(), c.btnstartall));  // the hidden spin trigger
  for (int i = 1; i <= 26; ++i) EXPECT_FALSE(intree(m.w.get(), c.lin[i])) << i;  // the payline markers
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({1, 1, 10, 10, 1});  // a line win, its line flashing
  m.w->spin().pressspin();
  m.clock.advance(500);
  check("showing a win");
  m.clock.advance(3000);
  m.w->gamble().gamblestart();
  check("in the gamble");
  m.w->gamble().collect();
  m.clock.advance(100);
  m.w->menu().openpaytable();
  check("on the pay table");
  m.w->menu().closepaytable();
  m.w->menu().showmenu(false);
  m.w->menu().openpaylines();
  check("on the paylines view");
  m.w->menu().closepaylines();
  m.clock.advance(100);
  m.rng.push({1, 5, 8});  // jackpot time
  m.w->spin().pressspin();
  // Waits until the timer named tmrshowjackpot runs, so the check falls inside jackpot time.
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 20000, 10));
  check("in jackpot time");
}

TEST(ScreenReader, EachAnnouncementShowsANotificationWithItsWords) {
  Machine m;
  m.w->show();
  Shows events;
  Accessibility& a = m.w->access();
  EXPECT_EQ(a.notice(), nullptr);
  std::vector<Notice*> shown;
  QString before;
  // More than the notifications there are: each goes round again.
  for (const char* words : {"Win 400 coins on 1 line", "No win", "No win", "Free spins won", "Jackpot time", "No win"}) {
    // Each announcement must give a Notification that carries the words, is visible and gets
    // exactly one show event. The counts are cleared after each round so the next is counted
    // alone.
    a.announce(words);
    Notice* n = a.notice();
    ASSERT_NE(n, nullptr);
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(n);
    EXPECT_EQ(i->role(), QAccessible::Notification);
    EXPECT_EQ(i->text(QAccessible::Name), words);
    EXPECT_TRUE(n->isVisible());
    // The one before has gone and keeps its words for a reader that asks late.
    if (!shown.empty() && shown.back() != n) {
      // When the notification changes, the one before must be hidden but still carry its own
      // words.
      EXPECT_FALSE(shown.back()->isVisible());
      EXPECT_EQ(QAccessible::queryAccessibleInterface(shown.back())->text(QAccessible::Name), before);
    }
    EXPECT_EQ(events.of(n), 1) << words;
    EXPECT_TRUE(Shows::reaches(n));
    events.shows.clear();
    shown.push_back(n);
    before = words;
  }
  // A notification follows a notification: the same words twice are two.
  EXPECT_NE(shown[1], shown[2]);
  EXPECT_EQ(unnamedshowing(m.w.get()), std::vector<std::string>{});
}

// Once jackpot time runs, the three stars show and hide again and again, which raises more than 10
// show events between them. None of those events can reach the reader, while the credit label's
// can.
TEST(ScreenReader, TheStarsOfJackpotTimeRaiseNoEvents) {
  Machine m;
  m.w->show();
  m.w->spin().insertcredit();
  m.bet(25, 1);
  Shows events;
  m.rng.push({1, 5, 8});
  m.w->spin().pressspin();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 20000, 10));
  m.clock.advance(3000);
  const auto& c = m.w->controls();
  // The stars show and hide at every frame; none of it reaches a reader.
  int shows = 0;
  for (QObject* star : {c.jackpotball11, c.jackpotball21, c.jackpotball31}) {
    shows += events.of(star);
    EXPECT_FALSE(Shows::reaches(star));
  }
  EXPECT_GT(shows, 10);
  // What a reader hears of it: the prize, once.
  EXPECT_EQ(std::count_if(m.w->access().said().begin(), m.w->access().said().end(),
                          [](const QString& s) { return s.startsWith("Jackpot time prize: "); }),
            1);
  EXPECT_TRUE(Shows::reaches(c.Lblcredit));
}

TEST(ScreenReader, ChangesMadeByKeysAreAnnounced) {
  Machine m;
  focuswindow(m);
  m.w->spin().insertcredit();
  m.bet(25, 1);
  struct Case {
    char letter;
    const char* said;
  };
  // L goes round 25 -> 1 -> 5; B 1 -> 2 -> 3; P on and off.
  const Case cases[] = {
      {'L', "1 line, total bet $0.01"},
      {'L', "5 lines, total bet $0.05"},
      {'B', "Bet 2 coins a line, total bet $0.10"},
      {'B', "Bet 3 coins a line, total bet $0.15"},
  };
  for (const Case& k : cases) {
    letter(m, k.letter);
    EXPECT_EQ(m.w->access().said().back(), k.said) << k.letter;
  }
  m.settings.write("marivelslot", "notice", "autoplay", "-1");
  // Forty queued non-paying stops give autoplay spins to run.
  for (int k = 0; k < 40; ++k) m.script({10, 6, 1, 1, 1});  // presses that pay nothing
  letter(m, 'P');
  std::vector<QString> said = m.w->access().said();
  // "Autoplay on" is looked for anywhere in the list, not at the end, because the spins that
  // follow are announced after it.
  EXPECT_NE(std::find(said.begin(), said.end(), "Autoplay on"), said.end());
  m.clock.advance(1000);
  letter(m, 'P');
  said = m.w->access().said();
  EXPECT_EQ(said.back(), "Autoplay off");
}

TEST(ScreenReader, AStopByALimitIsAnnouncedWithItsReason) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.settings.write("marivelslot", "notice", "autoplay", "-1");
  // Only a loss limit of 100 is set. At 25 lines x 1 coin each losing spin costs 25, so the fall
  // reaches 100 after four spins.
  m.w->playertext().limits = PlayLimits{0, false, 0, 100, 0, 0};
  for (int k = 0; k < 40; ++k) m.script({10, 6, 1, 1, 1});  // presses that pay nothing
  m.w->spin().autoplayswitch();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.st().autoplay == 0; }, 600000, 50));
  const std::vector<QString> said = m.w->access().said();
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said.front(), "Autoplay on");
  EXPECT_EQ(said[said.size() - 2], "Autoplay off");
  // "Autoplay off" comes first and the reason for the stop last.
  EXPECT_EQ(said.back(), "Autoplay stopped: loss limit 100");
}

TEST(ScreenReader, MoneyIsReadWithItsCents) {
  const std::pair<const char*, const char*> cases[] = {
      {"$ 20.6", "$20.60"},       {"$0.1", "$0.10"},          {"$ 50", "$50.00"},
      {"$ 12.34", "$12.34"},      {"$ -5", "$-5.00"},         {"bet $ 0.25  win $ 3", "bet $0.25  win $3.00"},
      {"Credit $ 1 -> $ 1.5", "Credit $1.00 -> $1.50"},      {"no money here 12.5", "no money here 12.5"},
  };
  // spokenmoneyin drops the blank after "$" and gives every amount two decimals. Text with no "$"
  // is left as it is, even when it holds a number.
  for (const auto& [shown, read] : cases) EXPECT_EQ(spokenmoneyin(shown), read) << shown;
  EXPECT_EQ(spokenmoney(2060), "$20.60");
  EXPECT_EQ(spokenmoney(10), "$0.10");
  EXPECT_EQ(spokenmoney(5000), "$50.00");
  // spokenmoney takes cents: 2060 reads $20.60. A negative amount puts its sign before the "$",
  // while spokenmoneyin keeps "$-5.00" as written.
  EXPECT_EQ(spokenmoney(-7), "-$0.07");
}

TEST(ScreenReader, ThePayTableIsReadRowByRow) {
  const QStringList rows = paytablerows();
  ASSERT_EQ(rows.size(), Controls::kPayRows);
  EXPECT_EQ(rows[0], "Ship: 5 pay 1500, 4 pay 600, 3 pay 300 times the line bet");
  EXPECT_EQ(rows[6], "Balloon: 5 pay 100, 4 pay 20, 3 pay 10, 2 pay 2 times the line bet");
  EXPECT_EQ(rows[9], "Jack: 5 pay 100, 4 pay 20, 3 pay 5 times the line bet");
  EXPECT_TRUE(rows[10].startsWith("Sunset, the scatter: anywhere in view, 5 pay 20, 4 pay 10, 3 pay 5, 2 pay 1 times the total bet"));
  EXPECT_TRUE(rows[11].startsWith("Island, the wild: on reels 2, 3 and 4 only"));

  Machine m;
  m.w->show();
  focuswindow(m);
  const auto& c = m.w->controls();
  EXPECT_FALSE(c.paytable->isVisible());
  // M opens the menu on About; Tab reaches the pay table button and Return opens it.
  letter(m, 'M');
  key(m, Qt::Key_Tab);
  key(m, Qt::Key_Return);
  ASSERT_TRUE(m.w->menu().menushown() || c.btnunloadpays->isVisible());
  ASSERT_TRUE(c.paytable->isVisible());
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(c.paytable);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), "Pay table");
  // Each row is a list item whose name is the same text as the matching entry of paytablerows.
  ASSERT_EQ(list->childCount(), Controls::kPayRows);
  for (int i = 0; i < list->childCount(); ++i) {
    EXPECT_EQ(list->child(i)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(i)->text(QAccessible::Name), rows[i]);
  }
  // Tab from Close goes down the rows.
  EXPECT_EQ(QApplication::focusWidget(), c.btnunloadpays);
  key(m, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c.payrows[0]);
  key(m, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c.payrows[1]);
  key(m, Qt::Key_Escape);
  EXPECT_FALSE(c.paytable->isVisible());
}

// An offer still open when the window shuts down is shown again by a new window built on the same
// clock, random source, sound, messages and settings. Its words are announced exactly once, and
// its notification is showing.
TEST(ScreenReader, AnOfferLeftOpenIsAnnouncedAgainAfterARestart) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 1);
  m.script({10, 7, 4, 1, 1});  // three scatters
  m.w->spin().pressspin();
  m.rng.push({3, 3});  // 10 spins
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->freespins().view().offer; }, 30000, 10));
  ASSERT_EQ(m.w->access().said().back(), "The wheel offers 10 free spins: Accept or Reject");
  // shutdown runs before the window is destroyed; the new window must find the offer through the
  // shared settings.
  m.w->shutdown();
  m.w.reset();

  auto next = std::make_unique<Zarn>(Services{m.clock, m.rng, m.sound, m.sound, m.messages, m.settings});
  next->show();
  next->startup();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return next->freespins().view().offer; }, 30000, 10));
  const std::vector<QString>& said = next->access().said();
  EXPECT_EQ(std::count(said.begin(), said.end(), "The wheel offers 10 free spins: Accept or Reject"), 1);
  ASSERT_NE(next->access().notice(), nullptr);
  EXPECT_TRUE(next->access().notice()->isVisible());
}
