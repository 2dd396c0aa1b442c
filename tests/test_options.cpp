// The options window: slots, names, statistics, preferences and closing.
#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QPushButton>

#include "playlimitsoptions.h"
#include "window_fixture.h"
#include "zarnoptions.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {
// Returns the options window the menu opened as a child of the machine window. If the menu refused
// to open it, the result is null and a failure is recorded, so callers assert on the result before
// using it.
ZarnOptions* openoptions(Machine& m) {
  // Windows closed earlier are deleted once events run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  m.w->menu().openoptions();
  // findChild stops at the first match, so an earlier options window still alive would be found
  // instead of the new one; that is why the deferred deletions are flushed first.
  auto* o = m.w->findChild<ZarnOptions*>();
  EXPECT_NE(o, nullptr);
  return o;
}
// Fills the name box and calls entername directly, as pressing Enter would; an accepted name
// empties the box again.
void type(ZarnOptions* o, const QString& text) {
  o->player1->setText(text);
  o->entername();
}
}  // namespace

// Opening disables the machine window and closing enables it again. Slot 1 starts checked, empty
// slots read "Vacant", and a saved name is shown in capitals on its slot button.
TEST(Options, OpeningListsSlotsAndSavesFirst) {
  Machine m;
  saveplayer(m.settings, 3, MachineState{}, PlayerText{"", "carol"});
  ZarnOptions* o = openoptions(m);
  ASSERT_TRUE(o);
  EXPECT_FALSE(m.w->isEnabled());
  EXPECT_EQ(o->machine[1]->text(), "Vacant");
  EXPECT_EQ(o->machine[3]->text(), "CAROL");
  EXPECT_TRUE(o->machine[1]->isChecked());
  // Right after opening, slot 1's stored record reads back an empty name and a bank of 0, which is
  // what the test's name expects from saving first.
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "currentplayer"), "");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "bank"), "0");
  // The labels are compared with their trailing padding. With no games played, the count is blank
  // and only spaces follow the caption.
  EXPECT_EQ(o->lblgames->text(), "Games Played      ");
  EXPECT_EQ(o->lblcurrentplayer->text(), "Current Player    ");
  o->close();
  EXPECT_TRUE(m.w->isEnabled());
}

TEST(Options, NamesAreCheckedAndSavedAtOnce) {
  Machine m;
  ZarnOptions* o = openoptions(m);
  // An empty entry is rejected with one "Nothing Entered" message.
  type(o, "");
  ASSERT_EQ(m.messages.shown.size(), 1u);
  EXPECT_EQ(m.messages.shown[0].text, "Nothing Entered");
  // "Thirteen char" is 13 characters, one over the limit of 12, so the current player stays empty.
  type(o, "Thirteen char");
  EXPECT_EQ(m.messages.shown.back().text, "Name Too Long");
  EXPECT_EQ(m.w->playertext().currentplayer, "");
  // Exactly 12 characters is accepted. The name is stored as typed, but the slot button, the label
  // and the machine window's title show it in capitals.
  type(o, "Twelve chars");
  EXPECT_EQ(m.w->playertext().currentplayer, "Twelve chars");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "currentplayer"), "Twelve chars");
  EXPECT_EQ(o->machine[1]->text(), "TWELVE CHARS");
  EXPECT_EQ(o->lblcurrentplayer->text(), "Current Player  TWELVE CHARS");
  EXPECT_EQ(m.w->windowTitle(), "Current Player       TWELVE CHARS");
  EXPECT_TRUE(o->player1->text().isEmpty());
  // A lone space is not empty, so it is accepted and the slot button shows the space.
  type(o, " ");
  EXPECT_EQ(o->machine[1]->text(), " ");
  o->close();
}

// Before switching, slot 1 gets a credit, reel speed 8 and the win counter on. Choosing vacant
// slot 4 must leave none of that behind: bank 0, payout 5, speed 1 and win counter off, each with
// its matching button checked.
TEST(Options, ChoosingAVacantSlot) {
  Machine m;
  m.w->spin().insertcredit();
  m.st().reelspeed = 8;
  m.st().winroll = 1;
  ZarnOptions* o = openoptions(m);
  o->machine[4]->click();
  EXPECT_EQ(m.w->slot(), 4);
  EXPECT_EQ(m.st().bank, 0);
  EXPECT_EQ(m.w->controls().panelbank->text(), "0");
  EXPECT_EQ(m.st().machinepay, 5);
  EXPECT_TRUE(o->amtpayoutbtn[0]->isChecked());
  EXPECT_EQ(m.st().reelspeed, 1);
  EXPECT_TRUE(o->setspeedbtn[0]->isChecked());
  EXPECT_EQ(m.st().winroll, 0);
  EXPECT_EQ(o->wincounterbtn[2]->text(), " OFF");
  // The padding here differs from the text shown on opening, because choosing a slot formats the
  // labels its own way.
  EXPECT_EQ(o->lblgames->text(), "Games Played          ");
  EXPECT_EQ(o->machine[4]->text(), "Vacant");
  o->close();
}

