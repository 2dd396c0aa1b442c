// Every control, panel and picture of the machine at its place from the twips
// table, in the window and letterboxed in full screen, whatever moves it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QThread>
#include <QLineEdit>

#include "controls.h"
#include "zarnoptions.h"
#include "historywindow.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

// Where a control must be: its twips place relative to its container (the
// window's own controls start at the letterbox's corner).
QRect expected(const Zarn& w, const QWidget* c, QRect twips, double zoom) {
  const QPoint o = c->parentWidget() == &w ? w.origin() : QPoint();
  return QRect(o.x() + px(twips.left(), zoom), o.y() + px(twips.top(), zoom), px(twips.width(), zoom),
               px(twips.height(), zoom));
}

// The places of the table (left, top, width, height in twips).
std::vector<std::pair<const char*, std::pair<QWidget*, QRect>>> table(Zarn& w) {
  return {
      {"Picture1", {w.controls().Picture[1], {1000, 722, 1875, 5644}}},
      {"Picture4", {w.controls().Picture[4], {7100, 722, 1875, 5644}}},
      {"Picture5", {w.controls().Picture[5], {9100, 722, 1875, 5644}}},
      {"lin(4)", {w.controls().lin[4], {540, 675, 390, 405}}},
      {"lin(5)", {w.controls().lin[5], {540, 6105, 345, 405}}},
      {"lin(25)", {w.controls().lin[25], {11145, 675, 390, 420}}},
      {"lin(26)", {w.controls().lin[26], {11145, 3390, 390, 420}}},
      {"panfreespin", {w.controls().panfreespin, {0, 7740, 12000, 1230}}},
      {"coinsin", {w.controls().coinsin, {700, 0, 1650, 795}}},
      {"autoplayon", {w.controls().autoplayon, {9200, 0, 1710, 810}}},
      {"btnoptions", {w.controls().btnoptions, {9200, 6975, 1200, 690}}},
      {"btnopenmenu", {w.controls().btnopenmenu, {10440, 6975, 1110, 690}}},
      {"menupic", {w.controls().menupic, {10155, 4320, 1815, 2655}}},  // inside the machine's right edge
      {"about", {w.controls().about, {135, 135, 1560, 510}}},
      {"mnuviewpaytable", {w.controls().mnuviewpaytable, {120, 720, 1560, 510}}},
      {"viewpaylines", {w.controls().viewpaylines, {120, 1320, 1560, 510}}},
      {"jackpotframe", {w.controls().jackpotframe, {1000, 675, 10125, 5700}}},
      {"btnunloadpays", {w.controls().btnunloadpays, {9000, 1220, 1770, 645}}},
      {"Btnreturn2game", {w.controls().Btnreturn2game, {360, 7785, 11220, 885}}},
      {"takewin", {w.controls().takewin, {6390, 7800, 2460, 750}}},
      {"pandouble", {w.controls().pandouble, {3015, 630, 4230, 5700}}},  // clear of the title and the tabs
      {"piccardholder", {w.controls().piccardholder, {1275, 1080, 1560, 2355}}},
      {"betred", {w.controls().betred, {180, 3480, 1020, 450}}},
      {"num(1)", {w.controls().num[1], {5715, 1125, 600, 600}}},
      {"num(7)", {w.controls().num[7], {3700, 3240, 600, 600}}},
      {"btnaccept", {w.controls().btnaccept, {1845, 4000, 1290, 600}}},
      {"btnreject", {w.controls().btnreject, {8910, 4000, 1335, 600}}},
      {"imgfreespinswon", {w.controls().imgfreespinswon, {420, 7800, 11175, 840}}},
      {"flashfrees1", {w.controls().flashfrees1, {1980, 3000, 9510, 1230}}},
      {"winsx1", {w.controls().winsx1, {2050, 90, 8700, 960}}},  // above the wheel, clear of its top balls
      {"pannomoney", {w.controls().pannomoney, {2700, 2250, 6840, 2220}}},
  };
}

// Every control the window places stands where its twips say: the table's
// places above, and what the features moved since.
void expectplaced(Zarn& w, const std::string& when) {
  const double z = w.zoom();
  for (const auto& [name, c] : table(w)) {
    EXPECT_EQ(w.controls().twipsof(c.first), c.second) << name << " " << when;
    EXPECT_EQ(c.first->geometry(), expected(w, c.first, c.second, z)) << name << " " << when;
  }
  for (QWidget* c : w.findChildren<QWidget*>()) {
    const QRect t = w.controls().twipsof(c);
    if (t.isNull()) continue;
    const QRect e = expected(w, c, t, z);
    EXPECT_EQ(c->pos(), e.topLeft()) << c->metaObject()->className() << " at " << t.left() << "," << t.top() << " "
                                     << when;
    if (t.width() >= 0) {
      EXPECT_EQ(c->size(), e.size()) << t.left() << "," << t.top() << " " << when;
    }
  }
}

