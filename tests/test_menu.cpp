// The menu, the pay table, the about window and the markers on the virtual
// clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include "about.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

// A paid spin on line 1 (J, J, wild, J) whose win-line display runs.
void winline1(Machine& m) {
  // ASSERT_TRUE in a void helper returns only from the helper, so a test calling it keeps running
  // after a failed check here; the check is made at once, before any clock time passes.
  m.w->spin().insertcredit();
  m.bet(1, 1);
  m.script({1, 5, 10, 16, 1});
  m.w->spin().pressspin();
  ASSERT_TRUE(m.clock.isRunning("tmrlineflash"));
}

// Two scatters at 25 lines: a win with the gamble offered.
void winandgamble(Machine& m) {
  m.w->spin().insertcredit();
  m.bet(25, 2);
  m.script({10, 7, 1, 1, 1});
  m.w->spin().pressspin();
  // Three seconds of clock time let the win play out before the double button is checked; the
  // gamble is started only once that button is enabled.
  m.clock.advance(3000);
  ASSERT_TRUE(m.w->controls().doublebutton->isEnabled());
  m.w->gamble().gamblestart();
  ASSERT_TRUE(m.w->controls().pandouble->isVisible());
}

// findChild searches the window's children and yields nullptr when none matches, so a null result
// means no about window exists.
AboutZarn* aboutwindow(Machine& m) { return m.w->findChild<AboutZarn*>(); }

// True only when each of the reel pictures 1 to 5 is visible; a single hidden reel makes it false.
bool reelsshown(Machine& m) {
  for (int r = 1; r <= 5; ++r)
    if (!m.w->controls().Picture[r]->isVisible()) return false;
  return true;
}

}  // namespace