TEST(Options, StatisticsOfASlotWithGames) {
  Machine m;
  MachineState s;
  s.games = 10;
  s.wager = 100;
  s.total = 29;
  s.bank = 5000;
  s.amountinvested = 6000;
  s.jackpotbank = 200;
  s.howmanyspins = 2;
  s.grandwon = 1;
  s.machinepay = 4;
  // The same state is saved to slot 2, made the live state and named, so that on opening the
  // stored and current values agree.
  saveplayer(m.settings, 2, s, PlayerText{"", "dan"});
  m.w->slot() = 2;
  MachineState& st = m.st();
  st = s;
  m.w->playertext().currentplayer = "dan";
  ZarnOptions* o = openoptions(m);
  // The opening's own texts.
  EXPECT_EQ(o->lblreturned->text(), "Returned To Player     % 28");
  // These expected figures come from the state set above: 10 games, 2 free spins, 1 grand jackpot,
  // and bank and invested amounts giving the loss shown.
  EXPECT_EQ(o->lblwinlose->text(), "Winning/Losing -1200");
  EXPECT_EQ(o->lblgames->text(), "Games Played            10");
  EXPECT_EQ(o->lblfreespins->text(), "Freespins Won            2");
  EXPECT_EQ(o->lblgrandwon->text(), "Grand Jackpots Won     1");
  EXPECT_EQ(o->lblcurrentplayer->text(), "Current Player    DAN");
  // Payout 4 has no button.
  EXPECT_FALSE(o->amtpayoutbtn[0]->isChecked() || o->amtpayoutbtn[1]->isChecked() || o->amtpayoutbtn[2]->isChecked());
  // Chosen again: the slot-choice texts.
  o->chooseslot(2);
  // Choosing the slot again uses different padding, and its grand jackpot line comes out blank
  // even though grandwon is 1.
  EXPECT_EQ(o->lblcurrentplayer->text(), "Current Player   DAN");
  EXPECT_EQ(o->lblfreespins->text(), "Freespins Won     2");
  EXPECT_EQ(o->lblgrandwon->text(), "Grand Jackpots Won     ");
  o->close();
}

TEST(Options, PreferencesAndAChangeLostToAnotherSlot) {
  Machine m;
  saveplayer(m.settings, 2, [] { MachineState s; s.machinepay = 2; return s; }(), PlayerText{"", "eve"});
  ZarnOptions* o = openoptions(m);
  // Speed buttons 0, 2 and 3 store reel speeds 1, 4 and 8 (see the other tests). The label shows
  // the button's number counted from 1, so button 2 reads "3".
  o->setspeedbtn[2]->click();
  EXPECT_EQ(m.st().reelspeed, 4);
  EXPECT_EQ(o->speedlab->text(), "Current Speed =   3");
  // Sound button 2 turns the sound off (soundonoff 0), and win counter button 1 turns winroll on
  // and shows " ON".
  o->soundsbtn[2]->click();
  EXPECT_EQ(m.st().soundonoff, 0);
  o->wincounterbtn[1]->click();
  EXPECT_EQ(m.st().winroll, 1);
  EXPECT_EQ(o->wincounterbtn[1]->text(), " ON");
  // Payout buttons 0, 1 and 2 store 5, 3 and 2.
  o->amtpayoutbtn[1]->click();
  EXPECT_EQ(m.st().machinepay, 3);
  // Switching to eve's slot loads her stored payout of 2. The payout of 3 chosen before the switch
  // reaches neither the live state nor slot 2's record.
  o->machine[2]->click();
  o->btnokplayer->click();
  EXPECT_EQ(m.st().machinepay, 2);
  EXPECT_EQ(m.settings.read("marivelslot", "player2", "machinepay"), "2");
  EXPECT_TRUE(m.w->isEnabled());
}

