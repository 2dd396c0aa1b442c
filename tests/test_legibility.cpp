// Legibility of the machine window, measured on its own pictures: every named
// face resolves to the face meant for it, the longest texts fit their places
// without running into another control, and every text stands out from what
// is behind it by a contrast of at least 3:1.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "about.h"
#include "machinestyle.h"
#include "window_fixture.h"
#include "zarnoptions.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

// Relative luminance of an sRGB colour (0..1).
double luminance(QRgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage shot(Zarn& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// What a label's text looks like on the window: where its glyphs lie, and how
// they stand out from what is behind them.
struct Ink {
  QRect box;                 // bounding box of the glyphs, window pixels
  int pixels = 0;            // glyph pixels measured
  double worst = 0;          // contrast at the 5th percentile of those pixels
  double median = 0;
};

// The figures of the glyph pixels found: their box (none when right < 0) and
// the contrast at the 5th percentile and the median.
Ink inked(std::vector<double>& ratios, int left, int top, int right, int bottom) {
  Ink ink;
  if (right >= 0) ink.box = QRect(QPoint(left, top), QPoint(right, bottom));
  ink.pixels = static_cast<int>(ratios.size());
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    ink.worst = ratios[ratios.size() / 20];
    ink.median = ratios[ratios.size() / 2];
  }
  return ink;
}

// The glyph pixels are those the label's own rendering covers (rendered alone
// on a transparent picture); the text as seen and what lies behind it come
// from two pictures of the window, with the text and with the label emptied.
Ink measure(Zarn& w, QLabel* l) {
  QImage alone(l->size(), QImage::Format_ARGB32_Premultiplied);
  alone.fill(Qt::transparent);
  l->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
  const QImage with = shot(w);
  const QString text = l->text();
  l->setText(QString());
  const QImage behind = shot(w);
  l->setText(text);
  const QPoint at = l->mapTo(&w, QPoint(0, 0));
  // A label on its own panel (not transparent) renders opaque: its glyphs are
  // then where the two pictures of the window differ.
  int solid = 0;
  for (int y = 0; y < alone.height(); ++y)
    for (int x = 0; x < alone.width(); ++x) solid += qAlpha(alone.pixel(x, y)) >= 200;
  const bool opaque = solid > alone.width() * alone.height() * 9 / 10;
  auto difference = [&](int x, int y) {
    const QPoint p = at + QPoint(x, y);
    if (!with.rect().contains(p)) return 0;
    const QRgb a = with.pixel(p), b = behind.pixel(p);
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
  };
  int most = 1;
  if (opaque)
    for (int y = 0; y < alone.height(); ++y)
      for (int x = 0; x < alone.width(); ++x) most = std::max(most, difference(x, y));
  auto coverage = [&](int x, int y) {
    return opaque ? difference(x, y) * 255 / most : qAlpha(alone.pixel(x, y));
  };
  // An outlined figure is read as its fill against what rims it: for each
  // pixel of the fill, what lies two pixels past the fill's edge in the four
  // directions, as seen on the window (the outline, when it is drawn; the
  // picture behind, when not).
  auto* meter = dynamic_cast<MeterLabel*>(l);
  const bool outlined = meter && meter->outline().isValid();
  const QColor fill = l->palette().color(l->foregroundRole());
  auto isfill = [&](int x, int y) {
    const QRgb c = alone.pixel(x, y);
    return std::abs(qRed(c) - fill.red()) + std::abs(qGreen(c) - fill.green()) + std::abs(qBlue(c) - fill.blue()) < 60;
  };
  std::vector<double> ratios;
  int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  for (int y = 0; y < alone.height(); ++y)
    for (int x = 0; x < alone.width(); ++x) {
      const int a = coverage(x, y);
      if (a < 40) continue;
      const QPoint p = at + QPoint(x, y);
      if (!with.rect().contains(p)) {
        left = std::min(left, p.x()), right = std::max(right, p.x());
        top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
        continue;
      }
      left = std::min(left, p.x()), right = std::max(right, p.x());
      top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
      if (a < 250) continue;  // the glyphs' cores: the text's own colour
      if (outlined) {
        if (!isfill(x, y)) continue;
        std::vector<double> around;
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          QPoint q(x, y);
          while (alone.rect().contains(q) && qAlpha(alone.pixel(q)) >= 250 && isfill(q.x(), q.y())) q += step;
          const QPoint past = q + 2 * step;  // past the fill's soft edge
          if (alone.rect().contains(past) && isfill(past.x(), past.y())) continue;  // a narrow gap: fill again
          const QPoint seen = at + past;
          if (with.rect().contains(seen)) around.push_back(contrast(with.pixel(p), with.pixel(seen)));
        }
        // Rimmed on all sides but one at least (the one may cross a narrow
        // gap to the next glyph's soft edge).
        std::sort(around.begin(), around.end());
        if (around.size() >= 2) ratios.push_back(around[1]);
        continue;
      }
      ratios.push_back(contrast(with.pixel(p), behind.pixel(p)));
    }
  return inked(ratios, left, top, right, bottom);
}