struct ScreenCase {
  QSize size;
  double zoom;
  QPoint origin;
};
// Side bars at 1920 x 1080 and 1366 x 768, bars above and below at 1280 x 1024.
const ScreenCase kScreens[] = {{{1920, 1080}, 1.8, {240, 0}}, {{1366, 768}, 1.28, {171, 0}}, {{1280, 1024}, 1.6, {0, 32}}};

}  // namespace

TEST(Layout, EveryControlAtItsTwipsPlaceInTheWindowAndInFullScreen) {
  Machine m;
  expectplaced(*m.w, "in the window");
  EXPECT_EQ(m.w->machinerect(), QRect(0, 0, 800, 600));
  m.w->setdisplaymode(800, 600);
  for (const ScreenCase& s : kScreens) {
    m.w->resize(s.size);
    ASSERT_DOUBLE_EQ(m.w->zoom(), s.zoom);
    ASSERT_EQ(m.w->origin(), s.origin);
    EXPECT_EQ(m.w->machinerect(), QRect(s.origin, QSize(px(12000, s.zoom), px(9000, s.zoom))));
    expectplaced(*m.w, std::to_string(s.size.width()));
  }
  m.w->setdisplaymode(0, 0);
  expectplaced(*m.w, "back in the window");
}

TEST(Layout, PanelsOpenedInFullScreenLieInTheLetterbox) {
  for (const ScreenCase& s : kScreens) {
    Machine m;
    m.w->setdisplaymode(800, 600);
    m.w->resize(s.size);
    ASSERT_EQ(m.w->origin(), s.origin);
    const QRect machine = m.w->machinerect();
    const std::string at = std::to_string(s.size.width());

    // The pay table, its Exit Pays, and back.
    m.w->menu().openpaytable();
    ASSERT_TRUE(m.w->controls().jackpotframe->isVisible());
    EXPECT_EQ(m.w->controls().jackpotframe->geometry(), expected(*m.w, m.w->controls().jackpotframe, {1000, 675, 10125, 5700}, s.zoom)) << at;
    EXPECT_TRUE(machine.contains(m.w->controls().jackpotframe->geometry())) << at;
    EXPECT_TRUE(machine.contains(m.w->controls().btnunloadpays->geometry())) << at;
    expectplaced(*m.w, "pay table " + at);
    m.w->menu().closepaytable();

    // The menu.
    m.w->controls().btnopenmenu->press();
    ASSERT_TRUE(m.w->controls().menupic->isVisible());
    EXPECT_TRUE(machine.contains(m.w->controls().menupic->geometry())) << at;
    m.w->controls().menupic->hide();

    // The paylines view.
    m.w->menu().openpaylines();
    EXPECT_TRUE(machine.contains(m.w->controls().Btnreturn2game->geometry())) << at;
    expectplaced(*m.w, "paylines " + at);
    m.w->menu().closepaylines();

    // Jackpot time: the board slides down from above and rests at its place.
    m.st().spinready = true;
    m.w->jackpot().startjackpottime();
    const int rest = expected(*m.w, m.w->controls().jackpotframe, {1000, 675, 1, 1}, s.zoom).y();
    bool slid = false;  // seen on its way down
    const PictureBox* board = m.w->controls().jackpotframe;
    for (int i = 0; i < 80 && !(slid && board->y() == rest); ++i) {
      m.clock.advance(100);
      slid = slid || (board->isVisible() && board->y() < rest);
      // What shows of it on its way lies on the machine, never on the bar above.
      if (board->isVisible()) {
        const QRect shown = board->mask().isEmpty() ? board->geometry() : board->mask().boundingRect().translated(board->pos());
        EXPECT_TRUE(machine.contains(shown)) << at << " board at " << board->y();
      }
    }
    EXPECT_TRUE(slid) << at;
    EXPECT_EQ(m.w->controls().jackpotframe->geometry(), expected(*m.w, m.w->controls().jackpotframe, {1000, 675, 10125, 5700}, s.zoom)) << at;
    expectplaced(*m.w, "jackpot board " + at);
  }
}

TEST(Layout, ZoomedWindowScalesItsControlsAndFonts) {
  QDialog d;
  d.setFixedSize(200, 100);
  auto* b = new QPushButton("OK", &d);
  b->setGeometry(10, 20, 60, 30);
  QFont f = b->font();
  f.setPixelSize(12);
  b->setFont(f);
  auto* l = new QLabel("text", &d);
  l->setGeometry(100, 10, 50, 20);
  const qreal labelpoints = l->font().pointSizeF();
  zoomwidgets(&d, 2.5);
  EXPECT_EQ(d.size(), QSize(500, 250));
  EXPECT_EQ(b->geometry(), QRect(25, 50, 150, 75));
  EXPECT_EQ(b->font().pixelSize(), 30);
  EXPECT_EQ(l->geometry(), QRect(250, 25, 125, 50));
  EXPECT_DOUBLE_EQ(l->font().pointSizeF(), labelpoints * 2.5);
}

