#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include <cstdlib>

#include "art/art.h"
#include "paint.h"
#include "pictures.h"
#include "reels.h"

namespace {

using zarn::art::designSize;
using zarn::art::names;
using zarn::art::render;

int distinctColours(const QImage& img) {
  QSet<QRgb> seen;
  for (int y = 0; y < img.height(); y += 1)
    for (int x = 0; x < img.width(); x += 1) seen.insert(img.pixel(x, y));
  return static_cast<int>(seen.size());
}

// Mean absolute difference per channel, 0..255.
double meanDiff(const QImage& a, const QImage& b) {
  EXPECT_EQ(a.size(), b.size());
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
             std::abs(qAlpha(p) - qAlpha(q));
    }
  return sum / (4.0 * a.width() * a.height());
}

double meanLightness(const QImage& img) {
  double sum = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) sum += QColor(img.pixel(x, y)).lightnessF();
  return sum / (img.width() * img.height());
}

TEST(Art, CatalogueIsCompleteAndUnique) {
  const QStringList all = names();
  EXPECT_EQ(static_cast<qsizetype>(QSet<QString>(all.begin(), all.end()).size()), all.size());
  struct Expect { const char* name; int w, h; };
  const Expect table[] = {
      {"symbol.ship", 125, 125},  {"symbol.sunset", 125, 125}, {"reel1", 125, 3625},     {"reel5", 125, 3625},
      {"background", 800, 600},   {"bar", 800, 82},            {"bar.coinsin", 110, 53}, {"bar.autoplayon", 114, 54},
      {"options", 80, 46},        {"menu", 74, 46},            {"marker.lit.1", 23, 23}, {"marker.lit.25", 23, 23},
      {"marker.unlit.2", 23, 23}, {"cyan", 125, 125},          {"takewin", 164, 50},     {"exitpays", 118, 43},
      {"return2game", 748, 59},   {"menu.exit", 104, 34},      {"icon", 64, 64},         {"scatter.23", 125, 125},
      {"wild.6", 125, 125},       {"board", 675, 380},         {"star.1", 124, 148},     {"star.3", 139, 94},
      {"jackpotwon.12", 429, 162}, {"ball.17", 40, 40},        {"wheel", 675, 380},      {"paytable", 675, 380},
      {"card.5", 104, 157},       {"peel.24", 104, 157},       {"suit.9", 54, 54},       {"gamble", 282, 380},
  };
  for (const Expect& e : table) {
    EXPECT_TRUE(all.contains(e.name)) << e.name;
    EXPECT_EQ(designSize(e.name), QSize(e.w, e.h)) << e.name;
  }
  EXPECT_FALSE(all.contains("marker.unlit.1"));
  EXPECT_FALSE(designSize("no.such.picture").isValid());
  EXPECT_TRUE(render("no.such.picture", QSize(10, 10)).isNull());
}

TEST(Art, EveryPictureRendersAtDesignSizeAndSharpAtDouble) {
  for (const QString& n : names()) {
    SCOPED_TRACE(n.toStdString());
    const QSize s = designSize(n);
    const QImage one = render(n, 1.0);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.size(), s);
    const QImage two = render(n, 2.0);
    ASSERT_FALSE(two.isNull());
    EXPECT_EQ(two.size(), s * 2);
    if (n == "cyan") continue;  // a plain colour by design; checked below
    EXPECT_GT(distinctColours(two), 40);
  }
}

TEST(Art, CyanIsPlainLightCyan) {
  const QImage img = render("cyan", 2.0);
  EXPECT_EQ(distinctColours(img), 1);
  EXPECT_EQ(img.pixel(7, 9), qRgb(0xBF, 0xFF, 0xFF));
}

TEST(Art, ReelCellsShowTheStripSymbols) {
  // At design size and at double size.
  const QSize cellSizes[] = {QSize(125, 125), QSize(250, 250)};
  for (const QSize cell : cellSizes) {
    for (int r = 1; r <= zarn::kReels; ++r) {
      const QImage reel = render(QStringLiteral("reel%1").arg(r), QSize(cell.width(), cell.height() * zarn::kCells));
      for (int k : {0, 5, 13, 22, 28}) {
        SCOPED_TRACE(testing::Message() << "reel " << r << " cell " << k << " size " << cell.width());
        const zarn::Symbol s = zarn::strips[r][k];
        const QImage want = render(zarn::art::detail::symbolPicture(s), cell);
        const QImage got = reel.copy(0, cell.height() * k, cell.width(), cell.height());
        EXPECT_EQ(got, want);
        // A different symbol does not pass for it.
        const zarn::Symbol other = static_cast<zarn::Symbol>((s + 1) % zarn::kSymbols);
        EXPECT_NE(got, render(zarn::art::detail::symbolPicture(other), cell));
      }
    }
  }
}