TEST(Menu, OpensOnPointingAtMenuAndClosesOverTheBareWindow) {
  Machine m;
  // The button's move handler is called directly, with no event object, to stand for the pointer
  // arriving on MENU.
  m.w->controls().btnopenmenu->onMove(nullptr);
  EXPECT_TRUE(m.w->controls().menupic->isVisible());
  // The panel's bottom edge meets the MENU button's top.
  EXPECT_EQ(m.w->controls().menupic->geometry().bottom() + 1, m.w->controls().btnopenmenu->geometry().top());
  // Moving over a control keeps it open; over the bare window closes it.
  const QPoint overreels = m.w->controls().Picture[3]->geometry().center();
  // The move is sent to the main window itself at the reel's centre, with the global position
  // derived from the same point by mapToGlobal.
  QMouseEvent overcontrol(QEvent::MouseMove, QPointF(overreels), QPointF(m.w->mapToGlobal(overreels)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(m.w.get(), &overcontrol);
  EXPECT_TRUE(m.w->controls().menupic->isVisible());
  const QPoint bare(px(300, 1), px(300, 1));
  // This premise must hold: if any child sat at this point, the move would count as over a control
  // and the closing check would prove nothing.
  ASSERT_EQ(m.w->childAt(bare), nullptr);
  QMouseEvent overbare(QEvent::MouseMove, QPointF(bare), QPointF(m.w->mapToGlobal(bare)), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
  QApplication::sendEvent(m.w.get(), &overbare);
  EXPECT_FALSE(m.w->controls().menupic->isVisible());
  // Releasing the mouse over MENU closes it too.
  m.w->controls().btnopenmenu->onMove(nullptr);
  m.w->controls().btnopenmenu->onUp(nullptr);
  EXPECT_FALSE(m.w->controls().menupic->isVisible());
}

TEST(Menu, EveryEntryIsRefusedDuringFreeSpinsAndWhileTheGambleIsOpen) {
  for (bool freespins : {true, false}) {
    SCOPED_TRACE(freespins ? "free spins" : "gamble open");
    Machine m;
    if (freespins) {
      // Free spins are entered by setting the mode field directly, without playing a spin.
      m.st().freespinmode = -1;
    } else {
      winandgamble(m);
    }
    // The flash timer's state and the sound count are taken now, so the last checks show the
    // refused entries neither stopped the display nor played a sound.
    const bool lines = m.clock.isRunning("tmrlineflash");
    const std::size_t sounds = m.sound.log.size();
    m.w->controls().btnopenmenu->onMove(nullptr);
    EXPECT_EQ(m.w->controls().menupic->isVisible(), !freespins);  // exit stays reachable with the gamble open
    // Each refused entry is judged by its visible sign: the pay table frame and Exit Pays button,
    // the return button, the about window, and the main window staying enabled.
    m.w->menu().openpaytable();
    EXPECT_FALSE(m.w->controls().jackpotframe->isVisible());
    EXPECT_FALSE(m.w->controls().btnunloadpays->isVisible());
    if (!freespins) {  // (during free spins the menu cannot open at all)
      m.w->menu().openpaylines();
      EXPECT_FALSE(m.w->controls().Btnreturn2game->isVisible());
    }
    m.w->menu().openabout();
    EXPECT_EQ(aboutwindow(m), nullptr);
    m.w->menu().openoptions();
    EXPECT_TRUE(m.w->isEnabled());
    EXPECT_TRUE(reelsshown(m));
    EXPECT_EQ(m.clock.isRunning("tmrlineflash"), lines);
    EXPECT_EQ(m.sound.log.size(), sounds);
  }
}

TEST(PayTable, ShowsTheScheduleOverTheReelsUntilExitPays) {
  Machine m;
  winline1(m);
  m.clock.advance(kLineTickMs);  // line 1 shown: both its markers blinked off
  ASSERT_FALSE(m.w->controls().lin[26]->pictureShown());
  ASSERT_FALSE(m.w->controls().lin[1]->pictureShown());
  const std::size_t sounds = m.sound.log.size();
  m.w->controls().btnopenmenu->onMove(nullptr);
  m.w->menu().openpaytable();
  // Opening the pay table plays exactly one sound, and it is "play 128".
  EXPECT_EQ(m.sound.log.size(), sounds + 1);
  EXPECT_EQ(m.sound.log.back(), "play 128");
  EXPECT_FALSE(m.clock.isRunning("tmrlineflash"));
  EXPECT_FALSE(m.w->controls().panfreespin->isVisible());
  EXPECT_FALSE(reelsshown(m));
  EXPECT_TRUE(m.w->controls().jackpotframe->isVisible());
  EXPECT_EQ(m.w->controls().jackpotframe->picture(), "paytable");
  EXPECT_EQ(m.w->controls().jackpotframe->geometry(), QRect(px(1000, 1), px(675, 1), px(10125, 1), px(5700, 1)));
  EXPECT_TRUE(m.w->controls().btnunloadpays->isVisible());
  EXPECT_FALSE(m.w->controls().menupic->isVisible());
  // All 26 markers are shown with their pictures, even the two that were blinked off, and only
  // marker 26 stays enabled.
  for (int i = 1; i <= 26; ++i) {
    EXPECT_TRUE(m.w->controls().lin[i]->isVisible()) << i;
    EXPECT_TRUE(m.w->controls().lin[i]->pictureShown()) << i;
    EXPECT_EQ(m.w->controls().lin[i]->isEnabled(), i == 26) << i;
  }
  // The ready flag is left alone; the reels stay hidden until Exit Pays.
  m.clock.advance(3000);
  EXPECT_TRUE(m.st().spinready);
  EXPECT_FALSE(reelsshown(m));

  // Closing plays the same sound and restarts the line display that opening had stopped.
  m.w->menu().closepaytable();
  EXPECT_EQ(m.sound.log.back(), "play 128");
  EXPECT_TRUE(m.clock.isRunning("tmrlineflash"));
  EXPECT_FALSE(m.w->controls().jackpotframe->isVisible());
  EXPECT_TRUE(m.w->controls().panfreespin->isVisible());
  EXPECT_TRUE(reelsshown(m));
  EXPECT_TRUE(m.w->controls().menupic->isVisible());  // open until the pointer leaves it
  EXPECT_FALSE(m.w->controls().btnunloadpays->isVisible());
}

// The pages are painted on the window: once a page is up, the window is
// painted again where the reels and the bar were (not only where a control
// came or went), so that the page shows before the pointer moves.
TEST(MenuPages, APageIsPaintedWholeOnceItIsUp) {
  // Collects the union of every paint region the main window receives while its mode includes the
  // page; returning false lets each paint event reach the window.
  struct PaintedWhileUp : QObject {
    Machine& m;
    Mode page;
    QRegion painted;
    PaintedWhileUp(Machine& machine, Mode p) : m(machine), page(p) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == m.w.get() && e->type() == QEvent::Paint && m.w->mode().in(page))
        painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  };
  for (Mode page : {Mode::lineview, Mode::paytable}) {
    Machine m;
    // Paints still pending from construction are delivered before the filter is installed.
    QApplication::processEvents();
    PaintedWhileUp filter(m, page);
    m.w->installEventFilter(&filter);
    // The program's clock lets Qt paint at every yield.
    m.clock.onYield = [] { QApplication::processEvents(); };
    m.w->menu().showmenu(true);
    if (page == Mode::lineview) m.w->menu().openpaylines();
    else m.w->menu().openpaytable();
    ASSERT_TRUE(m.w->mode().in(page));
    // The yield hook is cleared once the page is up, and one more processEvents delivers any paint
    // still queued.
    m.clock.onYield = nullptr;
    QApplication::processEvents();
    m.w->removeEventFilter(&filter);
    // Maps a child's rectangle into window coordinates; the reel area spans from reel 1 to reel 5.
    auto onwindow = [&](QWidget* w) { return QRect(w->mapTo(m.w.get(), QPoint(0, 0)), w->size()); };
    const QRect reels = onwindow(m.w->controls().Picture[1]).united(onwindow(m.w->controls().Picture[5]));
    // An empty difference means the painted region covers the whole reel area; the same test
    // follows for the bar.
    EXPECT_TRUE((QRegion(reels) - filter.painted).isEmpty()) << static_cast<int>(page);
    EXPECT_TRUE((QRegion(onwindow(m.w->controls().panfreespin)) - filter.painted).isEmpty()) << static_cast<int>(page);
  }
}

TEST(PayTable, FromThePaylinesViewHidesReturnAndClosesToPlay) {
  Machine m;
  m.w->menu().openpaylines();
  ASSERT_TRUE(m.w->controls().Btnreturn2game->isVisible());
  // In the paylines view a line marker such as 7 is enabled; the pay table must end that view.
  EXPECT_TRUE(m.w->controls().lin[7]->isEnabled());
  m.w->menu().openpaytable();
  EXPECT_FALSE(m.w->controls().Btnreturn2game->isVisible());
  m.w->menu().closepaytable();
  EXPECT_TRUE(reelsshown(m));
  EXPECT_TRUE(m.w->controls().panfreespin->isVisible());
  // After closing, markers 1 to 25 are disabled and only 26 is enabled, the same state the pay
  // table leaves from play.
  for (int i = 1; i <= 25; ++i) EXPECT_FALSE(m.w->controls().lin[i]->isEnabled()) << i;
  EXPECT_TRUE(m.w->controls().lin[26]->isEnabled());
}

TEST(About, OpensOverADisabledMachineAndOkOrEscapeCloseIt) {
  // Way 0 clicks OK, way 1 sends Escape, and way 2 closes the box directly.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Machine m;
    m.w->controls().btnopenmenu->onMove(nullptr);
    m.w->menu().openabout();
    EXPECT_EQ(m.sound.log.back(), "play 128");
    AboutZarn* box = aboutwindow(m);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // The box is not modal, yet the main window is disabled while it is open.
    EXPECT_FALSE(box->isModal());
    EXPECT_FALSE(m.w->isEnabled());
    EXPECT_FALSE(m.w->controls().menupic->isVisible());
    EXPECT_EQ(box->windowTitle(), "About slots_zarn");
    EXPECT_TRUE(box->lblTitle->isVisible());
    EXPECT_EQ(box->lblTitle->text(), "Slots_Zarn\nVersion 2.0");
    EXPECT_EQ(box->height(), px(4980, 1) - px(8 * 15, 1));
    EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box->cmdOK->geometry(), QRect(px(4080, 1), px(360, 1), px(1260, 1), px(345, 1)));
    EXPECT_TRUE(box->cmdOK->isDefault());
    // The timers keep running while it is open.
    const long long waited = m.clock.now();
    m.clock.advance(500);
    EXPECT_TRUE(m.clock.isRunning("tmrtick"));
    // The clock moves by exactly the 500 ms asked for, so the open box blocks nothing.
    EXPECT_EQ(m.clock.now() - waited, 500);
    if (way == 0) {
      box->cmdOK->click();
    } else if (way == 1) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &esc);
    } else {
      box->close();
    }
    // Deferred deletions are flushed first, so a window scheduled for deletion is gone before the
    // lookup expects none.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(aboutwindow(m), nullptr);
    EXPECT_TRUE(m.w->isEnabled());
  }
}