TEST(Options, DeleteKeepsTheNameAndBlanksTheCredit) {
  Machine m;
  m.w->spin().insertcredit();
  m.w->playertext().currentplayer = "fay";
  m.st().games = 5;
  m.st().soundonoff = 0;
  ZarnOptions* o = openoptions(m);
  // The confirmation is answered "yes" before the click, because the message box takes its answer
  // from this queue.
  m.messages.answers.push_back(Answer::yes);
  o->Btndeletedetails->click();
  EXPECT_EQ(m.messages.shown.back().text, "Are you sure you want to Delete Current Player's Details ?");
  EXPECT_EQ(m.messages.shown.back().icon, Icon::critical);
  // Only the credit and the statistics are blanked. The name stays in memory and in the record,
  // and the sound preference is kept.
  EXPECT_EQ(m.st().bank, 0);
  EXPECT_EQ(m.st().games, 0);
  EXPECT_EQ(m.w->playertext().currentplayer, "fay");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "currentplayer"), "fay");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "bank"), "0");
  EXPECT_EQ(m.st().soundonoff, 0);
  // The bank panel is emptied rather than set to 0, and the machine window is enabled again
  // afterwards.
  EXPECT_TRUE(m.w->controls().panelbank->text().isEmpty());
  EXPECT_TRUE(m.w->isEnabled());
}

TEST(Options, ScreenSizeButtons) {
  Machine m;
  ZarnOptions* o = openoptions(m);
  const QSize screen = m.w->screensize();
  o->cmdlargescreen->click();
  EXPECT_EQ(m.w->playertext().sizescreen, "800");
  // The outcome depends on the real screen: at exactly 800 x 600 a message says so and full screen
  // is not entered; otherwise the machine goes full screen.
  if (screen == QSize(800, 600)) {
    EXPECT_EQ(m.messages.shown.back().text, "Already 800 X 600 resolution !!\r");
    EXPECT_FALSE(m.w->fullscreen());
  } else {
    EXPECT_TRUE(m.w->fullscreen());
  }
  EXPECT_TRUE(m.w->isEnabled());
  // The first window has closed, since the machine is enabled again, so a fresh one is opened;
  // openoptions flushes the old window's deletion so findChild returns the new one.
  o = openoptions(m);
  // The original-size button leaves full screen and stores "600" both in memory and in slot 1's
  // record.
  o->cmdorigonal->click();
  EXPECT_EQ(m.w->playertext().sizescreen, "600");
  EXPECT_FALSE(m.w->fullscreen());
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "sizescreen"), "600");
}

TEST(Options, OptionsButtonGuards) {
  Machine m;
  // Running autoplay, a free-spin mode of -1 and an open gamble each stop the menu from creating
  // the window at all.
  m.st().autoplay = 10;
  m.w->menu().openoptions();
  EXPECT_EQ(m.w->findChild<ZarnOptions*>(), nullptr);
  m.st().autoplay = 0;
  m.st().freespinmode = -1;
  m.w->menu().openoptions();
  EXPECT_EQ(m.w->findChild<ZarnOptions*>(), nullptr);
  m.st().freespinmode = 0;
  // An open gamble, reached by play.
  m.w->spin().insertcredit();
  m.bet(1, 20);
  m.script({1, 1, 10, 10, 1});  // 400
  m.w->spin().pressspin();
  // The 3000 ms lets the reels stop and the win settle before the gamble is started.
  m.clock.advance(3000);
  m.w->gamble().gamblestart();
  ASSERT_TRUE(m.w->gamble().open());
  m.w->menu().openoptions();
  EXPECT_EQ(m.w->findChild<ZarnOptions*>(), nullptr);
  // The machine window was never disabled, because no options window was opened.
  EXPECT_TRUE(m.w->isEnabled());
}

