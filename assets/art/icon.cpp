#include "icon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <cmath>
#include <functional>

#include "paint.h"

namespace zarn::art {

namespace {

using namespace paint;

// Design units: the icon is drawn on a 64 x 64 square and scaled.
constexpr double kDesign = 64.0;

// How much detail a size carries.
struct Detail {
  bool continents;  // land on the globe
  bool grid;        // meridians and parallels
  bool gloss;       // white gloss over the upper half
  bool sparkle;     // the twinkle at the top right
  double frame;     // gold frame width in design units
  double outline;   // dark outline around the Z in design units
  bool paleTop;     // the Z's gold starts pale at its top bar
};

// Up to 24 px the Z's gold stays deep from its top bar down: a pale top bar
// would melt into the gloss.
Detail detailFor(int px) {
  if (px <= 16) return {false, false, false, false, 5.0, 4.2, false};
  if (px <= 24) return {true, false, true, false, 4.5, 3.4, false};
  if (px <= 32) return {true, false, true, true, 4.0, 2.8, true};
  return {true, px >= 48, true, true, 3.5, 2.2, true};
}

// The letter Z as a polygon, so the icon does not depend on installed fonts.
QPainterPath letterZ() {
  const QPointF pts[] = {{16, 12}, {48, 12}, {48, 20.5}, {28.5, 43.5}, {48.5, 43.5}, {48.5, 52},
                         {15.5, 52}, {15.5, 43.5}, {35, 20.5}, {16, 20.5}};
  QPainterPath z;
  z.moveTo(pts[0]);
  for (std::size_t i = 1; i < std::size(pts); ++i) z.lineTo(pts[i]);
  z.closeSubpath();
  return z;
}

void drawGlobe(QPainter& p, QPointF c, double r, const Detail& d) {
  QPainterPath ball;
  ball.addEllipse(c, r, r);
  QRadialGradient sea(QPointF(c.x() - r * 0.35, c.y() - r * 0.4), r * 1.5);
  sea.setColorAt(0, QColor(0x9C, 0xE4, 0xFF));
  sea.setColorAt(0.45, QColor(0x2A, 0x8C, 0xE0));
  sea.setColorAt(1, QColor(0x0A, 0x2E, 0x7A));
  p.setPen(QPen(QColor(0x0A, 0x26, 0x60), 1.0));
  p.setBrush(sea);
  p.drawPath(ball);

  if (d.continents) {
    // Land as shapes cut to the ball (no clipping, so the SVG stays plain paths).
    struct Blob { double x, y, rx, ry, rot; };
    static const Blob blobs[] = {{-0.55, -0.35, 0.32, 0.24, 20}, {-0.45, 0.10, 0.18, 0.34, -10},
                                 {-0.30, 0.55, 0.16, 0.22, 15},  {0.45, -0.50, 0.36, 0.18, -5},
                                 {0.62, 0.10, 0.20, 0.34, 10},   {0.40, 0.62, 0.18, 0.14, 0}};
    QPainterPath land;
    for (const Blob& b : blobs) {
      QPainterPath e;
      e.addEllipse(QPointF(0, 0), b.rx * r, b.ry * r);
      QTransform t;
      t.translate(c.x() + b.x * r, c.y() + b.y * r);
      t.rotate(b.rot);
      land = land.united(t.map(e));
    }
    land = land.intersected(ball);
    QLinearGradient green(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    green.setColorAt(0, QColor(0x9B, 0xE0, 0x5A));
    green.setColorAt(1, QColor(0x2C, 0x8A, 0x2A));
    p.setPen(QPen(QColor(0x1C, 0x5A, 0x1A), 0.5));
    p.setBrush(green);
    p.drawPath(land);
  }
  if (d.grid) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 80), 0.5));
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    for (double k : {0.5, 0.87}) p.drawEllipse(c, r * k, r);
    for (int i = -2; i <= 2; ++i) {
      const double y = i * r * 0.38;
      const double half = std::sqrt(std::max(0.0, r * r - y * y));
      p.drawLine(QPointF(c.x() - half, c.y() + y), QPointF(c.x() + half, c.y() + y));
    }
  }
  QRadialGradient shine(QPointF(c.x() - r * 0.38, c.y() - r * 0.45), r * 0.6);
  shine.setColorAt(0, QColor(255, 255, 255, 150));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawPath(ball);
  QRadialGradient rim(c, r);
  rim.setColorAt(0.75, QColor(0, 0, 0, 0));
  rim.setColorAt(1, QColor(0, 0, 40, 100));
  p.setBrush(rim);
  p.drawPath(ball);
}

