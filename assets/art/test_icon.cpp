#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>

#include "icon.h"

namespace {

using zarn::art::kIconSizes;
using zarn::art::renderIcon;

bool isGold(QRgb p) { return qAlpha(p) == 255 && qRed(p) > 190 && qGreen(p) > 120 && qBlue(p) < 140; }

TEST(Icon, EverySizeIsARoundedOpaqueSquare) {
  EXPECT_TRUE(renderIcon(0).isNull());
  for (int px : kIconSizes) {
    SCOPED_TRACE(px);
    const QImage img = renderIcon(px);
    ASSERT_EQ(img.size(), QSize(px, px));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);           // rounded corners
    EXPECT_EQ(qAlpha(img.pixel(px - 1, px - 1)), 0);
    EXPECT_EQ(qAlpha(img.pixel(px / 2, px / 2)), 255);
    EXPECT_EQ(qAlpha(img.pixel(px / 2, 1 + px / 32)), 255);  // the frame reaches the edge
  }
}

// The Z must read at the smallest size: its top and bottom bars and the middle
// of its diagonal are gold, the gaps between the bars are not.
TEST(Icon, TheZReadsAtEverySize) {
  for (int px : kIconSizes) {
    SCOPED_TRACE(px);
    const QImage img = renderIcon(px);
    const auto at = [&](double x, double y) { return img.pixel(int(x * px / 64.0), int(y * px / 64.0)); };
    EXPECT_TRUE(isGold(at(32, 16)));  // top bar
    EXPECT_TRUE(isGold(at(32, 48)));  // bottom bar
    EXPECT_TRUE(isGold(at(32, 32)));  // diagonal
    EXPECT_FALSE(isGold(at(20, 33)));  // left gap
    EXPECT_FALSE(isGold(at(44, 31)));  // right gap
  }
}

// The SVG shows the same picture as the PNGs (gradients, shapes and all).
TEST(Icon, SvgMatchesTheDrawnPicture) {
  const QByteArray svg = zarn::art::iconSvg();
  ASSERT_TRUE(svg.startsWith("<?xml"));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  for (int px : {64, 256}) {
    SCOPED_TRACE(px);
    QImage fromSvg(px, px, QImage::Format_ARGB32_Premultiplied);
    fromSvg.fill(Qt::transparent);
    QPainter p(&fromSvg);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&p);
    p.end();
    const QImage drawn = renderIcon(px).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int y = 0; y < px; ++y)
      for (int x = 0; x < px; ++x) {
        const QRgb a = fromSvg.pixel(x, y), b = drawn.pixel(x, y);
        sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
               std::abs(qAlpha(a) - qAlpha(b));
      }
    EXPECT_LT(sum / (4.0 * px * px), 2.0);
  }
}

// The symbolic icon is one flat colour: the globe's disc is filled, the Z cut
// out of it is empty, and nothing lies outside the disc.
TEST(Icon, SymbolicIconIsAGlobeWithTheZCutOut) {
  const QByteArray svg = zarn::art::iconSymbolicSvg();
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 16, 16));
  EXPECT_TRUE(svg.contains("width=\"16\" height=\"16\"")) << svg.left(300).toStdString();
  constexpr int px = 64;
  QImage img(px, px, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  renderer.render(&p);
  p.end();
  QSet<QRgb> colours;
  for (int y = 0; y < px; ++y)
    for (int x = 0; x < px; ++x)
      if (qAlpha(img.pixel(x, y)) == 255) colours.insert(img.pixel(x, y));
  EXPECT_EQ(colours.size(), 1);
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);       // outside the disc
  EXPECT_EQ(qAlpha(img.pixel(8, 32)), 255);    // the disc left of the Z
  EXPECT_EQ(qAlpha(img.pixel(32, 15)), 0);     // the Z's top bar
  EXPECT_EQ(qAlpha(img.pixel(32, 32)), 0);     // its diagonal
  EXPECT_EQ(qAlpha(img.pixel(32, 48)), 0);     // its bottom bar
  EXPECT_EQ(qAlpha(img.pixel(20, 33)), 255);   // the gap left of the diagonal
}

TEST(Icon, WritesAnIconThemeFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_EQ(zarn::art::writeIconTheme(dir.path(), "org.example.game"), int(kIconSizes.size()) + 2);
  EXPECT_TRUE(QFileInfo(dir.path() + "/scalable/apps/org.example.game.svg").size() > 1000);
  EXPECT_TRUE(QFileInfo(dir.path() + "/symbolic/apps/org.example.game-symbolic.svg").size() > 200);
  for (int px : kIconSizes) {
    const QImage img(QStringLiteral("%1/%2x%2/apps/org.example.game.png").arg(dir.path()).arg(px));
    EXPECT_EQ(img.size(), QSize(px, px)) << px;
  }
  // An unusable folder writes nothing.
  EXPECT_EQ(zarn::art::writeIconTheme("/proc/zarn-no-such-folder", "x"), 0);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