TEST(Options, EveryWayOfClosingRunsTheCloseSequence) {
  const struct {
    const char* way;
    std::function<void(ZarnOptions*)> close;
  } ways[] = {
      {"O.K.", [](ZarnOptions* o) { o->btnokplayer->click(); }},
      {"Escape",
       [](ZarnOptions* o) {
         // A real Escape key press sent to the window, not a call to a close method.
         QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(o, &e);
       }},
      {"close box", [](ZarnOptions* o) { o->close(); }},
      {"window system", [](ZarnOptions* o) {
         // A bare close event, as the window system would send.
         QCloseEvent e;
         QCoreApplication::sendEvent(o, &e);
       }}};
  for (const auto& w : ways) {
    // Each way gets a fresh machine, so the results of one way cannot carry over into the next.
    Machine m;
    m.w->spin().insertcredit();
    ZarnOptions* o = openoptions(m);
    ASSERT_TRUE(o);
    // Speed button 3 stores 8. Reading "8" back after closing shows that every way of closing
    // writes the record.
    o->setspeedbtn[3]->click();
    w.close(o);
    EXPECT_FALSE(o->isVisible()) << w.way;
    EXPECT_TRUE(m.w->isEnabled()) << w.way;
    EXPECT_FALSE(m.w->controls().doublebutton->isEnabled()) << w.way;
    EXPECT_EQ(m.settings.read("marivelslot", "player1", "reelspeed"), "8") << w.way;
    // The machine is playable again and saves its record itself again.
    m.w->spin().insertcredit();
    EXPECT_EQ(m.st().bank, 10000) << w.way;
    m.clock.advance(250);
    EXPECT_EQ(m.settings.read("marivelslot", "player1", "bank"), "10000") << w.way;
  }
}

TEST(Options, APreferenceThenAnotherSlotChangesNeitherSlot) {
  Machine m;
  m.st().machinepay = 5;
  saveplayer(m.settings, 2, [] { MachineState s; s.machinepay = 2; s.reelspeed = 4; return s; }(), PlayerText{"", "eve"});
  ZarnOptions* o = openoptions(m);
  o->amtpayoutbtn[1]->click();
  o->setspeedbtn[4]->click();
  m.clock.advance(450);  // the machine's own saving waits while the window is open
  // Clicking a preference does not write the record by itself.
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "machinepay"), "5");
  o->machine[2]->click();
  m.clock.advance(450);
  o->btnokplayer->click();
  m.clock.advance(450);
  // Neither the payout nor the speed picked before switching reaches slot 1's record. Slot 2 keeps
  // its stored 2 and 4.
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "machinepay"), "5");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "reelspeed"), "1");
  EXPECT_EQ(m.settings.read("marivelslot", "player2", "machinepay"), "2");
  EXPECT_EQ(m.settings.read("marivelslot", "player2", "reelspeed"), "4");
  EXPECT_EQ(m.st().machinepay, 2);
}

TEST(Options, AVacantSlotOnlyLookedAtWritesNothing) {
  // Counts the stored entries whose section, the second part of the key, belongs to the given
  // slot.
  const auto stored = [](Machine& m, int slot) {
    int n = 0;
    for (const auto& [k, v] : m.settings.values) n += std::get<1>(k) == slotsection(slot);
    return n;
  };
  {
    Machine m;
    ZarnOptions* o = openoptions(m);
    // Looking at slots 4 and 5 and then escaping writes nothing for either slot, but the machine
    // stays on slot 5.
    o->machine[4]->click();
    o->machine[5]->click();
    m.clock.advance(450);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(o, &esc);
    m.clock.advance(450);
    EXPECT_EQ(stored(m, 4), 0);
    EXPECT_EQ(stored(m, 5), 0);
    EXPECT_EQ(m.w->slot(), 5);
    // Played on, the slot is kept.
    m.w->spin().insertcredit();
    // After one credit and 250 ms of the machine's own saving, the vacant slot is written with a
    // bank of 5000.
    m.clock.advance(250);
    EXPECT_EQ(m.settings.read("marivelslot", "player5", "bank"), "5000");
  }
  {
    // A preference picked there is kept (the slot stays vacant, without a name).
    Machine m;
    ZarnOptions* o = openoptions(m);
    o->machine[4]->click();
    // Payout button 2 is 2. Picking it on a vacant slot is enough for closing to write that slot,
    // with an empty name.
    o->amtpayoutbtn[2]->click();
    o->close();
    EXPECT_EQ(m.settings.read("marivelslot", "player4", "machinepay"), "2");
    EXPECT_EQ(m.settings.read("marivelslot", "player4", "currentplayer"), "");
  }
}