TEST(Markers, StandInTheirColumnsAtTheirSizes) {
  Machine m;
  // Thirteen markers per column; in the left column only marker 5 is narrower, 345 wide against
  // 390.
  const int leftcolumn[] = {4, 6, 2, 12, 8, 10, 1, 11, 9, 13, 3, 7, 5};
  const int rightcolumn[] = {25, 14, 18, 15, 22, 21, 26, 20, 23, 17, 16, 19, 24};
  for (int n : leftcolumn) {
    const int width = n == 5 ? 345 : 390;
    EXPECT_EQ(m.w->controls().lin[n]->x(), px(540, 1)) << n;
    EXPECT_EQ(m.w->controls().lin[n]->size(), QSize(px(width, 1), px(405, 1))) << n;
  }
  for (int n : rightcolumn) {
    EXPECT_EQ(m.w->controls().lin[n]->x(), px(11145, 1)) << n;
    EXPECT_EQ(m.w->controls().lin[n]->size(), QSize(px(390, 1), px(420, 1))) << n;
  }
  EXPECT_EQ(m.w->controls().lin[26]->y(), px(3390, 1));
  // At zoom 2 the size is given by px with factor 2, so a marker's size follows the zoom.
  m.w->setZoom(2.0);
  EXPECT_EQ(m.w->controls().lin[24]->size(), QSize(px(390, 2), px(420, 2)));
}

