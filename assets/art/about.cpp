// The about window's picture: a journey round the world at sunset, under the
// separator lines.
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "paint.h"
#include "pictures.h"

namespace zarn::art::detail {

using namespace paint;

namespace {

// Paints the about band in a 371 by 127 design space and registers it under the name "about.band".
// drawAboutBand clips to a rounded frame and paints from back to front: sky, sun, stars, clouds,
// the route and plane, two balloons, sea, the sun's path, the liner and the island. It then lifts
// the clip and draws the gold frame over the edge. Each vehicle helper draws in its own unit frame
// inside save and restore, so it leaves the painter as it found it.
constexpr double W = 371, H = 127;

// The hull is drawn 100 units long from its left tip at the origin, with negative y above the
// waterline, and is scaled by len / 100; for example, len 62 gives 0.62, so the 14-unit hull depth
// is about 8.7 pixels.
void liner(QPainter& p, QPointF at, double len) {
  // Hull, superstructure and two funnels in evening colours.
  p.save();
  p.translate(at);
  p.scale(len / 100.0, len / 100.0);
  QPainterPath hull;
  hull.moveTo(0, 0);
  hull.lineTo(100, -3);
  hull.quadTo(96, 8, 90, 14);
  hull.lineTo(10, 14);
  hull.quadTo(4, 9, 0, 0);
  p.setPen(QPen(QColor(0x10, 0x06, 0x20), 1.0));
  p.setBrush(vgrad(QRectF(0, -3, 100, 17), QColor(0x3A, 0x2A, 0x60), QColor(0x14, 0x0A, 0x28)));
  p.drawPath(hull);
  p.setBrush(vgrad(QRectF(18, -16, 64, 15), QColor(0xFF, 0xE8, 0xD8), QColor(0xD8, 0xA8, 0xA8)));
  p.drawRect(QRectF(18, -9, 64, 8));
  p.drawRect(QRectF(28, -16, 44, 7));
  p.setBrush(QColor(0xE0, 0x40, 0x30));
  p.drawRect(QRectF(38, -28, 8, 12));
  p.drawRect(QRectF(54, -28, 8, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xE0, 0x80));
  // This places ten lights 6 units apart, from x 22 to x 76.
  for (double x = 22; x < 80; x += 6) p.drawEllipse(QPointF(x, -5), 1.3, 1.3);
  p.restore();
}

// The body runs from x -30 to the nose at 31, so len / 60 makes it about len pixels long; because
// rotation comes before scaling, positive angleDeg turns the nose down about at in y-down
// coordinates.
void airliner(QPainter& p, QPointF at, double len, double angleDeg) {
  p.save();
  p.translate(at);
  p.rotate(angleDeg);
  p.scale(len / 60.0, len / 60.0);
  p.setPen(QPen(QColor(0x30, 0x30, 0x50), 0.8));
  p.setBrush(QColor(0xF4, 0xF6, 0xFF));
  QPainterPath body;
  body.moveTo(-30, -2);
  body.lineTo(24, -3);
  body.quadTo(30, -2, 31, 0);
  body.quadTo(30, 2, 24, 3);
  body.lineTo(-26, 2.5);
  body.closeSubpath();
  p.drawPath(body);
  p.drawPolygon(QPolygonF({QPointF(-2, 0), QPointF(-14, 16), QPointF(-8, 16), QPointF(10, 1)}));
  p.drawPolygon(QPolygonF({QPointF(-2, -1), QPointF(-12, -12), QPointF(-7, -12), QPointF(8, -1)}));
  p.setBrush(QColor(0xE0, 0x30, 0x30));
  p.drawPolygon(QPolygonF({QPointF(-24, -2), QPointF(-31, -12), QPointF(-26, -12), QPointF(-18, -2)}));
  p.restore();
}

void drawAboutBand(QPainter& p) {
  const QRectF all(0.5, 0.5, W - 1, H - 1);
  QPainterPath frame;
  frame.addRoundedRect(all, 8, 8);
  p.save();
  // The restore at the end lifts this clip before goldFrame, so the frame is not clipped.
  p.setClipPath(frame, Qt::IntersectClip);
  // The sky gradient spans y 0 to 84, and the sea fills from 84 to the bottom edge at 126.5.
  constexpr double horizon = 84;
  // Sky and sun.
  QLinearGradient sky(QPointF(0, 0), QPointF(0, horizon));
  sky.setColorAt(0, QColor(0x2A, 0x14, 0x60));
  sky.setColorAt(0.45, QColor(0xC8, 0x3A, 0x6A));
  sky.setColorAt(0.8, QColor(0xFF, 0x90, 0x38));
  sky.setColorAt(1, QColor(0xFF, 0xD8, 0x70));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRect(all);
  // The sun's centre sits 2 pixels below the horizon, so the later sea covers its lower part.
  const QPointF sunC(206, horizon + 2);
  QRadialGradient glow(sunC, 70);
  glow.setColorAt(0, QColor(255, 250, 200, 230));
  glow.setColorAt(0.3, QColor(255, 220, 120, 140));
  glow.setColorAt(1, QColor(255, 160, 60, 0));
  p.setBrush(glow);
  p.drawEllipse(sunC, 70, 70);
  QRadialGradient sun(sunC - QPointF(3, 4), 20);
  sun.setColorAt(0, QColor(255, 255, 230));
  sun.setColorAt(1, QColor(255, 170, 40));
  p.setBrush(sun);
  p.drawEllipse(sunC, 18, 18);
  // Stars still out in the dark top corner.
  for (QPointF s : {QPointF(22, 12), QPointF(58, 22), QPointF(94, 9), QPointF(300, 14), QPointF(342, 26)})
    sparkle(p, s, 4, QColor(255, 255, 230), 0.9);
  cloud(p, QPointF(120, 40), 46, 0.55);
  cloud(p, QPointF(312, 52), 38, 0.5);
  // The flight path from the islands to the far side of the world.
  p.setPen(QPen(QColor(255, 255, 255, 200), 1.3, Qt::DashLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath route;
  route.moveTo(40, 70);
  // The route arches toward control point (150, -10) and ends at (262, 30), just short of the
  // plane at (270, 32).
  route.quadTo(150, -10, 262, 30);
  p.drawPath(route);
  airliner(p, QPointF(270, 32), 34, 18);
  // Balloons drifting over the sea.
  p.save();
  // Read from the bottom up: the balloon's point (99.5, 125) goes to the origin, is shrunk to 15
  // percent, and lands at (318, 58).
  p.translate(318, 58);
  p.scale(0.15, 0.15);
  p.translate(-99.5, -125);
  drawFlightBalloon(p);
  p.restore();
  p.save();
  p.translate(150, 62);
  p.scale(0.09, 0.09);
  p.translate(-99.5, -125);
  drawFlightBalloon(p);
  p.restore();
  // Sea with the sun's path and a liner on the horizon.
  QRectF sea(all.left(), horizon, all.width(), all.bottom() - horizon);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(sea, QColor(0xC0, 0x40, 0x68), QColor(0x1A, 0x0A, 0x48)));
  p.drawRect(sea);
  p.setPen(QPen(QColor(255, 220, 130, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
  // The eight strokes sit 4.5 pixels apart and narrow by 2.5 per side; i 0 spans 52 pixels and i 7
  // spans 17.
  for (int i = 0; i < 8; ++i) {
    const double w = 26 - i * 2.5;
    p.drawLine(QPointF(sunC.x() - w, horizon + 4 + i * 4.5), QPointF(sunC.x() + w, horizon + 4 + i * 4.5));
  }
  liner(p, QPointF(262, horizon + 1), 62);
  // An island with palms on the left.
  p.setPen(Qt::NoPen);
  QRadialGradient sand(QPointF(52, horizon + 14), 50);
  sand.setColorAt(0, QColor(0xFF, 0xE0, 0x98));
  sand.setColorAt(1, QColor(0xC8, 0x90, 0x48));
  p.setBrush(sand);
  p.drawEllipse(QPointF(54, horizon + 18), 52, 14);
  palm(p, QPointF(40, horizon + 12), 62, -0.4, 0.22);
  palm(p, QPointF(70, horizon + 14), 46, 0.3, -0.25);
  p.restore();
  goldFrame(p, all, 4, 8);
}

}  // namespace

// There is no compose function, so renderPicture paints drawAboutBand scaled from 371 x 127.
void addAbout(Catalogue& c) { c.push_back({"about.band", QSize(371, 127), drawAboutBand, {}}); }

}  // namespace zarn::art::detail