// Draws the icon in design units for a target of px pixels.
void drawIcon(QPainter& p, int px) {
  const Detail d = detailFor(px);
  const QRectF box(1, 1, 62, 62);
  const double radius = 13;

  // Panel: the machine's deep blue, framed in gold.
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(box, QColor(0x40, 0x2C, 0xC8), QColor(0x0C, 0x06, 0x40)));
  p.drawRoundedRect(box, radius, radius);
  drawGlobe(p, QPointF(32, 32), 22, d);
  if (d.gloss) {
    QRectF gl = box.adjusted(d.frame + 1, d.frame + 0.5, -d.frame - 1, 0);
    gl.setHeight(box.height() * 0.42);
    p.setPen(Qt::NoPen);
    p.setBrush(vgrad(gl, QColor(255, 255, 255, 90), QColor(255, 255, 255, 0)));
    p.drawRoundedRect(gl, radius - d.frame, radius - d.frame);
  }
  goldFrame(p, box, d.frame, radius);

  // The gold Z with a dark outline and a soft shadow.
  const QPainterPath z = letterZ();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawPath(z.translated(1.6, 1.8));
  p.setPen(QPen(QColor(0x40, 0x10, 0x00), d.outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(z);
  QLinearGradient gold(QPointF(0, 12), QPointF(0, 52));
  gold.setColorAt(0, d.paleTop ? QColor(0xFF, 0xFF, 0xB0) : QColor(0xFF, 0xE8, 0x60));
  gold.setColorAt(0.4, QColor(0xFF, 0xD0, 0x20));
  gold.setColorAt(0.6, QColor(0xE0, 0x90, 0x00));
  gold.setColorAt(1, QColor(0xFF, 0xD8, 0x40));
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  p.drawPath(z);

  if (d.sparkle) sparkle(p, QPointF(50, 12.5), 7.5);
}

}  // namespace

QImage renderIcon(int px) {
  if (px < 1) return {};
  QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  p.scale(px / kDesign, px / kDesign);
  drawIcon(p, px);
  p.end();
  return img;
}

namespace {
// An SVG document of the icon design drawn on a square canvas.
QByteArray iconDocument(int canvas, const QString& description, const std::function<void(QPainter&)>& draw) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(QSize(canvas, canvas));
  svg.setViewBox(QRect(0, 0, canvas, canvas));
  svg.setTitle("Zarn");
  svg.setDescription(description);
  QPainter p(&svg);
  p.setRenderHints(QPainter::Antialiasing);
  p.scale(canvas / kDesign, canvas / kDesign);
  draw(p);
  p.end();
  return out.data();
}
}  // namespace

QByteArray iconSvg() {
  constexpr int kCanvas = 512;
  return iconDocument(kCanvas, "Zarn video slots", [](QPainter& p) { drawIcon(p, kCanvas); });
}

QByteArray iconSymbolicSvg() {
  constexpr int kCanvas = 16;
  QPainterPath disc;
  disc.addEllipse(QPointF(kDesign / 2, kDesign / 2), 30, 30);
  // The Z a little bolder than on the coloured icon, so the cut reads at 16 px.
  QPainterPathStroker bold;
  bold.setWidth(3);
  bold.setJoinStyle(Qt::MiterJoin);
  const QPainterPath z = letterZ().united(bold.createStroke(letterZ()));
  const QPainterPath silhouette = disc.subtracted(z).simplified();
  QByteArray doc = iconDocument(kCanvas, "Zarn video slots, symbolic", [&silhouette](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x34, 0x36));
    p.drawPath(silhouette);
  });
  // The generator gives the size in millimetres; a symbolic icon is 16 x 16 pixels.
  static const QRegularExpression size(QStringLiteral("width=\"[^\"]*\" height=\"[^\"]*\""));
  const QRegularExpressionMatch m = size.match(QString::fromUtf8(doc));
  if (m.hasMatch()) doc.replace(m.captured().toUtf8(), "width=\"16\" height=\"16\"");
  return doc;
}

int writeIconTheme(const QString& root, const QString& name) {
  int written = 0;
  const auto writesvg = [&written](const QString& dir, const QString& file, const QByteArray& svg) {
    QFile f(dir + "/" + file);
    if (QDir().mkpath(dir) && f.open(QIODevice::WriteOnly) && f.write(svg) == svg.size()) ++written;
  };
  writesvg(root + "/scalable/apps", name + ".svg", iconSvg());
  writesvg(root + "/symbolic/apps", name + "-symbolic.svg", iconSymbolicSvg());
  for (int px : kIconSizes) {
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(px);
    if (QDir().mkpath(dir) && renderIcon(px).save(dir + "/" + name + ".png", "PNG")) ++written;
  }
  return written;
}

}  // namespace zarn::art