TEST(WinLinesAndCredit, InsertingCreditLeavesTheDisplayRunning) {
  Machine m;
  winline1(m);
  m.clock.advance(kLineTickMs);  // line, boxes on; markers blinked off
  ASSERT_TRUE(m.w->controls().Lineflash[1].visible);
  m.w->spin().insertcredit();
  EXPECT_TRUE(m.clock.isRunning("tmrlineflash"));
  // The display goes on blinking: nothing stays frozen on the screen.
  m.clock.advance(kLineTickMs);
  EXPECT_FALSE(m.w->controls().Lineflash[1].visible);
  EXPECT_TRUE(m.w->controls().lin[1]->pictureShown());
  EXPECT_TRUE(m.w->controls().lin[26]->pictureShown());
  EXPECT_FALSE(m.w->controls().flasher[2]->isVisible());
  m.clock.advance(kLineTickMs);
  EXPECT_TRUE(m.w->controls().Lineflash[1].visible);
  // The next spin clears it all.
  m.clock.advance(60);
  // An all-3 script is queued for the next press, which must clear the whole display.
  m.script({3, 3, 3, 3, 3});
  m.w->spin().pressspin();
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(m.w->controls().Lineflash[k].visible);
  for (int b = 1; b <= 15; ++b) EXPECT_FALSE(m.w->controls().flasher[b]->isVisible()) << b;
  for (int i = 1; i <= 26; ++i) EXPECT_TRUE(m.w->controls().lin[i]->pictureShown()) << i;
}