// Every visible control of the window other than the label, the labels of no
// text, and the given containers, in window pixels.
std::vector<std::pair<QWidget*, QRect>> othercontrols(Zarn& w, QWidget* label, std::vector<QWidget*> beneath) {
  std::vector<std::pair<QWidget*, QRect>> out;
  for (QWidget* c : w.findChildren<QWidget*>()) {
    if (c == label || !c->isVisibleTo(&w)) continue;
    if (std::find(beneath.begin(), beneath.end(), c) != beneath.end()) continue;
    if (auto* l = qobject_cast<QLabel*>(c); l && l->text().trimmed().isEmpty()) continue;
    out.push_back({c, QRect(c->mapTo(&w, QPoint(0, 0)), c->size())});
  }
  return out;
}

struct Case {
  const char* scene;
  QLabel* label;
};

void checklegible(Zarn& w, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ": \"" + c.label->text().toStdString() + "\"");
    ASSERT_TRUE(c.label->isVisibleTo(&w));
    const Ink ink = measure(w, c.label);
    std::printf("contrast %-14s %-44s worst %5.2f median %5.2f (%d px)\n", c.scene,
                ('"' + c.label->text() + '"').toUtf8().constData(), ink.worst, ink.median, ink.pixels);
    EXPECT_GT(ink.pixels, 8);
    EXPECT_GE(ink.worst, 3.0);
  }
}

// The longest text of a label must lie inside `inside` (window pixels) and
// touch no other visible control.
void checkfits(Zarn& w, QLabel* l, const QRect& inside, std::vector<QWidget*> beneath) {
  SCOPED_TRACE("\"" + l->text().toStdString() + "\"");
  const Ink ink = measure(w, l);
  ASSERT_TRUE(ink.box.isValid());
  EXPECT_TRUE(inside.contains(ink.box)) << "glyphs " << ink.box.x() << "," << ink.box.y() << " to "
                                        << ink.box.right() << "," << ink.box.bottom();
  for (const auto& [c, r] : othercontrols(w, l, beneath))
    EXPECT_FALSE(r.intersects(ink.box)) << "runs into " << c->metaObject()->className() << " at " << r.x() << ","
                                        << r.y() << " " << r.width() << "x" << r.height();
}

// The free-spin status line as free spins show it: the button bar hidden.
void showstatus(Machine& m, const QString& text) {
  m.w->bar().showbar(false);
  m.w->controls().spinsleft->setMeter(text);
  m.w->controls().spinsleft->show();
}

// Jackpot time at the highest bet, resting on BET X 30 with its prize shown.
void jackpotbetprize(Machine& m) {
  m.st().bank = 100000;
  m.bet(25, 20);
  m.rng.push({1, 5, 8});
  m.w->spin().pressspin();
  ASSERT_TRUE(m.clock.advanceUntil([&] { return m.clock.isRunning("tmrshowjackpot"); }, 30000, 10));
  m.clock.advance(200);
  ASSERT_TRUE(m.w->controls().lbljackpotwon->isVisible());
}

// The options window of a slot that has played, open over the machine, at
// the machine's zoom as full screen scales it.
ZarnOptions* openoptions(Machine& m, double zoom = 1.0) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  MachineState& s = m.st();
  s.bank = 2147483647;
  s.games = 123;
  s.wager = 2147483647;
  s.total = 5;
  s.amountinvested = 5000;
  s.howmanyspins = 30;
  m.w->menu().openoptions();
  auto* o = m.w->findChild<ZarnOptions*>();
  if (o) zoomwidgets(o, zoom);
  return o;
}

QList<QLabel*> statrows(ZarnOptions* o) {
  return {o->lblgames, o->lblwager, o->lbltotalwon, o->lblwinlose, o->lblreturned, o->lblinvested, o->lblfreespins};
}