TEST(Art, SymbolsAreDistinctPictures) {
  for (int a = 0; a < zarn::kSymbols; ++a)
    for (int b = a + 1; b < zarn::kSymbols; ++b) {
      const QImage ia = render(zarn::art::detail::symbolPicture(static_cast<zarn::Symbol>(a)), 1.0);
      const QImage ib = render(zarn::art::detail::symbolPicture(static_cast<zarn::Symbol>(b)), 1.0);
      EXPECT_GT(meanDiff(ia, ib), 8.0) << a << " vs " << b;
    }
}

TEST(Art, EverySymbolStaysInsideItsCellWithAMargin) {
  // Within kMargin pixels of the cell's edge only the bare cell shows, so no
  // symbol touches its neighbour on the reel. Also for every animation frame.
  constexpr int kMargin = 3;
  QImage bare(125, 125, QImage::Format_ARGB32_Premultiplied);
  bare.fill(Qt::transparent);
  {
    QPainter p(&bare);
    p.setRenderHints(QPainter::Antialiasing);
    zarn::art::paint::cellBackground(p, QRectF(0, 0, 125, 125));
  }
  QStringList pictures;
  for (int s = 0; s < zarn::kSymbols; ++s) pictures << zarn::art::detail::symbolPicture(static_cast<zarn::Symbol>(s));
  for (int i = 1; i <= 23; ++i) pictures << QStringLiteral("scatter.%1").arg(i);
  for (int i = 1; i <= 6; ++i) pictures << QStringLiteral("wild.%1").arg(i);
  for (const QString& name : pictures) {
    const QImage img = render(name, 1.0);
    int worst = 0, wx = -1, wy = -1;
    for (int y = 0; y < 125; ++y)
      for (int x = 0; x < 125; ++x) {
        if (x >= kMargin && x < 125 - kMargin && y >= kMargin && y < 125 - kMargin) continue;
        const QRgb a = img.pixel(x, y), b = bare.pixel(x, y);
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        if (d > worst) worst = d, wx = x, wy = y;
      }
    EXPECT_LE(worst, 6) << name.toStdString() << " at " << wx << "," << wy;
  }
}

TEST(Art, ScatterAndWildLoopsMoveAtAGlance) {
  // Every step of a loop changes the picture visibly, half a loop changes it
  // a lot, and the last frame leads back into the first without a jump.
  struct Case { const char* prefix; int frames; double step, half; };
  const Case table[] = {{"scatter", 23, 1.8, 10.0}, {"wild", 6, 8.0, 15.0}};
  for (const Case& c : table) {
    SCOPED_TRACE(c.prefix);
    std::vector<QImage> f;
    for (int i = 1; i <= c.frames; ++i) f.push_back(render(QStringLiteral("%1.%2").arg(c.prefix).arg(i), 1.0));
    double smallest = 1e9, largest = 0;
    for (int i = 0; i < c.frames; ++i) {
      const double d = meanDiff(f[static_cast<std::size_t>(i)], f[static_cast<std::size_t>((i + 1) % c.frames)]);
      smallest = std::min(smallest, d);
      largest = std::max(largest, d);
    }
    std::printf("%s: steps %.1f..%.1f, half loop %.1f\n", c.prefix, smallest, largest,
                meanDiff(f[0], f[static_cast<std::size_t>(c.frames / 2)]));
    EXPECT_GT(smallest, c.step);
    EXPECT_LT(largest, smallest * 3);  // no jump where the loop closes
    EXPECT_GT(meanDiff(f[0], f[static_cast<std::size_t>(c.frames / 2)]), c.half);
  }
}

// Share of each of twelve hue sectors among the coloured pixels of a region.
std::vector<double> hueShares(const QImage& img, const QRect& region) {
  std::vector<double> bins(12, 0.0);
  double total = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const QColor c = QColor::fromRgba(img.pixel(x, y));
      if (c.alpha() < 200 || c.hsvSaturationF() < 0.25 || c.valueF() < 0.2) continue;
      bins[static_cast<std::size_t>(c.hsvHue() / 30 % 12)] += 1;
      total += 1;
    }
  for (double& b : bins) b = total > 0 ? b / total : 0;
  return bins;
}

// How much two hue distributions share (1: the same colours, 0: none alike).
double overlap(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::min(a[i], b[i]);
  return sum;
}