TEST(Options, NameLengthCountsCharacters) {
  // The limit counts characters as seen, not UTF-16 units. The accented letter takes two units and
  // the character outside the basic plane is a surrogate pair, so 12 of either (24 units) passes,
  // while 13 of either kind is refused.
  const struct { QString name; bool accepted; } names[] = {
      {QString("e\u0301").repeated(12), true},                  // 12 letters with a combining accent
      {QString::fromUtf8("\xF0\x9F\x8E\xB0").repeated(12), true},  // 12 characters outside the basic plane
      {QString::fromUtf8("\xF0\x9F\x8E\xB0").repeated(13), false},
      {QString("\u00E9").repeated(13), false},
  };
  for (const auto& n : names) {
    Machine m;
    ZarnOptions* o = openoptions(m);
    type(o, n.name);
    // The stored name is compared with the typed name through UTF-8 strings, so acceptance means
    // the name was kept unchanged.
    EXPECT_EQ(m.w->playertext().currentplayer == n.name.toStdString(), n.accepted) << n.name.toStdString();
    EXPECT_EQ(!m.messages.shown.empty() && m.messages.shown.back().text == "Name Too Long", !n.accepted);
    o->close();
  }
}

TEST(Options, OpensAtItsPlaceWithOnlyACloseBox) {
  Machine m;
  m.w->move(40, 30);
  ZarnOptions* o = openoptions(m);
  const Qt::WindowFlags f = o->windowFlags();
  EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
  // The window opens 62 pixels right and 87 down from the machine window's frame corner, wherever
  // that window was moved.
  EXPECT_EQ(o->frameGeometry().topLeft(), m.w->frameGeometry().topLeft() + QPoint(62, 87));
  // The machine's options (572 x 383), and beneath them the band of the
  // play limits and returns (2520 twips).
  EXPECT_EQ(o->size(), QSize(572, 383 + 168));
  o->close();
}

TEST(Options, EveryCaptionFitsItsControl) {
  Machine m;
  ZarnOptions* o = openoptions(m);
  // What an option button draws: its indicator and caption, from its left
  // edge, centred in its height.
  const auto drawn = [](QRadioButton* r) {
    // The row is as tall as the larger of the round indicator and a line of text.
    const int h = std::max(r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, r),
                           r->fontMetrics().height());
    // The row is centred vertically; for example, a 20-pixel button with a 13-pixel row starts 3
    // pixels down, since (20 - 13) / 2 rounds down. Its width is the size the button asks for.
    return QRect(r->x(), r->y() + (r->height() - h) / 2, r->sizeHint().width(), h);
  };
  for (QPushButton* b : o->findChildren<QPushButton*>())
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 4, b->width()) << b->text().toStdString();
  const QList<QRadioButton*> radios = o->findChildren<QRadioButton*>();
  for (QRadioButton* r : radios) {
    EXPECT_LE(r->sizeHint().width(), r->width()) << r->text().toStdString();
    for (QRadioButton* other : radios) {
      // Only radio buttons with the same parent are checked against each other, since only they
      // share coordinates.
      if (other == r || other->parent() != r->parent()) continue;
      EXPECT_FALSE(drawn(r).intersects(drawn(other))) << r->text().toStdString() << " and " << other->text().toStdString();
    }
  }
  o->close();
}

