// The window's pictures. On a high-density screen every picture is drawn at
// its size on the device (logical size x device pixel ratio), not drawn at 1x
// and magnified: ctest runs the HiDpi tests a second time with
// QT_SCALE_FACTOR=2. And the about window's separator and picture.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <cstdlib>

#include "about.h"
#include "art/art.h"
#include "pictures.h"
#include "reels.h"
#include "window_fixture.h"

using namespace zarn;
using zarn::testing::Machine;

namespace {

// The ratio the screen is meant to have: QT_SCALE_FACTOR when it is set.
qreal wantedratio() {
  const QByteArray f = qgetenv("QT_SCALE_FACTOR");
  return f.isEmpty() ? 1.0 : f.toDouble();
}

// Largest channel difference over the pixels the picture covers fully.
int worstdifference(const QImage& shown, const QImage& picture) {
  EXPECT_EQ(shown.size(), picture.size());
  if (shown.size() != picture.size()) return 255;
  const QImage a = shown.convertToFormat(QImage::Format_ARGB32);
  const QImage b = picture.convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const QRgb q = b.pixel(x, y);
      if (qAlpha(q) != 255) continue;
      const QRgb p = a.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

// Every visible picture box without visible children shows its picture drawn
// at its size on the device.
void checkleafpictures(QWidget* top) {
  int checked = 0;
  // PictureBox has no meta-object of its own: findChildren would not tell it.
  for (QWidget* child : top->findChildren<QWidget*>()) {
    auto* b = dynamic_cast<PictureBox*>(child);
    if (!b || !b->isVisible() || b->picture().isEmpty() || !b->pictureShown() || !b->isEnabled()) continue;
    if (dynamic_cast<ReelWindow*>(b)) continue;
    bool children = false;
    for (QWidget* c : b->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) children = children || c->isVisible();
    if (children) continue;
    SCOPED_TRACE(b->picture().toStdString());
    const QPixmap shot = b->grab();
    EXPECT_DOUBLE_EQ(shot.devicePixelRatio(), wantedratio());
    const QImage want = art::render(b->picture(), shot.size());
    EXPECT_LE(worstdifference(shot.toImage(), want), 2);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

TEST(HiDpi, WindowRunsAtTheScreensPixelRatio) {
  Machine m;
  EXPECT_DOUBLE_EQ(m.w->devicePixelRatioF(), wantedratio());
  const QPixmap shot = m.w->grab();
  EXPECT_DOUBLE_EQ(shot.devicePixelRatio(), wantedratio());
  EXPECT_EQ(shot.size(), m.w->size() * wantedratio());
}

TEST(HiDpi, PicturesAreDrawnAtTheirSizeOnTheDevice) {
  Machine m;
  m.w->spin().insertcredit();
  m.bet(25, 2);
  m.script({10, 7, 1, 1, 1});  // a win, offered to the gamble
  m.w->spin().pressspin();
  m.clock.advance(3000);
  SCOPED_TRACE("machine");
  checkleafpictures(m.w.get());
  m.w->gamble().gamblestart();
  SCOPED_TRACE("gamble panel");
  checkleafpictures(m.w->controls().pandouble);
}

TEST(HiDpi, ReelsAndBackgroundAreDrawnAtTheirSizeOnTheDevice) {
  Machine m;
  const qreal r = wantedratio();
  // Reel 1 at rest: its top cell is the strip's cell at the reel's stop.
  ReelWindow* reel = m.w->controls().Picture[1];
  // (A screen too small for the machine at 1:1 has it at the zoom that fits.)
  const int cell = px(kCellTwips, m.w->controls().zoom);
  const int k = -reel->top() / kCellTwips;
  const QImage shot = reel->grab().toImage();
  const int dcell = qRound(cell * r);
  const QImage want = art::render(art::detail::symbolPicture(strips[1][k]), QSize(dcell, dcell));
  EXPECT_LE(worstdifference(shot.copy(0, 0, dcell, dcell), want), 2);
  // The bare window in the top-left corner shows the background picture.
  const QImage window = m.w->grab().toImage();
  const double zoom = m.w->controls().zoom;
  const QImage back = art::render("background", QSize(px(12000, zoom), px(9000, zoom)) * r);
  const QRect corner(0, 0, qRound(30 * zoom * r), qRound(40 * zoom * r));
  EXPECT_LE(worstdifference(window.copy(corner), back.copy(corner)), 2);
}

// A strip of a white cell over a black one (4 rows each, black beyond):
// each row of the smear is the mean of the rows about it.
TEST(ReelSmear, EachRowIsTheMeanOfTheRowsAboutIt) {
  QImage white(2, 4, QImage::Format_RGB32), black(2, 4, QImage::Format_RGB32);
  white.fill(Qt::white);
  black.fill(Qt::black);
  const std::vector<QImage> cells{white, black};
  const struct {
    int first, count, length;
    std::vector<int> grey;  // the rows' grey, from `first` on
  } cases[] = {
      {0, 8, 1, {255, 255, 255, 255, 0, 0, 0, 0}},      // no smear: the strip itself
      {-2, 12, 4, {0, 63, 127, 191, 255, 191, 127, 63, 0, 0, 0, 0}},  // over the ends
      {0, 8, 8, {127, 127, 127, 127, 127, 95, 63, 31}},  // the box reaches outside the strip
  };
  for (const auto& c : cases) {
    const QImage out = smearstrip(cells, c.first, c.count, c.length);
    ASSERT_EQ(out.height(), c.count);
    std::vector<int> grey;
    for (int y = 0; y < out.height(); ++y) {
      EXPECT_EQ(out.pixel(0, y), out.pixel(1, y)) << y;
      grey.push_back(qRed(out.pixel(0, y)));
    }
    EXPECT_EQ(grey, c.grey) << "first " << c.first << ", length " << c.length;
  }
}

// Across a spin the reels are smeared while they run and every one is sharp
// at rest, with the strip drawn as it was before (so a picture of the
// resting reels is the same as ever); with motion reduced no smear shows.
TEST(ReelSmear, ReelsAreSmearedWhileTheyRunAndSharpAtRest) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    Machine m;
    m.w->playertext().reducedmotion = reduced;
    m.w->spin().insertcredit();
    m.script({3, 9, 14, 20, 25});
    std::array<int, 6> most{};
    m.w->pacer().ondraw = [&](const std::string& run, int) {
      if (run != "reels") return;
      for (int r = 1; r <= 5; ++r) most[r] = std::max(most[r], m.w->controls().Picture[r]->smear());
    };
    m.w->spin().pressspin();
    m.w->pacer().ondraw = nullptr;
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(most[r] > 0, !reduced) << "reel " << r;
      EXPECT_EQ(m.w->controls().Picture[r]->smear(), 0) << "reel " << r;
    }
    ReelWindow* reel = m.w->controls().Picture[3];
    const QImage rest = reel->grab().toImage();
    reel->setTop(reel->top(), 0);
    QImage sharp(rest.size(), QImage::Format_ARGB32_Premultiplied);
    sharp.setDevicePixelRatio(rest.devicePixelRatio());
    sharp.fill(Qt::transparent);
    {
      QPainter p(&sharp);
      reel->paintcells(p);
    }
    EXPECT_LE(worstdifference(rest, sharp), 2);
  }
}

TEST(HiDpi, AboutWindowIconIsDrawnAtItsSizeOnTheDevice) {
  Machine m;
  m.w->menu().openabout();
  auto* box = m.w->findChild<AboutZarn*>();
  ASSERT_NE(box, nullptr);
  checkleafpictures(box);
  box->close();
}

TEST(AboutWindow, SeparatorShowsGreyOverWhiteAndThePictureFillsTheSpaceBelow) {
  for (double zoom : {1.0, 1.5, 1.8}) {
    SCOPED_TRACE(zoom);
    Machine m;
    m.w->setZoom(zoom);
    m.w->menu().openabout();
    auto* box = m.w->findChild<AboutZarn*>();
    ASSERT_NE(box, nullptr);
    const QRect grey = box->greyline(), white = box->whiteline();
    EXPECT_FALSE(grey.intersects(white));
    EXPECT_GE(white.top(), px(2460, zoom));
    EXPECT_GE(white.height(), 2);
    const QImage shot = box->grab().toImage();
    const qreal r = shot.devicePixelRatio();
    auto pixel = [&](int x, int y) { return shot.pixelColor(qRound(x * r), qRound(y * r)); };
    const int x = box->width() / 2;
    EXPECT_EQ(pixel(x, grey.top()), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(pixel(x, grey.bottom()), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(pixel(x, white.top()), QColor(Qt::white));
    EXPECT_EQ(pixel(x, white.bottom()), QColor(Qt::white));
    EXPECT_EQ(pixel(x, grey.top() - 1), QColor(Qt::black));
    // Below the separator most of the window shows something.
    int lit = 0, all = 0;
    for (int y = white.bottom() + 1; y < box->height(); y += 2)
      for (int xx = 0; xx < box->width(); xx += 2, ++all) lit += pixel(xx, y).lightnessF() > 0.08;
    EXPECT_GT(lit, all * 6 / 10);
    EXPECT_TRUE(box->picJourney->isVisible());
    EXPECT_GT(box->picJourney->geometry().top(), white.bottom());
    EXPECT_LE(box->picJourney->geometry().bottom(), box->height());
    box->close();
  }
}

// The paylines view: the reels as they stood, dimmed under the lines (not a
// black void), and under the Return banner the bar's backdrop (no strip of the
// light status panel below it).
TEST(PaylinesView, ShowsTheReelsDimmedAndNoStatusStripBelowTheBanner) {
  Machine m;
  auto brightness = [](const QImage& img, const QRect& r) {
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) sum += qGray(img.pixel(x, y));
    return sum / (r.width() * r.height());
  };
  const QRect reels(66, 48, 667, 376);
  const QImage before = m.w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  m.w->menu().openpaylines();
  m.w->menu().markerhover(14);
  const QImage view = m.w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const double was = brightness(before, reels), dimmed = brightness(view, reels);
  std::printf("reels' brightness %.1f in play, %.1f in the paylines view\n", was, dimmed);
  EXPECT_GT(dimmed, 25.0);       // the symbols still there
  EXPECT_LT(dimmed, was * 0.5);  // but dimmed, so the lines read over them
  // The symbols are those the reels showed: the dimmed view follows them.
  int follows = 0, samples = 0;
  for (int y = reels.top(); y <= reels.bottom(); y += 7)
    for (int x = reels.left(); x <= reels.right(); x += 7, ++samples)
      follows += (qGray(before.pixel(x, y)) > 128) == (qGray(view.pixel(x, y)) > 40);
  EXPECT_GT(follows, samples * 3 / 4);
  // The light strip of the status panel ends at 581; the banner at 578.
  for (int y = 576; y <= 580; ++y)
    for (int x = 100; x < 600; x += 25) EXPECT_LT(qGray(view.pixel(x, y)), 120) << x << "," << y;
  m.w->menu().closepaylines();
  EXPECT_EQ(m.w->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
}