// A text of a dialog as drawn: the pixels where the dialog with the text and
// without it differ; its cores (the strongest tenth of the difference) against
// what the empty label shows there.
Ink measureon(QWidget* top, QLabel* l) {
  const QImage with = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString text = l->text();
  l->setText(QString());
  const QImage behind = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
  l->setText(text);
  const QRect r(l->mapTo(top, QPoint(0, 0)), l->size());
  auto difference = [&](QPoint p) {
    const QRgb a = with.pixel(p), b = behind.pixel(p);
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
  };
  int most = 1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) most = std::max(most, difference({x, y}));
  std::vector<double> ratios;
  int left = INT32_MAX, top_ = INT32_MAX, right = -1, bottom = -1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const int d = difference({x, y});
      if (d * 255 / most < 40) continue;
      left = std::min(left, x), right = std::max(right, x), top_ = std::min(top_, y), bottom = std::max(bottom, y);
      if (d * 10 >= most * 9) ratios.push_back(contrast(with.pixel(x, y), behind.pixel(x, y)));
    }
  return inked(ratios, left, top_, right, bottom);
}

const QRect kWindow(0, 0, 800, 600);
// The glass of the three jackpot windows less two pixels all round (window
// pixels): an amount must not touch its window.
const QRect kGrandGlass(QPoint(158, 440), QPoint(289, 459));
const QRect kMajorGlass(QPoint(401, 440), QPoint(532, 459));
const QRect kMinorGlass(QPoint(618, 440), QPoint(732, 459));

}  // namespace

TEST(Faces, EveryNamedFaceResolvesToItsStandIn) {
  EXPECT_EQ(preferredface("Calligraphic"), "Z003");
  EXPECT_EQ(preferredface("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(preferredface("Comic Sans MS"), "Comic Neue");
  Machine m;
  ASSERT_FALSE(m.w->controls().fonts.empty());
  for (double zoom : {1.0, 1.8}) {
    m.w->setZoom(zoom);
    for (const auto& [widget, font] : m.w->controls().fonts)
      EXPECT_EQ(givenface(widget->font()), preferredface(font.family))
          << font.family.toStdString() << " of " << widget->metaObject()->className() << " at zoom " << zoom;
  }
  m.w->setZoom(1.0);
  m.w->menu().openabout();
  auto* about = m.w->findChild<AboutZarn*>();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(givenface(about->lblTitle->font()), preferredface("Times New Roman"));
  about->close();
  // The options window: every text in the face it asks for, the statistics'
  // captions in the window's Comic face and their figures in the sans face of
  // the values, at both sizes.
  for (double zoom : {1.0, 1.8}) {
    Machine om;
    ZarnOptions* o = openoptions(om, zoom);
    ASSERT_NE(o, nullptr);
    (void)o->grab();  // polished, as shown
    for (QWidget* w : o->findChildren<QWidget*>()) {
      if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QGroupBox*>(w) &&
          !qobject_cast<QLineEdit*>(w))
        continue;
      EXPECT_EQ(givenface(w->font()), w->font().family())
          << w->metaObject()->className() << " " << w->objectName().toStdString() << " at zoom " << zoom;
    }
    for (QLabel* l : statrows(o)) {
      EXPECT_EQ(givenface(l->font()), preferredface("Comic Sans MS"));
      EXPECT_EQ(givenface(static_cast<StatLabel*>(l)->figurefont()), "Liberation Sans");
    }
    o->close();
  }
  // An unknown family is never taken for there.
  EXPECT_EQ(standinface("Calligraphic"), "Z003");
  EXPECT_NE(givenface(QFont("No Such Face Zarn")), "No Such Face Zarn");
}

TEST(Fit, LongestTextsStayInsideTheirPlaces) {
  {
    Machine m;
    MachineState& s = m.st();
    s.freespinsawarded = 30;
    s.freespinsplayed = 0;
    s.multiplier = 10;
    const QRect bar = m.w->controls().panfreespin->geometry();
    for (const QString& text : {QString::fromStdString(spinslefttext(s)), QString("     Freespins Remaining  30"),
                                QString("****           JACKPOT TIME              ****")}) {
      showstatus(m, text);
      checkfits(*m.w, m.w->controls().spinsleft, bar.intersected(kWindow), {});
    }
    // The end of a series: the status line beside TAKE WIN.
    showstatus(m, "Freespins Completed          ");
    m.w->controls().takewin->show();
    checkfits(*m.w, m.w->controls().spinsleft, bar.intersected(kWindow), {});
  }
  {
    // The largest amounts the jackpot meters can hold.
    Machine m;
    m.st().grand = m.st().major = m.st().minor = 2147483647;
    m.w->showstate();
    EXPECT_EQ(m.w->controls().lblgrand->text(), "$ 21474836.47");
    checkfits(*m.w, m.w->controls().lblgrand, kGrandGlass, {});
    checkfits(*m.w, m.w->controls().lblmajor, kMajorGlass, {});
    checkfits(*m.w, m.w->controls().lblminor, kMinorGlass, {});
  }
  {
    Machine m;
    jackpotbetprize(m);
    EXPECT_EQ(m.w->controls().lbljackpotwon->text(), "BET X 30  = 15000");
    checkfits(*m.w, m.w->controls().lbljackpotwon, m.w->controls().jackpotframe->geometry(), {m.w->controls().jackpotframe});
  }
}

TEST(Fit, OptionsFiguresStandInOneColumnAtTheEndOfTheirRows) {
  for (double zoom : {1.0, 1.8}) {
    Machine m;
    ZarnOptions* o = openoptions(m, zoom);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->lblwager->text(), QString("Total Wagered           2147483647"));
    EXPECT_EQ(StatLabel::split(o->lblreturned->text()), std::make_pair(QString("Returned To Player"), QString("% 0")));
    EXPECT_EQ(StatLabel::split(o->lblwinlose->text()).second, QString("2147478647"));
    EXPECT_EQ(StatLabel::split("Winning/Losing -17"), std::make_pair(QString("Winning/Losing"), QString("-17")));
    EXPECT_EQ(StatLabel::split("Games Played      "), std::make_pair(QString("Games Played"), QString()));
    int column = -1;
    for (QLabel* l : statrows(o)) {
      SCOPED_TRACE(l->text().toStdString() + " at zoom " + std::to_string(zoom));
      const Ink ink = measureon(o, l);
      const QRect cell(l->mapTo(o, QPoint(0, 0)), l->size());
      ASSERT_TRUE(ink.box.isValid());
      // Inside the cell, clear of its border, and ending where the others end.
      EXPECT_TRUE(cell.adjusted(2, 2, -2, -2).contains(ink.box));
      if (column < 0) column = ink.box.right();
      // The cells from Freespins Won down lie 10 twips further right.
      EXPECT_NEAR(ink.box.right(), column, 1 + px(10, zoom));
      EXPECT_GE(ink.box.right(), cell.right() - l->font().pixelSize());
      // The caption starts the row: the whole of it, not cut short.
      const QFontMetrics fm(l->font());
      const auto [caption, figure] = StatLabel::split(l->text());
      EXPECT_LE(fm.horizontalAdvance(caption) + QFontMetrics(static_cast<StatLabel*>(l)->figurefont()).horizontalAdvance(figure),
                l->contentsRect().width() - 3 * std::max(3, l->font().pixelSize() / 3));
    }
    o->close();
  }
}