TEST(Options, FullScreenScalesAndLetterboxesTheMachine) {
  Machine m;
  m.w->setdisplaymode(800, 600);
  ASSERT_TRUE(m.w->fullscreen());
  EXPECT_TRUE(m.w->windowState() & Qt::WindowFullScreen);
  // Whatever size the full-screen window gets, the machine fills its height
  // (or width) and is centred in it.
  const struct { QSize size; double zoom; QPoint reel1; } cases[] = {
      {{1920, 1080}, 1.8, {240 + 120, 87}}, {{1024, 768}, 1.28, {85, 62}}, {{1280, 1024}, 1.6, {107, 32 + 77}}};
  for (const auto& c : cases) {
    m.w->resize(c.size);
    EXPECT_DOUBLE_EQ(m.w->zoom(), c.zoom) << c.size.width();
    EXPECT_EQ(m.w->controls().Picture[1]->pos(), c.reel1) << c.size.width();
  }
  // A mode of 0 x 0 returns to the 800 x 600 window at zoom 1, with reel 1 back at its unscaled
  // place.
  m.w->setdisplaymode(0, 0);
  EXPECT_FALSE(m.w->fullscreen());
  EXPECT_FALSE(m.w->windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(m.w->size(), QSize(800, 600));
  EXPECT_DOUBLE_EQ(m.w->zoom(), 1.0);
  EXPECT_EQ(m.w->controls().Picture[1]->pos(), QPoint(67, 48));
}

TEST(Options, EveryControlIsNamedByItsLabelForAScreenReader) {
  Machine m;
  // A loss limit of 500 is set so the loss box has a known value to read back.
  m.w->playertext().limits.loss = 500;
  ZarnOptions* o = openoptions(m);
  ASSERT_NE(o, nullptr);
  const auto iface = [](QObject* w) { return QAccessible::queryAccessibleInterface(w); };
  // Each limit box is labelled by its caption, which carries its value.
  PlayLimitsOptions* p = o->playlimits;
  const std::pair<QComboBox*, QString> boxes[] = {
      {p->autogames, "Games limit: stop after"},
      {p->autowin, "Win limit: stop on a single win of"},
      {p->autoloss, "Loss limit: stop when credit falls by"},
      {p->autogain, "Gain limit: stop when credit rises by"},
      {p->reminder, "Session reminder"},
  };
  for (const auto& [box, caption] : boxes) {
    QLabel* label = nullptr;
    for (QLabel* l : o->findChildren<QLabel*>())
      if (l->buddy() == box) label = l;
    ASSERT_NE(label, nullptr) << caption.toStdString();
    // The visible label is the tail of the full caption, and the comparison ignores case.
    EXPECT_TRUE(caption.endsWith(label->text(), Qt::CaseInsensitive)) << label->text().toStdString();
    // The label's accessible name is the full caption, then ", ", then the box's current entry.
    EXPECT_EQ(iface(label)->text(QAccessible::Name), caption + ", " + box->currentText());
    // Labelled by it (and by its group).
    bool bylabel = false;
    for (const auto& [by, relation] : iface(box)->relations(QAccessible::Label)) bylabel |= by->object() == label;
    EXPECT_TRUE(bylabel) << caption.toStdString();
  }
  EXPECT_EQ(p->autoloss->currentText(), "500 coins");
  // The value follows the box.
  p->autoloss->setCurrentIndex(p->autoloss->findData(1000));
  QLabel* loss = nullptr;
  for (QLabel* l : o->findChildren<QLabel*>())
    if (l->buddy() == p->autoloss) loss = l;
  EXPECT_EQ(iface(loss)->text(QAccessible::Name), "Loss limit: stop when credit falls by, 1000 coins");

  // The name box by its label, not by the window's title.
  EXPECT_EQ(o->lblplayername->buddy(), o->player1);
  EXPECT_EQ(iface(o->player1)->text(QAccessible::Name), "Input Players Name, Then Enter");

  // Each radio button is named and sits in a group named by its caption.
  struct Group {
    std::vector<QRadioButton*> buttons;
    const char* caption;
  };
  const Group groups[] = {
      {{o->wincounterbtn[1], o->wincounterbtn[2]}, "Win Counter"},
      {{o->soundsbtn[1], o->soundsbtn[2]}, "toggle sound"},
      {{o->setspeedbtn[0], o->setspeedbtn[1], o->setspeedbtn[2], o->setspeedbtn[3], o->setspeedbtn[4]}, "Reel Speed"},
      {{o->amtpayoutbtn[0], o->amtpayoutbtn[1], o->amtpayoutbtn[2]}, "Payout %"},
  };
  for (const Group& g : groups)
    for (QRadioButton* b : g.buttons) {
      QAccessibleInterface* a = iface(b);
      // Each radio button has a name and sits under a grouping element named by its group's
      // caption.
      EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty()) << g.caption;
      QAccessibleInterface* parent = a->parent();
      ASSERT_NE(parent, nullptr);
      EXPECT_EQ(parent->role(), QAccessible::Grouping);
      EXPECT_EQ(parent->text(QAccessible::Name), g.caption);
    }
  // Both win counter buttons keep their names whichever shows its caption.
  EXPECT_EQ(iface(o->wincounterbtn[1])->text(QAccessible::Name), "ON");
  EXPECT_EQ(iface(o->wincounterbtn[2])->text(QAccessible::Name), "OFF");
  EXPECT_EQ(iface(o->setspeedbtn[2])->text(QAccessible::Name), "3");

  // No control the reader can see is without a name.
  std::vector<std::string> unnamed;
  // Walks every accessible element under the window. It records the class of each visible one with
  // an empty name, skipping static text, and records "-" when an element has no object.
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
    if (!a) return;
    if (!a->state().invisible && a->text(QAccessible::Name).trimmed().isEmpty() && a->role() != QAccessible::StaticText)
      unnamed.push_back(a->object() ? a->object()->metaObject()->className() : "-");
    for (int i = 0; i < a->childCount(); ++i) walk(a->child(i));
  };
  walk(iface(o));
  EXPECT_TRUE(unnamed.empty()) << ::testing::PrintToString(unnamed);
}