TEST(Art, PassportAndCaravanCarryEmblemsOfTheirOwn) {
  // Above the book and the caravan each has its own emblem: large enough to
  // read in a 125 px cell, and in colours of its own.
  const QRect above(10, 4, 105, 40);
  const QImage passport = render("symbol.passport", 1.0), caravan = render("symbol.caravan", 1.0);
  const auto a = hueShares(passport, above), b = hueShares(caravan, above);
  std::printf("emblems: hue overlap %.2f\n", overlap(a, b));
  EXPECT_LT(overlap(a, b), 0.4);
  for (const QImage* img : {&passport, &caravan}) {
    int coloured = 0;
    for (int y = above.top(); y <= above.bottom(); ++y)
      for (int x = above.left(); x <= above.right(); ++x) {
        const QColor c = QColor::fromRgba(img->pixel(x, y));
        coloured += c.hsvSaturationF() > 0.25 && c.valueF() > 0.2;
      }
    EXPECT_GT(coloured, above.width() * above.height() / 4);
  }
}

TEST(Art, ThePlaneFliesOnABlueSkyUnlikeTheScatter) {
  // Inside the plane's disc blue rules and the scatter's sunset hues (reds,
  // oranges, purples) are all but absent; the scatter is full of them.
  const auto shares = [](const QString& name, QPointF centre, double radius) {
    const QImage img = render(name, 1.0);
    int blue = 0, sunset = 0, all = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        if (std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) > radius) continue;
        const QColor c = QColor::fromRgba(img.pixel(x, y));
        ++all;
        if (c.hsvSaturationF() < 0.3) continue;
        const int h = c.hsvHue();
        blue += h >= 185 && h <= 235;
        sunset += h >= 270 || h <= 45;
      }
    return std::pair<double, double>(double(blue) / all, double(sunset) / all);
  };
  const auto [planeBlue, planeSunset] = shares("symbol.plane", QPointF(62.5, 62.5), 50);
  const auto [scatterBlue, scatterSunset] = shares("scatter.1", QPointF(62.5, 62.5), 50);
  std::printf("plane: blue %.2f, sunset hues %.2f; scatter: blue %.2f, sunset hues %.2f\n", planeBlue, planeSunset,
              scatterBlue, scatterSunset);
  EXPECT_GT(planeBlue, 0.5);
  EXPECT_LT(planeSunset, 0.06);
  EXPECT_GT(scatterSunset, 0.3);
}

TEST(Art, TheWildsSunMovesSmoothlyThroughItsLoop) {
  // The sun (its yellow core, up on the left) is whole in every frame and
  // moves less than 3 px from one frame to the next, the last to the first
  // included: no frond hides it and nothing jumps.
  constexpr int kFrames = 6;
  std::vector<QPointF> centre;
  std::vector<int> size;
  for (int i = 1; i <= kFrames; ++i) {
    const QImage img = render(QStringLiteral("wild.%1").arg(i), 1.0);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 18; y <= 50; ++y)  // inside the rainbow frame
      for (int x = 20; x <= 60; ++x) {
        const QRgb c = img.pixel(x, y);
        if (qRed(c) > 235 && qGreen(c) > 190 && qBlue(c) < 150) sx += x, sy += y, ++n;
      }
    ASSERT_GT(n, 20) << "frame " << i;
    centre.push_back(QPointF(sx / n, sy / n));
    size.push_back(n);
  }
  double worst = 0;
  for (int i = 0; i < kFrames; ++i) {
    const QPointF d = centre[static_cast<std::size_t>((i + 1) % kFrames)] - centre[static_cast<std::size_t>(i)];
    worst = std::max(worst, std::hypot(d.x(), d.y()));
  }
  const auto [few, most] = std::minmax_element(size.begin(), size.end());
  std::printf("wild sun: largest step %.2f px, core %d..%d px\n", worst, *few, *most);
  EXPECT_LT(worst, 3.0);
  EXPECT_GT(*few, *most * 3 / 4);
}

TEST(Art, ThePeelsFlapStaysInsideThePicture) {
  // Along the picture's edges a peel frame shows only the card's back as it
  // was, or nothing where it has been peeled away: the lifted flap never
  // reaches the edge (where the fold meets the card's edge, a pixel or two
  // of its tip may).
  const QImage back = render("card.5", 1.0);
  for (int i = 10; i <= 24; ++i) {
    const QImage img = render(QStringLiteral("peel.%1").arg(i), 1.0);
    int flap = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        if (x > 0 && y > 0 && x < img.width() - 1 && y < img.height() - 1) continue;
        const QRgb a = img.pixel(x, y), b = back.pixel(x, y);
        if (qAlpha(a) < 200 || qAlpha(b) < 200) continue;
        flap += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 90;
      }
    EXPECT_LE(flap, 4) << "peel." << i;
  }
}