TEST(Fit, OptionsMarksGrowWithTheWindow) {
  // The radio and check marks keep their size beside their captions when
  // the window is scaled: about 0.85 of the caption's face, and a rim, at both sizes.
  for (double zoom : {1.0, 1.8}) {
    Machine m;
    ZarnOptions* o = openoptions(m, zoom);
    ASSERT_NE(o, nullptr);
    int marks = 0;
    for (QAbstractButton* b : o->findChildren<QAbstractButton*>()) {
      const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
      if (!radio && !qobject_cast<QCheckBox*>(b)) continue;
      SCOPED_TRACE(b->text().toStdString() + " at zoom " + std::to_string(zoom));
      QStyleOptionButton opt;
      opt.initFrom(b);
      const QRect mark =
          b->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, b);
      const int face = QFontInfo(b->font()).pixelSize();
      EXPECT_NEAR(mark.height(), face * 0.85 + 2, 1.5) << "face " << face;  // with its 1-px rim
      EXPECT_EQ(mark.width(), mark.height());
      ++marks;
    }
    EXPECT_GE(marks, 15);
    o->close();
  }
}

TEST(Contrast, EveryTextStandsOutFromWhatIsBehindIt) {
  {
    Machine m;
    m.st().bank = 1234567;
    m.st().grand = 999999;
    m.st().major = 99999;
    m.st().minor = 9999;
    m.bet(25, 20);
    m.script({1, 1, 10, 10, 1});
    m.w->spin().pressspin();
    m.clock.advance(5000);
    Zarn& w = *m.w;
    checklegible(w, {{"meters", w.controls().panelbank}, {"meters", w.controls().Lblcredit}, {"meters", w.controls().lbllines},
                     {"meters", w.controls().lblbet}, {"meters", w.controls().lbllast}, {"meters", w.controls().lbltotallast},
                     {"meters", w.controls().LABWIN}, {"meters", w.controls().lblwin}, {"jackpots", w.controls().lblgrand},
                     {"jackpots", w.controls().lblmajor}, {"jackpots", w.controls().lblminor}});
  }
  {
    Machine m;
    m.st().freespinsawarded = 30;
    m.st().multiplier = 10;
    showstatus(m, QString::fromStdString(spinslefttext(m.st())));
    checklegible(*m.w, {{"free spins", m.w->controls().spinsleft}});
    showstatus(m, "Freespins Completed          ");
    m.w->controls().takewin->show();
    checklegible(*m.w, {{"series end", m.w->controls().spinsleft}});
  }
  {
    Machine m;
    jackpotbetprize(m);
    checklegible(*m.w, {{"jackpot time", m.w->controls().spinsleft}, {"jackpot time", m.w->controls().lbljackpotwon}});
  }
  {
    // The free-spins award: the offer, then the multiplier, each as it blinks on.
    Machine m;
    m.w->spin().insertcredit();
    m.bet(25, 1);
    m.script({10, 7, 4, 1, 1});
    m.w->spin().pressspin();
    m.rng.push({1, 1});  // 30 spins, X 10
    ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().lblspinswon->isVisible(); }, 30000, 100));
    checklegible(*m.w, {{"award", m.w->controls().lblspinswon}});
    m.w->freespins().acceptspins();
    ASSERT_TRUE(m.clock.advanceUntil([&] { return m.w->controls().lblwinsx->isVisible(); }, 30000, 100));
    checklegible(*m.w, {{"multiplier", m.w->controls().lblwinsx}, {"multiplier", m.w->controls().spinsleft}});
  }
  {
    Machine m;
    m.w->spin().insertcredit();
    m.bet(25, 2);
    m.script({10, 7, 1, 1, 1});
    m.w->spin().pressspin();
    m.clock.advance(3000);
    m.w->gamble().gamblestart();
    ASSERT_TRUE(m.w->controls().pandouble->isVisible());
    checklegible(*m.w, {{"gamble", m.w->controls().risklab}, {"gamble", m.w->controls().lblblackred}, {"gamble", m.w->controls().lblsuit}});
  }
  {
    Machine m;
    m.st().bank = 0;
    m.w->spin().pressspin();
    ASSERT_TRUE(m.w->controls().pannomoney->isVisible());
    checklegible(*m.w, {{"no credit", m.w->controls().pannomoney}});
  }
  {
    // The notices over the reels on the same glass: a failed save, and a
    // limit that stopped autoplay.
    Machine m;
    m.st().bank = 1000;
    m.bet(25, 20);
    m.script({10, 6, 1, 1, 1});
    m.w->playertext().limits.loss = 500;
    m.w->spin().autoplayswitch();
    ASSERT_TRUE(m.clock.advanceUntil([&] { return m.st().autoplay == 0; }, 60000, 50));
    QLabel* stopped = nullptr;
    for (QLabel* l : m.w->findChildren<QLabel*>())
      if (l->text() == "Autoplay stopped: loss limit 500") stopped = l;
    ASSERT_NE(stopped, nullptr);
    QLabel* save = m.w->controls().pansave;  // as a failed save shows it, out of the stop's way
    save->setText("Your game cannot be saved: the disk is full.\nPlay stops until it can be saved.");
    save->move(save->x(), stopped->geometry().bottom() + 20);
    save->show();
    checklegible(*m.w, {{"save failed", save}, {"autoplay", stopped}});
  }
  {
    // The session reminder's title and figures.
    Machine m;
    m.w->playertext().limits.reminder = 15;
    m.w->spin().insertcredit();
    m.clock.advance(15 * 60 * 1000 + 1000);
    ASSERT_TRUE(m.w->reminder().showing());
    QLabel *title = nullptr, *body = nullptr;
    for (QLabel* l : m.w->findChildren<QLabel*>()) {
      if (l->text() == "SESSION REMINDER") title = l;
      if (!l->text().isEmpty() && l->text() == m.w->reminder().text()) body = l;
    }
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    checklegible(*m.w, {{"reminder", title}, {"reminder", body}});
  }
  {
    // The options window: the statistics on their dark cells, the coloured
    // texts on their light ones.
    Machine m;
    ZarnOptions* o = openoptions(m);
    ASSERT_NE(o, nullptr);
    QList<QLabel*> labels = statrows(o);
    labels << o->lblgrandwon << o->lblplayername << o->lblcurrentplayer << o->speedlab;
    for (QLabel* l : labels) {
      SCOPED_TRACE(l->text().toStdString());
      const Ink ink = measureon(o, l);
      std::printf("contrast options        %-44s worst %5.2f median %5.2f (%d px)\n",
                  ('"' + l->text() + '"').toUtf8().constData(), ink.worst, ink.median, ink.pixels);
      EXPECT_GT(ink.pixels, 8);
      EXPECT_GE(ink.worst, 3.0);
    }
    o->close();
  }
}