TEST(Keys, AHeldSpaceBarSpinsOnceUntilLetGo) {
  Machine m;
  m.w->spin().insertcredit();
  auto press = [&](bool autorepeat, quint64 time = 0) {
    m.script({3, 3, 3, 3, 3});
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", autorepeat);
    e.setTimestamp(time);
    QApplication::sendEvent(m.w.get(), &e);
    m.clock.advance(60);
  };
  auto release = [&](bool autorepeat, quint64 time = 0) {
    QKeyEvent e(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", autorepeat);
    e.setTimestamp(time);
    QApplication::sendEvent(m.w.get(), &e);
  };
  press(false);
  EXPECT_EQ(m.spinsrun(), 1);
  // The key repeat: marked presses, and presses with marked releases between
  // them, and presses that the window system did not mark at all.
  for (int i = 0; i < 10; ++i) {
    press(true);
    release(true);
    press(true);
    press(false);
  }
  EXPECT_EQ(m.spinsrun(), 1);
  release(false);
  press(false);
  EXPECT_EQ(m.spinsrun(), 2);
  // X11's repeat unmarked: a release and a press of the same moment.
  for (quint64 t = 1000; t < 1500; t += 40) {
    release(false, t);
    press(false, t);
  }
  EXPECT_EQ(m.spinsrun(), 2);
  release(false, 2000);
  press(false, 2300);
  EXPECT_EQ(m.spinsrun(), 3);
}

TEST(Layout, LongNamesFitTheHistoryHeading) {
  for (const QString& name : {QString("ann"), QString("WWWWWWWWWWWW"), QString("MMMMMMMMMMMM")}) {
    for (double zoom : {1.0, 1.8}) {
      HistoryWindow h(nullptr, GameHistory{}, name, zoom);
      const QString t = h.title();
      EXPECT_TRUE(t.startsWith("Game History")) << t.toStdString();
      if (name == "ann") {
        EXPECT_EQ(t, "Game History  -  ANN");
      }
      // Heading and hint together fit the width, with a gap.
      QFont title("DejaVu Sans"), hint("DejaVu Sans");
      title.setPixelSize(static_cast<int>(18 * zoom + 0.5));
      title.setBold(true);
      hint.setPixelSize(static_cast<int>(11 * zoom + 0.5));
      const double used = QFontMetricsF(title).horizontalAdvance(t) +
                          QFontMetricsF(hint).horizontalAdvance("Newest first.  Esc or H closes");
      EXPECT_LT(used, (HistoryWindow::kWidth - 20) * zoom) << t.toStdString() << " at " << zoom;
    }
  }
}

TEST(Layout, LongNamesFitTheSlotButtons) {
  Machine m;
  m.w->menu().openoptions();
  auto* o = m.w->findChild<ZarnOptions*>();
  ASSERT_NE(o, nullptr);
  for (const QString& name : {QString("WWWWWWWWWWWW"), QString("MMMMMMMMMMMM"), QString("BO")}) {
    o->player1->setText(name);
    o->entername();
    QRadioButton* b = o->machine[1];
    const int room = b->width() - b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) -
                     b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), room) << name.toStdString();
    // Shrunk, or cut short with the whole name as the tooltip.
    EXPECT_TRUE(b->text() == name || b->toolTip() == name) << b->text().toStdString();
    if (name == "BO") {
      EXPECT_EQ(b->font(), o->machine[2]->font());
    }
  }
  o->close();
}

TEST(Layout, TheWindowManagersOwnFullScreenSwitchIsFollowedAndStored) {
  Machine m;
  m.w->setWindowState(m.w->windowState() | Qt::WindowFullScreen);
  QCoreApplication::processEvents();
  EXPECT_TRUE(m.w->fullscreen());
  EXPECT_EQ(m.w->playertext().sizescreen, "800");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "sizescreen"), "800");
  // Answers to the machine's own switch come within a moment of it; a change
  // after that is the window manager's own.
  QThread::msleep(1600);
  m.w->setWindowState(m.w->windowState() & ~Qt::WindowFullScreen);
  QCoreApplication::processEvents();
  EXPECT_FALSE(m.w->fullscreen());
  EXPECT_EQ(m.w->playertext().sizescreen, "600");
  EXPECT_EQ(m.settings.read("marivelslot", "player1", "sizescreen"), "600");
  EXPECT_EQ(m.w->size(), QSize(800, 600));
  EXPECT_EQ(m.w->minimumSize(), m.w->maximumSize());
  EXPECT_EQ(m.w->origin(), QPoint());
}

TEST(Layout, CreditMetersStayBlankAfterDeleteUntilTheCreditChanges) {
  Machine m;
  m.w->spin().insertcredit();
  m.w->menu().openoptions();
  auto* o = m.w->findChild<ZarnOptions*>();
  ASSERT_NE(o, nullptr);
  m.messages.answers.push_back(Answer::yes);
  o->Btndeletedetails->click();
  // The machine runs on: its ticks and what resumes after the options window.
  m.clock.advance(1000);
  EXPECT_EQ(m.w->controls().panelbank->text(), "");
  EXPECT_EQ(m.w->controls().Lblcredit->text(), "");
  m.w->spin().insertcredit();
  EXPECT_EQ(m.w->controls().panelbank->text(), "5000");
  EXPECT_EQ(m.w->controls().Lblcredit->text(), "$ 50");
}