TEST(Art, SuitButtonsHaveALightFaceUnderTheirSign) {
  // The suit pictures are small 3-D buttons: light at the top left edge, dark
  // at the bottom right, a light face round the sign, the sign in its colour.
  // So red suits stay visible on the red rays of the gamble panel.
  struct Case { const char* name; bool red; };
  const Case table[] = {{"suit.6", true}, {"suit.7", false}, {"suit.8", true}, {"suit.9", false}};
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    for (double scale : {33.0 / 54.0, 1.0, 2.0}) {
      const QImage img = render(c.name, scale);
      auto at = [&](double x, double y) { return QColor(img.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale))); };
      EXPECT_GT(at(8, 27).lightnessF(), 0.85);      // face, left of the sign
      EXPECT_GT(at(27, 46).lightnessF(), 0.8);      // face, below the sign
      EXPECT_GT(at(3, 10).lightnessF(), at(51, 44).lightnessF() + 0.25);  // bevel lit top left
      const QColor sign = at(27, 27);
      if (c.red) {
        EXPECT_GT(sign.red(), sign.green() + 120);
      } else {
        EXPECT_LT(sign.lightnessF(), 0.25);
      }
    }
  }
}

TEST(Art, BarButtonsAreRaisedOverThePressedBar) {
  struct Button { const char* name; int l, t, w, h; };  // twips within the bar
  const Button table[] = {
      {"bar.coinsin", 700, 0, 1650, 795},      {"bar.payline", 2500, 0, 1515, 810},
      {"bar.btnbet", 4095, 0, 1605, 810},      {"bar.btnspin", 5850, 0, 1530, 810},
      {"bar.doublebutton", 7515, 0, 1590, 810}, {"bar.autoplayon", 9200, 0, 1710, 810},
  };
  const QImage bar = render("bar", 1.0);
  for (const Button& b : table) {
    SCOPED_TRACE(b.name);
    const QSize want(static_cast<int>(std::lround(b.w / 15.0)), static_cast<int>(std::lround(b.h / 15.0)));
    const QImage raised = render(b.name, 1.0);
    ASSERT_EQ(raised.size(), want);
    const QImage pressed = bar.copy(static_cast<int>(std::lround(b.l / 15.0)), static_cast<int>(std::lround(b.t / 15.0)),
                                    want.width(), want.height());
    EXPECT_GT(meanDiff(raised, pressed), 10.0);
    EXPECT_GT(meanLightness(raised), meanLightness(pressed) + 0.05);  // pressed looks darker
  }
}

TEST(Art, MarkersCarryLineColoursAndUnlitAreGrey) {
  const QImage lit = render("marker.lit.7", 1.0);    // red line
  const QImage lit2 = render("marker.lit.2", 1.0);   // green line
  const QColor c7(lit.pixel(17, 11)), c2(lit2.pixel(17, 11));
  EXPECT_GT(c7.red(), c7.green() + 80);
  EXPECT_GT(c2.green(), c2.red() + 80);
  for (int line = 2; line <= 25; ++line) {
    const QImage un = render(QStringLiteral("marker.unlit.%1").arg(line), 1.0);
    for (int y = 0; y < un.height(); ++y)
      for (int x = 0; x < un.width(); ++x) {
        const QColor c(un.pixel(x, y));
        ASSERT_LT(std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}), 24)
            << line << " at " << x << "," << y;
      }
  }
}

TEST(Art, BoardCellsLieOnTheBoardWithoutOverlap) {
  const QRectF board(0, 0, 675, 380);
  for (int a = 1; a <= 16; ++a) {
    const QRectF ra = zarn::art::detail::boardCellRect(a);
    EXPECT_TRUE(board.contains(ra)) << a;
    EXPECT_GE(ra.width(), 95);
    for (int b = a + 1; b <= 16; ++b) EXPECT_FALSE(ra.intersects(zarn::art::detail::boardCellRect(b))) << a << "," << b;
  }
  // Cells keep the star's corner where it lies on the board.
  EXPECT_EQ(zarn::art::detail::boardCellRect(8).topLeft(), QPointF(8500 / 15.0, 2825 / 15.0));
  EXPECT_EQ(zarn::art::detail::boardCellRect(1).topLeft(), QPointF(0, 0));
}

TEST(Art, WriteAllWritesOnePngPerPicture) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString dir = tmp.filePath("pics/sub");
  const int n = zarn::art::writeAll(dir);
  EXPECT_EQ(n, names().size());
  const QStringList files = QDir(dir).entryList({"*.png"}, QDir::Files);
  EXPECT_EQ(files.size(), names().size());
  for (const QString& name : {QString("background"), QString("reel3"), QString("marker.lit.12")}) {
    QImage img(QDir(dir).filePath(name + ".png"));
    EXPECT_EQ(img.size(), designSize(name)) << name.toStdString();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
