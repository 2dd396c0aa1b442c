// The twelve reel symbols, their animations and the five reel strips.
#include <QLinearGradient>
#include <QPolygonF>
#include <QRadialGradient>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "paint.h"
#include "pictures.h"

namespace zarn::art::detail {

using namespace paint;

namespace {

// The cell side in design pixels. It matches the 125 x 125 size that each symbol picture registers
// in addSymbols, and cell-wide rects below use it.
constexpr double S = 125.0;  // cell size

// Wraps a brace list of points as a QPolygonF so shapes can be written inline.
QPolygonF poly(std::initializer_list<QPointF> pts) { return QPolygonF(QList<QPointF>(pts)); }

// A patch of sea with rows of little waves, rounded at its lower corners.
void sea(QPainter& p, double top, double bottom, double left, double right) {
  // The patch joins a rounded rect with a plain rect over its top half and simplifies the two
  // under a winding fill. As a result the top corners come out square and only the lower ones keep
  // the radius of 8.
  QRectF r(left, top, right - left, bottom - top);
  QLinearGradient g = vgrad(r, QColor(0x3A, 0xB4, 0xF0), QColor(0x0A, 0x4A, 0xA0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  QPainterPath patch;
  patch.addRoundedRect(r, 8, 8);
  patch.addRect(r.adjusted(0, 0, 0, -r.height() / 2));
  patch.setFillRule(Qt::WindingFill);
  p.drawPath(patch.simplified());
  p.save();
  // The waves are clipped to the patch, 1 in from its sides and bottom, so arcs that start left of
  // it or run past its right edge are cut off.
  p.setClipRect(r.adjusted(1, 0, -1, -1), Qt::IntersectClip);
  p.setPen(QPen(QColor(255, 255, 255, 190), 1.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const double h = bottom - top;
  for (int row = 0; row < 3; ++row) {
    // The three rows sit at 22, 49 and 76 percent of the height, and each row is shifted 9 further
    // right. For sea(p, 94, 121, ...) the rows fall near y 99.9, 107.2 and 114.5.
    const double y = top + h * (0.22 + row * 0.27);
    const double off = row * 9.0;
    // Each row starts 20 left of the patch so a wave already crosses its left edge. The arcs
    // repeat every 24.
    for (double x = left - 20 + off; x < right; x += 24) {
      QPainterPath w;
      w.moveTo(x, y);
      w.quadTo(x + 5, y - 3, x + 10, y);
      p.drawPath(w);
    }
  }
  p.restore();
}

// ---------------------------------------------------------------- ship
void drawShip(QPainter& p) {
  // Smoke drifting back from the funnels.
  p.setPen(QPen(QColor(0x90, 0x90, 0xA0), 0.8));
  // Each funnel trails three puffs, each 8 further left, 4 higher and 2.2 larger in radius than
  // the one before. They are drawn before the funnels so the funnels hide their bases.
  for (int i = 0; i < 3; ++i) {
    const double fx = 42 + i * 17;
    for (int k = 0; k < 3; ++k) {
      const double rr = 4.0 + k * 2.2;
      QRadialGradient g(QPointF(fx - 4 - k * 8, 19 - k * 4), rr);
      g.setColorAt(0, QColor(250, 250, 255, 230));
      g.setColorAt(1, QColor(0xB8, 0xC0, 0xD0, 210));
      p.setBrush(g);
      p.drawEllipse(QPointF(fx - 4 - k * 8, 19 - k * 4), rr, rr * 0.8);
    }
  }
  // Funnels: red with black tops, raked back.
  for (int i = 0; i < 3; ++i) {
    const double x = 38 + i * 17;
    // The funnel's bottom edge is shifted 1 to 2 right of its top, which rakes it back. A dark cap
    // covers y 22 to 28, and a light band crosses at y 31.
    QPolygonF f = poly({{x, 22}, {x + 10, 22}, {x + 12, 45}, {x + 1, 45}});
    QLinearGradient g(QPointF(x, 0), QPointF(x + 12, 0));
    g.setColorAt(0, QColor(0xFF, 0x50, 0x30));
    g.setColorAt(0.45, QColor(0xFF, 0x90, 0x70));
    g.setColorAt(1, QColor(0xB0, 0x10, 0x08));
    p.setPen(QPen(QColor(0x50, 0x08, 0x00), 1.0));
    p.setBrush(g);
    p.drawPolygon(f);
    p.setBrush(QColor(0x20, 0x20, 0x28));
    p.drawPolygon(poly({{x, 22}, {x + 10, 22}, {x + 10.6, 28}, {x + 0.4, 28}}));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    p.drawLine(QPointF(x + 0.5, 31), QPointF(x + 11, 31));
  }
  // Superstructure decks.
  auto deck = [&](QRectF r) {
    QLinearGradient g = vgrad(r, QColor(255, 255, 255), QColor(0xC8, 0xD4, 0xE4));
    p.setPen(QPen(QColor(0x40, 0x50, 0x70), 0.9));
    p.setBrush(g);
    p.drawRoundedRect(r, 1.5, 1.5);
  };
  // The lower deck, the upper deck and the bridge are drawn from the bottom up, so each upper one
  // overlaps the one below it.
  deck(QRectF(24, 56, 80, 14));
  deck(QRectF(30, 44, 64, 13));
  deck(QRectF(78, 36, 16, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1A, 0x40, 0x80));
  for (double x = 28; x < 102; x += 5) p.drawRoundedRect(QRectF(x, 60, 3, 4), 0.8, 0.8);
  for (double x = 34; x < 92; x += 5) p.drawRoundedRect(QRectF(x, 48, 3, 4), 0.8, 0.8);
  p.setBrush(QColor(0x30, 0x80, 0xD0));
  p.drawRect(QRectF(80, 38, 12, 3));
  // Hull: dark blue with a red boot-top and a white line, bow raised.
  QPainterPath hull;
  // The hull is drawn after the decks so its deck line, rising from (8, 68) at the stern to (120,
  // 63) at the bow, covers their lower edges.
  hull.moveTo(8, 68);
  hull.lineTo(120, 63);
  hull.quadTo(114, 80, 106, 96);
  hull.lineTo(26, 96);
  hull.quadTo(14, 90, 8, 68);
  hull.closeSubpath();
  QLinearGradient hg(QPointF(0, 64), QPointF(0, 96));
  hg.setColorAt(0, QColor(0x30, 0x40, 0x78));
  hg.setColorAt(0.6, QColor(0x10, 0x18, 0x40));
  hg.setColorAt(1, QColor(0x08, 0x0C, 0x20));
  p.setPen(QPen(QColor(0x05, 0x08, 0x18), 1.2));
  p.setBrush(hg);
  p.drawPath(hull);
  p.save();
  // Clipping to the hull lets the band, the sheer line and the row of lights be drawn as plain
  // full-width shapes that stop at the hull's outline.
  p.setClipPath(hull, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD8, 0x20, 0x18));
  p.drawRect(QRectF(0, 87, S, 12));
  p.setPen(QPen(QColor(255, 255, 255), 1.6));
  p.drawLine(QPointF(0, 70.5), QPointF(S, 66));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xE0, 0x80));
  // A light every 6 from x = 18, each rising 0.03 per unit toward the bow.
  for (double x = 18; x < 110; x += 6) p.drawEllipse(QPointF(x, 76.5 - (x - 18) * 0.03), 1.4, 1.4);
  p.restore();
  // Gloss along the hull.
  p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
  p.drawLine(QPointF(14, 80), QPointF(108, 79));
  // Sea with bow foam.
  sea(p, 94, 121, 4, 121);
  // The sea drawn just above starts at y 94, above the keel at 96, so it covers the bottom of the
  // hull. The foam goes on top of it.
  p.setPen(QPen(QColor(255, 255, 255), 1.0));
  p.setBrush(QColor(255, 255, 255, 230));
  QPainterPath foam;
  foam.moveTo(100, 95);
  foam.quadTo(111, 88, 119, 96);
  foam.quadTo(110, 99, 100, 95);
  p.drawPath(foam);
  p.drawEllipse(QPointF(20, 96), 9, 2.5);
  // Flags line from the bow to the funnel.
  p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.6));
  p.drawLine(QPointF(120, 63), QPointF(90, 20));
  p.drawLine(QPointF(90, 20), QPointF(90, 36));
  const QColor fc[] = {Qt::red, QColor(0xFF, 0xD0, 0x00), QColor(0x10, 0x90, 0xFF), QColor(0x20, 0xC0, 0x40)};
  // Six pennants sit at t = 1/7 to 6/7 along the line from the bow (120, 63) to the mast top (90,
  // 20). The first is at about (115.7, 56.9). The colours repeat every four pennants.
  for (int i = 0; i < 6; ++i) {
    const double t = (i + 1) / 7.0;
    const QPointF a(120 + (90 - 120) * t, 63 + (20 - 63) * t);
    p.setPen(Qt::NoPen);
    p.setBrush(fc[i % 4]);
    p.drawPolygon(poly({a, a + QPointF(-2.5, 1.0), a + QPointF(0.5, 4.0)}));
  }
}

// A five-pointed star of outer radius r, one point up.
QPolygonF starShape(QPointF c, double r) {
  // Ten vertices every 36 degrees from -90, alternating between r and 0.42 r, give a five-pointed
  // star. In a y-down painter its first point is straight up.
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    const double a = (-90 + i * 36) * kPi / 180, rr = i % 2 ? r * 0.42 : r;
    star << c + QPointF(rr * std::cos(a), rr * std::sin(a));
  }
  return star;
}

// The passport's emblem: the gold seal of its cover, a star in a laurel wreath
// on a navy medallion with a gold rim.
void passportSeal(QPainter& p, QPointF c, double r) {
  // Draws these layers in order: a gold disc of radius r, a navy disc of 0.84 r lit from the upper
  // left, a wreath of twelve leaves, and a gold star.
  p.save();
  p.setPen(QPen(QColor(0x7A, 0x52, 0x08), 1.2));
  p.setBrush(goldGrad(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)));
  p.drawEllipse(c, r, r);
  QRadialGradient navy(c - QPointF(r * 0.3, r * 0.35), r);
  navy.setColorAt(0, QColor(0x34, 0x4C, 0xA8));
  navy.setColorAt(1, QColor(0x0C, 0x16, 0x50));
  p.setBrush(navy);
  p.drawEllipse(c, r * 0.84, r * 0.84);
  // The wreath: leaves up both sides from the bottom.
  const QColor leaf(0xF4, 0xC8, 0x38), vein(0x9A, 0x6A, 0x08);
  for (int side : {-1, 1}) {
    for (int i = 0; i < 6; ++i) {
      // In a y-down painter 90 degrees is straight down. The bearings 90 ± (28 + 22i) for i = 0..5
      // start 28 degrees either side of the bottom and climb to 138 degrees away, which places six
      // leaves up each side on a circle of 0.66 r.
      const double a = (90 + side * (28 + i * 22)) * kPi / 180;
      const QPointF at = c + QPointF(r * 0.66 * std::cos(a), r * 0.66 * std::sin(a));
      p.save();
      p.translate(at);
      // Each leaf turns to its own bearing plus 70 degrees toward its side, so the leaves lean
      // along the wreath instead of pointing out from the centre.
      p.rotate(std::atan2(std::sin(a), std::cos(a)) * 180 / kPi + side * 70);
      p.setPen(QPen(vein, 0.7));
      p.setBrush(leaf);
      p.drawEllipse(QPointF(0, 0), r * 0.15, r * 0.065);
      p.restore();
    }
  }
  p.setPen(QPen(vein, 1.0));
  p.setBrush(goldGrad(QRectF(c.x() - r * 0.4, c.y() - r * 0.4, r * 0.8, r * 0.8)));
  // The star is 0.4 r in radius and raised 0.06 r above the centre.
  p.drawPolygon(starShape(c - QPointF(0, r * 0.06), r * 0.4));
  p.restore();
}

// The caravan's emblem: snow-capped mountains with pines at their feet.
void mountains(QPainter& p, double baseY) {
  p.save();
  // Each peak is a triangle from baseY up to top, shaded across its middle. The snow cap reaches
  // down 32 percent of the peak's height and out 32 percent of its half width, with a ragged lower
  // edge.
  auto peak = [&](QPointF top, double half, const QColor& light, const QColor& dark) {
    const QPolygonF hill = poly({{top.x() - half, baseY}, top, {top.x() + half, baseY}});
    p.setPen(QPen(dark.darker(140), 1.0));
    QLinearGradient g(QPointF(top.x() - half * 0.4, 0), QPointF(top.x() + half * 0.4, 0));
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setBrush(g);
    p.drawPolygon(hill);
    // The snow cap, with a ragged lower edge.
    const double depth = (baseY - top.y()) * 0.32, w = half * 0.32;
    p.setPen(QPen(QColor(0x90, 0xA8, 0xC8), 0.8));
    p.setBrush(QColor(0xFA, 0xFC, 0xFF));
    p.drawPolygon(poly({top, {top.x() + w, top.y() + depth}, {top.x() + w * 0.4, top.y() + depth * 0.8},
                        {top.x(), top.y() + depth * 1.05}, {top.x() - w * 0.45, top.y() + depth * 0.75},
                        {top.x() - w, top.y() + depth}}));
  };
  // The left peak is drawn first, so the taller right peak, topping out at y 4, overlaps it.
  peak(QPointF(38, 16), 34, QColor(0x9C, 0x8C, 0xC8), QColor(0x4C, 0x40, 0x80));
  peak(QPointF(82, 4), 42, QColor(0xA8, 0x98, 0xD8), QColor(0x50, 0x3C, 0x88));
  // Pines along the foot.
  for (double x : {14.0, 24.0, 104.0, 114.0, 96.0}) {
    // The pines right of x = 90 are 22 tall and the others 18. Each triangle's base sits 2 above
    // baseY.
    const double h = x > 90 ? 22 : 18;
    p.setPen(QPen(QColor(0x0A, 0x40, 0x18), 0.8));
    p.setBrush(vgrad(QRectF(x - 7, baseY - h, 14, h), QColor(0x30, 0xA0, 0x48), QColor(0x10, 0x60, 0x28)));
    p.drawPolygon(poly({{x, baseY - h}, {x + 6, baseY - 2}, {x - 6, baseY - 2}}));
  }
  p.restore();
}

// ---------------------------------------------------------------- caravan
void drawCaravan(QPainter& p) {
  // Drawn a little smaller than the cell, so the tow bar keeps off the edge.
  p.save();
  // Scaling by 0.95 shrinks everything toward the cell centre (62.5, 62.5). Translating there,
  // scaling and translating back keeps that centre fixed.
  p.translate(62.5, 62.5);
  p.scale(0.95, 0.95);
  p.translate(-62.5, -62.5);
  // The mountains and the ground shadow are drawn first so the caravan covers them.
  mountains(p, 56);
  groundShadow(p, QPointF(62, 112), 52, 6, 110);
  // Tow bar and jockey wheel.
  p.setPen(QPen(QColor(0x30, 0x30, 0x38), 3.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(104, 96), QPointF(121, 104));
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.0));
  p.setBrush(QColor(0x60, 0x60, 0x68));
  p.drawEllipse(QPointF(116, 108), 3, 3);
  // Body.
  QPainterPath body;
  body.moveTo(10, 100);
  body.lineTo(10, 66);
  body.cubicTo(10, 52, 20, 48, 34, 48);
  body.lineTo(94, 48);
  body.cubicTo(104, 48, 110, 56, 110, 70);
  body.lineTo(110, 96);
  body.quadTo(110, 100, 106, 100);
  body.closeSubpath();
  QLinearGradient bg(QPointF(0, 48), QPointF(0, 100));
  bg.setColorAt(0, QColor(255, 255, 255));
  bg.setColorAt(0.5, QColor(0xF4, 0xEE, 0xDC));
  bg.setColorAt(1, QColor(0xC8, 0xBE, 0xA4));
  p.setPen(QPen(QColor(0x50, 0x48, 0x38), 1.4));
  p.setBrush(bg);
  p.drawPath(body);
  p.save();
  // Clipping to the body lets the stripes be full-width rects that end at its outline. The restore
  // lifts the clip before the windows are drawn.
  p.setClipPath(body, Qt::IntersectClip);
  // Two-tone stripes.
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(QRectF(0, 80, S, 8), QColor(0xFF, 0x8A, 0x20), QColor(0xD0, 0x50, 0x00)));
  p.drawRect(QRectF(0, 80, S, 7));
  p.setBrush(QColor(0x10, 0x90, 0xB0));
  p.drawRect(QRectF(0, 88, S, 3));
  p.setBrush(vgrad(QRectF(0, 48, S, 6), QColor(0x20, 0xB0, 0xD0), QColor(0x10, 0x80, 0xA0)));
  p.drawRect(QRectF(0, 46, S, 6));
  p.restore();
  // Windows with curtains.
  auto window = [&](QRectF r) {
    // Each window gets curtains 22 percent of its width at both sides and a short light glint
    // across its top.
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1.3));
    QLinearGradient wg(r.topLeft(), r.bottomRight());
    wg.setColorAt(0, QColor(0xC8, 0xF0, 0xFF));
    wg.setColorAt(1, QColor(0x30, 0x80, 0xC0));
    p.setBrush(wg);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x60, 0x60));
    p.drawRect(QRectF(r.left() + 1, r.top() + 1, r.width() * 0.22, r.height() - 2));
    p.drawRect(QRectF(r.right() - 1 - r.width() * 0.22, r.top() + 1, r.width() * 0.22, r.height() - 2));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    p.drawLine(QPointF(r.left() + r.width() * 0.35, r.top() + 3), QPointF(r.left() + r.width() * 0.55, r.top() + 3));
  };
  window(QRectF(17, 58, 30, 17));
  window(QRectF(86, 58, 18, 17));
  // Door.
  QRectF door(56, 57, 22, 38);
  p.setPen(QPen(QColor(0x50, 0x48, 0x38), 1.2));
  p.setBrush(vgrad(door, QColor(0xFF, 0xFC, 0xF0), QColor(0xD8, 0xCE, 0xB4)));
  p.drawRoundedRect(door, 3, 3);
  p.setBrush(QColor(0x80, 0xD0, 0xF0));
  p.drawRoundedRect(QRectF(60, 61, 14, 9), 2, 2);
  p.setBrush(QColor(0xE0, 0xB0, 0x30));
  p.drawEllipse(QPointF(74, 79), 1.6, 1.6);
  // Wheel.
  QRadialGradient tg(QPointF(38, 101), 11);
  tg.setColorAt(0, QColor(0x60, 0x60, 0x60));
  tg.setColorAt(1, QColor(0x10, 0x10, 0x10));
  p.setPen(QPen(Qt::black, 1.0));
  p.setBrush(tg);
  // The tyre, hub and cap share the centre (38, 101). The tyre's radius of 11 reaches below the
  // body's floor at y 100.
  p.drawEllipse(QPointF(38, 101), 11, 11);
  QRadialGradient hub(QPointF(36.5, 99.5), 6);
  hub.setColorAt(0, QColor(255, 255, 255));
  hub.setColorAt(1, QColor(0x90, 0x98, 0xA8));
  p.setBrush(hub);
  p.drawEllipse(QPointF(38, 101), 5.5, 5.5);
  p.setBrush(QColor(0x60, 0x68, 0x78));
  p.drawEllipse(QPointF(38, 101), 1.8, 1.8);
  // Wheel arch.
  p.setPen(QPen(QColor(0x50, 0x48, 0x38), 1.4));
  p.setBrush(Qt::NoBrush);
  // drawArc takes angles in sixteenths of a degree. Starting at 20 degrees and spanning 140 draws
  // the upper part of a circle of radius 13 around the wheel's centre.
  p.drawArc(QRectF(25, 88, 26, 26), 20 * 16, 140 * 16);
  // Gloss on the roof.
  p.setPen(QPen(QColor(255, 255, 255, 220), 2.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(34, 53.5), QPointF(94, 53.5));
  p.restore();
}

// ---------------------------------------------------------------- passport
void drawPassport(QPainter& p) {
  // The seal is drawn first, high in the cell, so the book drawn later overlaps its lower edge.
  passportSeal(p, QPointF(62.5, 38), 34);
  groundShadow(p, QPointF(63, 112), 54, 6, 100);
  p.save();
  // From here to the matching restore, everything is in book coordinates. The spine lies on x = 0
  // at (62.5, 82), and the book is tipped 7 degrees anticlockwise.
  p.translate(62.5, 82);
  p.rotate(-7);
  // Cover, seen behind the pages.
  QRectF cover(-54, -30, 108, 58);
  p.setPen(QPen(QColor(0x30, 0x04, 0x0C), 1.2));
  p.setBrush(vgrad(cover, QColor(0xB0, 0x18, 0x30), QColor(0x60, 0x06, 0x14)));
  p.drawRoundedRect(cover, 4, 4);
  // Pages: slightly curved, meeting at the spine.
  auto page = [&](bool left) {
    // One lambda draws both pages. sgn is -1 for the left page and 1 for the right page, which
    // mirrors every x.
    const double sgn = left ? -1 : 1;
    QPainterPath pg;
    pg.moveTo(0, -26);
    pg.quadTo(sgn * 24, -31, sgn * 50, -27);
    pg.lineTo(sgn * 50, 24);
    pg.quadTo(sgn * 24, 20, 0, 25);
    pg.closeSubpath();
    QLinearGradient g(QPointF(0, 0), QPointF(sgn * 50, 0));
    g.setColorAt(0, QColor(0xD8, 0xCC, 0xB0));
    g.setColorAt(0.12, QColor(0xFF, 0xFB, 0xEE));
    g.setColorAt(1, QColor(0xF2, 0xE8, 0xD0));
    p.setPen(QPen(QColor(0x90, 0x80, 0x60), 0.9));
    p.setBrush(g);
    p.drawPath(pg);
    // Fine guilloche lines.
    p.setPen(QPen(QColor(0x90, 0xC0, 0xE0, 110), 0.6));
    for (int i = 0; i < 6; ++i) {
      QPainterPath w;
      const double y = -18 + i * 8;
      w.moveTo(sgn * 4, y);
      w.cubicTo(sgn * 18, y - 4, sgn * 30, y + 4, sgn * 47, y);
      p.drawPath(w);
    }
  };
  // Both pages are drawn before the photo, the lines and the stamps, which lie on top of them.
  page(true);
  page(false);
  // Left page: photo and details.
  QRectF photo(-44, -20, 17, 22);
  p.setPen(QPen(QColor(0x60, 0x50, 0x40), 0.8));
  p.setBrush(vgrad(photo, QColor(0xB8, 0xE0, 0xFF), QColor(0x70, 0xA8, 0xE0)));
  p.drawRect(photo);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x50, 0x30, 0x20));
  p.drawEllipse(QPointF(-35.5, -12), 4.6, 5);
  p.setBrush(QColor(0xF0, 0xC0, 0x98));
  p.drawEllipse(QPointF(-35.5, -11), 3.6, 4.4);
  p.setBrush(QColor(0x20, 0x40, 0x90));
  QPainterPath sh;
  sh.moveTo(-43, 2);
  sh.quadTo(-43, -5, -35.5, -5.5);
  sh.quadTo(-28, -5, -28, 2);
  sh.closeSubpath();
  p.drawPath(sh);
  p.setPen(QPen(QColor(0x60, 0x60, 0x70), 1.4, Qt::SolidLine, Qt::RoundCap));
  // Four text lines, every second one 5 shorter at its right end.
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(-24, -16 + i * 5), QPointF(-8 - (i % 2) * 5, -16 + i * 5));
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.0));
  for (int i = 0; i < 2; ++i) p.drawLine(QPointF(-45, 10 + i * 5), QPointF(-6, 10 + i * 5));
  p.setFont(titleFont(4.2));
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.drawText(QRectF(-46, 11.5, 42, 10), Qt::AlignLeft, "P<<WORLD<<<<TRAVEL<<<");
  // Right page: stamps.
  p.save();
  // Each stamp gets its own save, translate and rotate, so its shape is written about its own
  // centre and its turn does not carry over to the next stamp.
  p.translate(26, -8);
  p.rotate(-14);
  p.setPen(QPen(QColor(0xD0, 0x10, 0x20, 220), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), 13, 13);
  p.setPen(QPen(QColor(0xD0, 0x10, 0x20, 220), 0.8));
  p.drawEllipse(QPointF(0, 0), 10, 10);
  // With a transparent outline of width 0 and no shadow, outlinedText only fills the path. The
  // 8-pixel font is shrunk where needed to fit the 18 x 10 box.
  outlinedText(p, QRectF(-9, -5, 18, 10), "OK", titleFont(8), QColor(0xD0, 0x10, 0x20, 230), Qt::transparent, 0);
  p.restore();
  p.save();
  p.translate(30, 14);
  p.rotate(8);
  p.setPen(QPen(QColor(0x10, 0x40, 0xC0, 220), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(-15, -7, 30, 14), 2, 2);
  outlinedText(p, QRectF(-13, -5, 26, 10), "VISA", titleFont(8), QColor(0x10, 0x40, 0xC0, 230), Qt::transparent,
               0);
  p.restore();
  p.save();
  p.translate(8, 12);
  p.rotate(-20);
  p.setPen(QPen(QColor(0x10, 0x90, 0x30, 220), 1.2));
  p.drawPolygon(poly({{-6, 0}, {6, -2}, {-1, 2}, {-3, 6}, {-3, 2}}));
  p.restore();
  // Spine shadow.
  QLinearGradient sp(QPointF(-5, 0), QPointF(5, 0));
  // The spine shadow is darkest along x = 0 and fades to clear 5 either side.
  sp.setColorAt(0, QColor(0, 0, 0, 0));
  sp.setColorAt(0.5, QColor(0, 0, 0, 60));
  sp.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sp);
  p.drawRect(QRectF(-5, -28, 10, 53));
  p.restore();
}

// ---------------------------------------------------------------- plane
void drawAirliner(QPainter& p) {
  // Far wing.
  p.setPen(QPen(QColor(0x30, 0x38, 0x50), 1.0));
  // Draws around the origin, with the fuselage along the x axis and the nose toward +x; drawPlane
  // places and turns it. The parts go from far to near: far wing, fin, fuselage and its stripes,
  // windows, cockpit, tailplane, near wing and engine.
  p.setBrush(vgrad(QRectF(-30, -28, 40, 24), QColor(0xA8, 0xB4, 0xC8), QColor(0xD8, 0xE0, 0xEC)));
  p.drawPolygon(poly({{-4, -4}, {-26, -27}, {-18, -28}, {12, -4}}));
  // Tail fin.
  QPolygonF fin = poly({{-44, -4}, {-56, -30}, {-47, -30}, {-28, -4}});
  p.setBrush(vgrad(QRectF(-56, -30, 28, 26), QColor(0xFF, 0x40, 0x30), QColor(0xC0, 0x10, 0x10)));
  p.drawPolygon(fin);
  // Fuselage.
  QPainterPath f;
  f.moveTo(-52, -4);
  f.lineTo(36, -7);
  f.cubicTo(46, -7, 54, -3, 55, 1);
  f.cubicTo(54, 5, 46, 7, 36, 7);
  f.lineTo(-40, 6);
  f.quadTo(-50, 5, -54, -1);
  f.closeSubpath();
  QLinearGradient fg(QPointF(0, -7), QPointF(0, 7));
  fg.setColorAt(0, QColor(0xE8, 0xF0, 0xFF));
  fg.setColorAt(0.3, QColor(255, 255, 255));
  fg.setColorAt(1, QColor(0x98, 0xA8, 0xC0));
  p.setBrush(fg);
  p.setPen(QPen(QColor(0x28, 0x30, 0x48), 1.1));
  p.drawPath(f);
  p.save();
  // Clipping to the fuselage cuts the two full-length stripes to its outline.
  p.setClipPath(f, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x10, 0x50, 0xC0));
  p.drawRect(QRectF(-60, 2, 120, 2.2));
  p.setBrush(QColor(0xFF, 0x30, 0x20));
  p.drawRect(QRectF(-60, 4.2, 120, 1.0));
  p.restore();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x40, 0x70));
  // Windows every 4.2 from x = -38 to just short of 34.
  for (double x = -38; x < 34; x += 4.2) p.drawEllipse(QPointF(x, -2.2), 1.1, 1.3);
  p.setBrush(QColor(0x10, 0x20, 0x40));
  p.drawPolygon(poly({{44, -4.5}, {51, -2.5}, {51.5, -0.5}, {44, -1.2}}));
  // Tailplane.
  p.setPen(QPen(QColor(0x30, 0x38, 0x50), 1.0));
  p.setBrush(QColor(0xE0, 0xE8, 0xF4));
  p.drawPolygon(poly({{-42, 1}, {-58, 9}, {-51, 10}, {-34, 3}}));
  // Near wing and engine.
  p.setBrush(vgrad(QRectF(-28, 2, 44, 30), QColor(0xF4, 0xF8, 0xFF), QColor(0xA0, 0xB0, 0xC8)));
  p.drawPolygon(poly({{-2, 2}, {-28, 32}, {-18, 33}, {16, 3}}));
  QRectF eng(-8, 9, 16, 7);
  p.setBrush(vgrad(eng, QColor(0xF0, 0xF0, 0xF8), QColor(0x80, 0x88, 0xA0)));
  p.drawRoundedRect(eng, 3.5, 3.5);
  p.setBrush(QColor(0x30, 0x30, 0x40));
  p.drawEllipse(QPointF(8, 12.5), 1.5, 3.2);
}

void drawPlane(QPainter& p) {
  // A disc of clear blue day sky over a blue sea.
  const QPointF c(62.5, 62.5);
  const double r = 55;
  QPainterPath disc;
  disc.addEllipse(c, r, r);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 50));
  // The disc's shadow is drawn before the clip is set, so it can show outside the disc, moved
  // right and down.
  p.drawEllipse(c + QPointF(1.5, 2.5), r, r);
  // Everything up to the restore is clipped to the disc, so the sky, sun, sea and clouds can be
  // drawn as plain shapes and cut to the circle.
  p.setClipPath(disc, Qt::IntersectClip);
  QLinearGradient sky(QPointF(0, 8), QPointF(0, 98));
  sky.setColorAt(0, QColor(0x10, 0x58, 0xC8));
  sky.setColorAt(0.55, QColor(0x40, 0x98, 0xF0));
  sky.setColorAt(1, QColor(0xB8, 0xE4, 0xFF));
  p.setBrush(sky);
  p.drawRect(QRectF(0, 0, S, S));
  // A small white sun high on the left.
  QRadialGradient sun(QPointF(30, 30), 16);
  sun.setColorAt(0, QColor(255, 255, 255));
  sun.setColorAt(0.45, QColor(255, 255, 235, 230));
  sun.setColorAt(1, QColor(255, 255, 235, 0));
  p.setBrush(sun);
  p.drawEllipse(QPointF(30, 30), 16, 16);
  // Sea, with the light on it.
  QRectF water(0, 96, S, 30);
  p.setBrush(vgrad(water, QColor(0x18, 0x90, 0xC8), QColor(0x06, 0x40, 0x88)));
  p.drawRect(water);
  p.setPen(QPen(QColor(255, 255, 255, 150), 1.1));
  for (int i = 0; i < 4; ++i) {
    // Four glints under the sun, each 2.5 shorter at each end than the one above it: half widths
    // of 14, 11.5, 9 and 6.5.
    const double w = 14 - i * 2.5;
    p.drawLine(QPointF(40 - w, 100 + i * 4), QPointF(40 + w, 100 + i * 4));
  }
  p.setPen(Qt::NoPen);
  // White clouds.
  cloud(p, QPointF(92, 84), 30, 0.95);
  cloud(p, QPointF(30, 76), 24, 0.9);
  cloud(p, QPointF(96, 30), 18, 0.8);
  // The restore lifts the clip, so the rim strokes drawn next are not cut in half by the disc's
  // edge.
  p.restore();
  // Disc rim.
  p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 3.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor(0x10, 0x30, 0x70), 1.2));
  p.drawEllipse(c, r + 1.8, r + 1.8);
  // The airliner climbs out across the disc.
  p.save();
  // The airliner is centred at (64, 58), turned 16 degrees anticlockwise so its nose climbs to the
  // right, and shrunk to 0.9.
  p.translate(64, 58);
  p.rotate(-16);
  p.scale(0.9, 0.9);
  drawAirliner(p);
  p.restore();
}

// ---------------------------------------------------------------- suitcase
void drawSuitcase(QPainter& p) {
  groundShadow(p, QPointF(62.5, 110), 52, 6, 110);
  // Handle.
  p.setPen(QPen(QColor(0x30, 0x18, 0x08), 1.2));
  QPainterPath handle;
  handle.addRoundedRect(QRectF(45, 24, 35, 20), 8, 8);
  handle.addRoundedRect(QRectF(51, 30, 23, 20), 5, 5);
  // The inner rounded rect lies inside the outer one, so the odd-even fill leaves only the band
  // between them: a hoop.
  handle.setFillRule(Qt::OddEvenFill);
  p.setBrush(vgrad(QRectF(45, 24, 35, 10), QColor(0x9A, 0x5A, 0x28), QColor(0x50, 0x28, 0x08)));
  p.save();
  // Clipping to y below 40 keeps only the hoop's upper part, because the body starts at y 40.
  p.setClipRect(QRectF(0, 0, S, 40), Qt::IntersectClip);
  p.drawPath(handle);
  p.restore();
  p.setBrush(goldGrad(QRectF(0, 34, S, 8)));
  p.drawRoundedRect(QRectF(42, 35, 9, 7), 1.5, 1.5);
  p.drawRoundedRect(QRectF(74, 35, 9, 7), 1.5, 1.5);
  // Body.
  QRectF body(10, 40, 105, 68);
  QLinearGradient bg(body.topLeft(), body.bottomLeft());
  bg.setColorAt(0, QColor(0xD8, 0x86, 0x3A));
  bg.setColorAt(0.5, QColor(0xB0, 0x5E, 0x1C));
  bg.setColorAt(1, QColor(0x6A, 0x34, 0x0C));
  p.setPen(QPen(QColor(0x3A, 0x1A, 0x04), 1.6));
  p.setBrush(bg);
  p.drawRoundedRect(body, 8, 8);
  // Stitching.
  QPen stitch(QColor(0xFF, 0xE0, 0xB0, 170), 0.8, Qt::DashLine);
  p.setPen(stitch);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body.adjusted(3.5, 3.5, -3.5, -3.5), 5, 5);
  // Gold corners.
  p.setPen(QPen(QColor(0x6A, 0x40, 0x00), 0.8));
  p.setBrush(goldGrad(body));
  // i picks a corner: even i is on the left and odd i on the right; i below 2 is at the top and
  // the rest at the bottom. sx and sy point inward, so i = 3 is the bottom-right corner with sx =
  // sy = -1.
  for (int i = 0; i < 4; ++i) {
    const double x = (i % 2 == 0) ? body.left() : body.right();
    const double y = (i < 2) ? body.top() : body.bottom();
    const double sx = (i % 2 == 0) ? 1 : -1, sy = (i < 2) ? 1 : -1;
    QPainterPath cp;
    // Each corner piece runs 12 along both edges, rounds the corner with radius 4, and closes with
    // a curve bowed toward the corner.
    cp.moveTo(x, y + sy * 12);
    cp.lineTo(x, y + sy * 4);
    cp.quadTo(x, y, x + sx * 4, y);
    cp.lineTo(x + sx * 12, y);
    cp.quadTo(x + sx * 5, y + sy * 5, x, y + sy * 12);
    p.drawPath(cp);
  }
  // Straps with buckles.
  for (double x : {28.0, 89.0}) {
    // Each strap runs the body's full height from y 40 to 108, with a gold buckle near its top.
    QRectF strap(x, 40, 8, 68);
    p.setPen(QPen(QColor(0x2A, 0x12, 0x02), 0.8));
    p.setBrush(vgrad(strap, QColor(0x6A, 0x34, 0x0E), QColor(0x3A, 0x1A, 0x04)));
    p.drawRect(strap);
    p.setBrush(goldGrad(QRectF(x - 1, 44, 10, 7)));
    p.drawRoundedRect(QRectF(x - 1.5, 44, 11, 7), 1.5, 1.5);
  }
  // Travel stickers.
  auto sticker = [&](QPointF c, double r, QColor a, QColor b) {
    // The gradient's centre is moved up and left by 0.3 r and its radius is 1.3 r, so each sticker
    // looks lit from the upper left.
    p.setPen(QPen(QColor(255, 255, 255), 1.4));
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
  };
  sticker(QPointF(22, 96), 8, QColor(0x60, 0xE0, 0xFF), QColor(0x10, 0x60, 0xC0));
  sticker(QPointF(104, 52), 7, QColor(0xFF, 0xF0, 0x60), QColor(0xE0, 0x70, 0x00));
  sticker(QPointF(62, 100), 5.5, QColor(0xFF, 0x90, 0xC0), QColor(0xC0, 0x10, 0x60));
  // The greeting label across the lid.
  QRectF label(14, 59, 97, 27);
  p.save();
  // Turning 6 degrees anticlockwise about the label's centre gives the shadow, label, border and
  // lettering the same tilt.
  p.translate(label.center());
  p.rotate(-6);
  p.translate(-label.center());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 80));
  p.drawRoundedRect(label.translated(1.2, 1.8), 4, 4);
  p.setPen(QPen(QColor(0xB0, 0x10, 0x10), 1.5));
  p.setBrush(vgrad(label, QColor(0xFF, 0xFC, 0xE0), QColor(0xF8, 0xE0, 0x90)));
  p.drawRoundedRect(label, 4, 4);
  p.setPen(QPen(QColor(0x10, 0x50, 0xC0), 0.9));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(label.adjusted(2.2, 2.2, -2.2, -2.2), 2.5, 2.5);
  // The 20-pixel font is shrunk to fit the 87 x 19 box inside the border, and the text gets a thin
  // light outline.
  outlinedText(p, label.adjusted(5, 4, -5, -4), "BON VOYAGE", titleFont(20), QColor(0xD0, 0x14, 0x14),
               QColor(255, 255, 255), 0.6);
  p.restore();
  // Gloss.
  QRectF gl = body.adjusted(6, 2, -6, 0);
  // The gloss band covers the top 14 of the body, 6 in from its sides, and fades to clear.
  gl.setHeight(14);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(gl, QColor(255, 255, 255, 110), QColor(255, 255, 255, 0)));
  p.drawRoundedRect(gl, 6, 6);
}

// ---------------------------------------------------------------- dancer
struct Joint {
  // The centre of the joint. width is the full width of the limb there.
  QPointF at;
  double width;
};

// A tapering limb through its joints, rounded at both ends, shaded across.
void limb(QPainter& p, const std::vector<Joint>& j, const QColor& skin, const QColor& line) {
  // Gives each joint a left and a right edge point, half its width either side, along the normal
  // to the line from the previous joint to the next; the first and last joints use their single
  // neighbour. The outline goes out along the left points, rounds the far end, comes back along
  // the right points and rounds the start. At least two joints are needed, because the end caps
  // read j[1] and j[n - 2].
  const std::size_t n = j.size();
  std::vector<QPointF> left(n), right(n);
  for (std::size_t i = 0; i < n; ++i) {
    const QPointF a = j[i == 0 ? 0 : i - 1].at, b = j[i + 1 < n ? i + 1 : n - 1].at;
    const QPointF d = b - a;
    // The length is held at 1e-6 or more, so neighbours that coincide do not cause a division by
    // zero.
    const double len = std::max(1e-6, std::hypot(d.x(), d.y()));
    const QPointF nrm(-d.y() / len, d.x() / len);
    left[i] = j[i].at + nrm * (j[i].width / 2);
    right[i] = j[i].at - nrm * (j[i].width / 2);
  }
  QPainterPath path;
  path.moveTo(left[0]);
  for (std::size_t i = 1; i < n; ++i) path.quadTo(left[i - 1] + (left[i] - left[i - 1]) * 0.5, left[i]);
  // The far cap bulges past the last joint by 0.35 of the last segment. The start cap drawn two
  // lines down bulges back by 0.3 of the first segment.
  path.quadTo(j[n - 1].at + (j[n - 1].at - j[n - 2].at) * 0.35, right[n - 1]);
  for (std::size_t i = n - 1; i > 0; --i) path.quadTo(right[i] + (right[i - 1] - right[i]) * 0.5, right[i - 1]);
  path.quadTo(j[0].at - (j[1].at - j[0].at) * 0.3, left[0]);
  // The gradient runs across the limb at its middle joint, from the left edge to the right edge,
  // so the limb is shaded across its width.
  QLinearGradient g(left[n / 2], right[n / 2]);
  g.setColorAt(0, skin.lighter(112));
  g.setColorAt(0.6, skin);
  g.setColorAt(1, mix(skin, line, 0.45));
  p.setPen(QPen(line, 0.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(path);
}

// A hand closed round the pole: knuckles over it, the thumb wrapped round.
void gripHand(QPainter& p, QPointF c, const QColor& skin, const QColor& line) {
  // Draws in a frame turned 80 degrees anticlockwise and scaled by 1.15 about c: a rounded fist,
  // three knuckle lines, and the thumb as an ellipse below them.
  p.save();
  p.translate(c);
  p.rotate(-80);
  p.scale(1.15, 1.15);
  p.setPen(QPen(line, 0.7));
  p.setBrush(skin);
  p.drawRoundedRect(QRectF(-3.0, -2.4, 6.0, 4.8), 2.0, 2.0);
  p.setPen(QPen(line, 0.5, Qt::SolidLine, Qt::RoundCap));
  for (double x : {-1.2, 0.4, 2.0}) p.drawLine(QPointF(x, -2.2), QPointF(x, -0.6));
  p.setBrush(skin.lighter(108));
  p.setPen(QPen(line, 0.6));
  p.drawEllipse(QPointF(-0.4, 2.1), 2.4, 1.2);
  p.restore();
}

// An open hand at the wrist c, fingers spread along the bearing dirDeg.
void openHand(QPainter& p, QPointF c, double dirDeg, const QColor& skin, const QColor& line) {
  // dirDeg is a bearing in a y-down painter, so the -135 used for the dancer points the fingers up
  // and to the left.
  p.save();
  p.translate(c);
  p.rotate(dirDeg);
  p.scale(1.3, 1.3);
  p.setPen(QPen(line, 0.6));
  p.setBrush(skin);
  // Fingers first, the palm over their roots.
  const double spread[] = {-26, -9, 7, 22};
  const double length[] = {4.2, 5.0, 4.8, 3.8};
  // Four fingers fan out from 2.2 along the bearing, at -26 to 22 degrees, each with its own
  // length. Each finger gets its own save and restore so the rotations do not add up.
  for (int i = 0; i < 4; ++i) {
    p.save();
    p.translate(2.2, 0);
    p.rotate(spread[i]);
    p.drawRoundedRect(QRectF(0, -0.75, length[i], 1.5), 0.75, 0.75);
    p.restore();
  }
  p.save();
  p.translate(0.8, 1.6);
  p.rotate(62);
  p.drawRoundedRect(QRectF(0, -0.8, 3.6, 1.6), 0.8, 0.8);
  p.restore();
  // The palm is filled without a pen over the finger roots, and then only its back edge is
  // stroked, as an arc from 100 to 260 degrees, so the joins stay hidden.
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(1.4, 0), 2.6, 2.2);
  p.setPen(QPen(line, 0.6));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(-1.2, -2.2, 5.2, 4.4), 100 * 16, 160 * 16);
  p.restore();
}

// A swallow-tailed pennant of the travel club: a compass star with a paper
// plane circling it on a sky-blue field, trimmed in gold. It waves.
void drawPennant(QPainter& p) {
  QPainterPath flag;
  // The fly end has a notch at (110, 22) between two tails. The hoist edge runs from (84, 9) down
  // to (80.5, 33), beside the pole.
  flag.moveTo(84, 9);
  flag.cubicTo(94, 5, 104, 14, 119, 9);
  flag.lineTo(110, 22);
  flag.lineTo(118.5, 34);
  flag.cubicTo(104, 38, 94, 29, 80.5, 33);
  flag.closeSubpath();
  QLinearGradient field(QPointF(0, 8), QPointF(0, 36));
  field.setColorAt(0, QColor(0x4C, 0xC8, 0xF8));
  field.setColorAt(1, QColor(0x10, 0x6C, 0xC8));
  p.setPen(Qt::NoPen);
  p.setBrush(field);
  p.drawPath(flag);
  p.save();
  // Everything up to the restore is clipped to the flag, so the hem, the emblem and the fold
  // shading are cut to its outline.
  p.setClipPath(flag, Qt::IntersectClip);
  // A gold hem along the pole.
  p.setBrush(goldGrad(QRectF(80, 6, 6, 32)));
  p.drawPolygon(poly({{80, 4}, {86, 4}, {83.5, 40}, {77.5, 40}}));
  // The emblem: a white disc with a four-pointed gold compass star.
  const QPointF e(97.5, 21.5);
  p.setPen(QPen(QColor(0x0A, 0x40, 0x80), 0.6));
  p.setBrush(QColor(255, 255, 255));
  p.drawEllipse(e, 8.2, 8.2);
  p.setPen(QPen(QColor(0x7A, 0x48, 0x00), 0.5));
  p.setBrush(goldGrad(QRectF(e.x() - 8, e.y() - 8, 16, 16)));
  // Two four-pointed stars. The second, smaller one starts at -45 so its points fall between those
  // of the first.
  p.drawPath(starPath(e, 7.6, 2.2, 4, -90));
  p.setBrush(QColor(0xE0, 0x40, 0x20));
  p.drawPath(starPath(e, 4.2, 1.3, 4, -45));
  // The paper plane on its dotted orbit.
  p.setPen(QPen(QColor(255, 255, 255, 220), 0.7, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  // A dotted arc around the emblem, starting at 200 degrees and spanning 230, leaves a gap where
  // the paper plane sits.
  p.drawArc(QRectF(e.x() - 11.5, e.y() - 11.5, 23, 23), 200 * 16, 230 * 16);
  p.setPen(QPen(QColor(0x0A, 0x40, 0x80), 0.5));
  p.setBrush(QColor(255, 255, 255));
  p.drawPolygon(poly({{108.5, 13.5}, {102.5, 12.5}, {105.2, 15.0}}));
  p.drawPolygon(poly({{108.5, 13.5}, {105.2, 15.0}, {105.4, 17.6}}));
  // Folds of the waving cloth.
  QLinearGradient shade(QPointF(84, 0), QPointF(120, 0));
  shade.setColorAt(0, QColor(0, 0, 0, 30));
  shade.setColorAt(0.35, QColor(255, 255, 255, 60));
  shade.setColorAt(0.7, QColor(0, 0, 0, 45));
  shade.setColorAt(1, QColor(255, 255, 255, 40));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  // Alternating dark and light translucent bands across the whole cloth suggest folds.
  p.drawRect(QRectF(78, 0, 45, 42));
  p.restore();
  p.setPen(QPen(QColor(0x08, 0x30, 0x60), 0.9));
  p.setBrush(Qt::NoBrush);
  // The outline is stroked after the clip is lifted, so its outer half is not cut away.
  p.drawPath(flag);
}

void drawDancer(QPainter& p) {
  // The parts are drawn back to front: shadow, pole and pennant, legs, skirt, torso, arms,
  // sleeves, hands, neck and head.
  groundShadow(p, QPointF(56, 116), 40, 5, 100);
  const QColor skin(0xF2, 0xB8, 0x88), skinDark(0xA8, 0x6A, 0x40);
  // Flag pole and the travel club's pennant (behind the arm).
  p.setPen(QPen(QColor(0x50, 0x30, 0x10), 2.2, Qt::SolidLine, Qt::RoundCap));
  // The pole's top at (83.4, 8) meets the pennant's hoist, and the gold knob drawn next caps it.
  p.drawLine(QPointF(76, 52), QPointF(83.4, 8));
  p.setPen(Qt::NoPen);
  p.setBrush(goldGrad(QRectF(81, 4, 6, 6)));
  p.drawEllipse(QPointF(83.6, 7), 2.4, 2.4);
  drawPennant(p);
  // Legs and shoes.
  p.setPen(QPen(skinDark, 0.8));
  p.setBrush(skin);
  p.drawPolygon(poly({{50, 96}, {55, 96}, {54, 112}, {50, 112}}));
  p.drawPolygon(poly({{60, 96}, {65, 96}, {68, 110}, {64, 111}}));
  p.setBrush(QColor(0x20, 0x10, 0x10));
  p.drawEllipse(QPointF(50, 113), 5, 2.6);
  p.drawEllipse(QPointF(68, 111.5), 5, 2.6);
  // Swirling ruffled skirt.
  QPainterPath skirt;
  skirt.moveTo(50, 58);
  skirt.lineTo(64, 58);
  skirt.cubicTo(78, 70, 92, 84, 104, 90);
  skirt.cubicTo(96, 96, 90, 92, 84, 98);
  skirt.cubicTo(76, 103, 70, 97, 62, 102);
  skirt.cubicTo(52, 106, 46, 99, 38, 102);
  skirt.cubicTo(30, 104, 24, 98, 16, 100);
  skirt.cubicTo(26, 88, 42, 72, 50, 58);
  skirt.closeSubpath();
  QLinearGradient sg(QPointF(20, 60), QPointF(100, 100));
  sg.setColorAt(0, QColor(0xFF, 0x40, 0x50));
  sg.setColorAt(0.5, QColor(0xE0, 0x10, 0x30));
  sg.setColorAt(1, QColor(0x90, 0x00, 0x18));
  p.setPen(QPen(QColor(0x50, 0x00, 0x08), 1.2));
  p.setBrush(sg);
  p.drawPath(skirt);
  // Ruffle trims.
  p.setPen(QPen(QColor(0xFF, 0xD0, 0x30), 2.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QPainterPath trim;
  trim.moveTo(18, 98.5);
  trim.cubicTo(24, 96, 30, 102, 38, 100);
  trim.cubicTo(46, 97, 52, 104, 62, 100);
  trim.cubicTo(70, 95, 76, 101, 84, 96);
  trim.cubicTo(90, 90, 96, 94, 102, 89.5);
  p.drawPath(trim);
  p.setPen(QPen(QColor(0x80, 0x00, 0x10, 160), 1.0));
  // Four fold lines fan out from under the waist toward the hem.
  for (int i = 0; i < 4; ++i) {
    QPainterPath fold;
    fold.moveTo(54 + i * 2.5, 62);
    fold.quadTo(44 + i * 14, 80, 28 + i * 20, 98);
    p.drawPath(fold);
  }
  // Torso.
  QPainterPath torso;
  torso.moveTo(48, 37);
  torso.lineTo(66, 37);
  torso.lineTo(63, 59);
  torso.lineTo(51, 59);
  torso.closeSubpath();
  p.setPen(QPen(QColor(0x50, 0x00, 0x08), 1.0));
  p.setBrush(vgrad(QRectF(48, 37, 18, 22), QColor(0xFF, 0x50, 0x60), QColor(0xB0, 0x00, 0x20)));
  p.drawPath(torso);
  p.setPen(QPen(QColor(0xFF, 0xD0, 0x30), 1.6));
  p.drawLine(QPointF(51, 58), QPointF(63, 58));
  // Arms: the right one raised, its hand round the pole; the left one flung
  // out, its hand open.
  limb(p, {{{64.5, 39.5}, 4.4}, {{68.5, 36.5}, 3.9}, {{72.5, 33.5}, 3.0}, {{75.5, 29.5}, 3.1}, {{78.3, 26.6}, 2.3}},
       skin, skinDark);
  // The outflung arm goes from the shoulder at (50, 40) down and left to the wrist at (31.2,
  // 55.6), narrowing from 4.4 to 2.3. The raised arm above it mirrors this toward the pole.
  limb(p, {{{50, 40}, 4.4}, {{45, 43.5}, 3.9}, {{40, 47}, 3.0}, {{35.5, 51.5}, 3.1}, {{31.2, 55.6}, 2.3}}, skin,
       skinDark);
  // Ruffled sleeve caps over the shoulders.
  p.setPen(QPen(QColor(0x50, 0x00, 0x08), 0.8));
  p.setBrush(QColor(0xF0, 0x30, 0x48));
  // Three overlapping puffs per shoulder, at x offsets -1.6, 0 and 1.6; the middle one sits 1
  // lower than the outer two.
  for (const QPointF sc : {QPointF(64, 39), QPointF(50.5, 39.5)})
    for (int k = 0; k < 3; ++k) p.drawEllipse(sc + QPointF(k * 1.6 - 1.6, 1.2 - std::abs(k - 1) * 1.0), 2.4, 2.0);
  // The grip sits on the pole. The pole runs from (76, 52) to (83.4, 8), so at y 25.2 it is at x ≈
  // 76 + 7.4 * 26.8 / 44 ≈ 80.5.
  gripHand(p, QPointF(80.4, 25.2), skin, skinDark);
  openHand(p, QPointF(29.6, 57.2), -135, skin, skinDark);
  // Neck and head.
  p.setPen(QPen(skinDark, 0.8));
  p.setBrush(skin);
  p.drawRect(QRectF(54.5, 31, 5, 7));
  QRadialGradient face(QPointF(55, 23), 11);
  face.setColorAt(0, QColor(0xFF, 0xD8, 0xB0));
  face.setColorAt(1, skin);
  p.setBrush(face);
  p.drawEllipse(QPointF(57, 24), 8, 9);
  // Hair with a bun and a flower.
  p.setPen(QPen(QColor(0x10, 0x08, 0x04), 0.8));
  p.setBrush(QColor(0x24, 0x14, 0x0A));
  QPainterPath hair;
  hair.moveTo(49, 25);
  hair.cubicTo(47, 12, 66, 10, 65.5, 22);
  hair.cubicTo(62, 17, 56, 17, 49, 25);
  p.drawPath(hair);
  p.drawEllipse(QPointF(47.5, 19), 5, 5);
  p.setPen(QPen(QColor(0x80, 0x00, 0x10), 0.6));
  p.setBrush(QColor(0xFF, 0x20, 0x40));
  // Five petals 72 degrees apart, each 2.4 from the flower's centre at (52, 13.5). The centre disc
  // is drawn over them.
  for (int i = 0; i < 5; ++i) {
    const double a = i * 72.0 * kPi / 180.0;
    p.drawEllipse(QPointF(52 + std::cos(a) * 2.4, 13.5 + std::sin(a) * 2.4), 2.1, 2.1);
  }
  p.setBrush(QColor(0xFF, 0xE0, 0x30));
  p.drawEllipse(QPointF(52, 13.5), 1.3, 1.3);
  // Face.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0x10, 0x10));
  p.drawEllipse(QPointF(56.5, 24), 1.0, 1.3);
  p.drawEllipse(QPointF(61.5, 24), 1.0, 1.3);
  p.setBrush(QColor(0xFF, 0x80, 0x80, 140));
  p.drawEllipse(QPointF(55, 27.5), 1.8, 1.1);
  p.drawEllipse(QPointF(63, 27.5), 1.8, 1.1);
  p.setPen(QPen(QColor(0xB0, 0x20, 0x30), 1.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // An arc from 200 degrees spanning 140 is the lower part of the ellipse, which makes the smile.
  p.drawArc(QRectF(56.5, 26, 5, 3.5), 200 * 16, 140 * 16);
  // Earring.
  p.setPen(Qt::NoPen);
  p.setBrush(goldGrad(QRectF(48, 26, 4, 4)));
  p.drawEllipse(QPointF(50, 28.5), 1.3, 1.3);
}

// ---------------------------------------------------------------- balloon
void drawOneBalloon(QPainter& p, QPointF c, double w, double h, const std::vector<QColor>& colors) {
  // c: centre of the envelope's widest part; the envelope narrows to a throat.
  const double throatY = c.y() + h * 0.55, throatW = w * 0.17;
  // Above c the half width follows a quarter ellipse. Below c it eases from w / 2 to throatW / 2,
  // 80 percent along a cosine curve and 20 percent in a straight line, so at t = 1 it is exactly
  // throatW / 2.
  auto half = [&](double y) {
    // Half width at height y: round top, tapering bottom.
    const double top = c.y() - h * 0.45;
    if (y <= c.y()) {
      const double t = (c.y() - y) / (c.y() - top);
      return w / 2 * std::sqrt(std::max(0.0, 1 - t * t));
    }
    const double t = (y - c.y()) / (throatY - c.y());
    return w / 2 + (throatW / 2 - w / 2) * (1 - std::cos(t * kPi / 2)) * 0.8 + (throatW / 2 - w / 2) * t * 0.2;
  };
  // The top is 0.45 h above c and the throat 0.55 h below it. For the flight balloon, c (99.5,
  // 100) and h 190 put the top at 14.5 and the throat at 204.5, with the basket running from 227.3
  // to 250.1.
  const double top = c.y() - h * 0.45;
  const int n = static_cast<int>(colors.size());
  constexpr int steps = 40;
  // Ropes and basket.
  const double by = throatY + h * 0.12;
  // The ropes and the basket are drawn first, so the envelope drawn later covers the point where
  // the ropes meet the throat.
  p.setPen(QPen(QColor(0x50, 0x30, 0x10), std::max(0.5, w * 0.012)));
  p.drawLine(QPointF(c.x() - throatW / 2, throatY), QPointF(c.x() - w * 0.09, by));
  p.drawLine(QPointF(c.x() + throatW / 2, throatY), QPointF(c.x() + w * 0.09, by));
  QRectF basket(c.x() - w * 0.11, by, w * 0.22, h * 0.12);
  p.setPen(QPen(QColor(0x40, 0x20, 0x08), std::max(0.5, w * 0.015)));
  p.setBrush(vgrad(basket, QColor(0xC8, 0x8A, 0x40), QColor(0x7A, 0x48, 0x18)));
  p.drawRoundedRect(basket, w * 0.02, w * 0.02);
  p.setPen(QPen(QColor(0x5A, 0x30, 0x0A, 150), std::max(0.4, w * 0.008)));
  p.drawLine(QPointF(basket.left(), basket.center().y()), QPointF(basket.right(), basket.center().y()));
  // Gores.
  QPainterPath env;
  for (int g = 0; g < n; ++g) {
    // Gore g spans u from -1 + 2g/n to -1 + 2(g+1)/n. Mapping u through sin(u π/2) packs the edges
    // toward the rim. With four gores the edges fall at -1, -0.707, 0, 0.707 and 1, so each outer
    // gore is 0.293 of the half width and each inner gore 0.707.
    const double u0 = -1 + 2.0 * g / n, u1 = -1 + 2.0 * (g + 1) / n;
    // Map u through sin so stripes look wrapped round a sphere.
    const double s0 = std::sin(u0 * kPi / 2), s1 = std::sin(u1 * kPi / 2);
    QPolygonF poly1;
    // Each gore polygon walks 41 points down its left edge and then back up its right edge.
    for (int i = 0; i <= steps; ++i) {
      const double y = top + (throatY - top) * i / steps;
      poly1 << QPointF(c.x() + s0 * half(y), y);
    }
    for (int i = steps; i >= 0; --i) {
      const double y = top + (throatY - top) * i / steps;
      poly1 << QPointF(c.x() + s1 * half(y), y);
    }
    p.setPen(QPen(QColor(0, 0, 0, 90), std::max(0.3, w * 0.006)));
    p.setBrush(colors[static_cast<std::size_t>(g)]);
    p.drawPolygon(poly1);
    QPainterPath gp;
    gp.addPolygon(poly1);
    // The union of all gores gives one outline for the shading overlay and the outer stroke. With
    // no colours the union stays empty and nothing is shaded.
    env = env.united(gp);
  }
  // Sphere shading and gloss.
  QRadialGradient sh(QPointF(c.x() - w * 0.2, c.y() - h * 0.2), w * 0.8);
  // The translucent radial overlay is light at the upper left and dark at its rim. It is laid over
  // every gore at once so the stripes share one sphere shading.
  sh.setColorAt(0, QColor(255, 255, 255, 110));
  sh.setColorAt(0.4, QColor(255, 255, 255, 0));
  sh.setColorAt(1, QColor(0, 0, 40, 120));
  p.setPen(QPen(QColor(0x30, 0x10, 0x20), std::max(0.6, w * 0.015)));
  p.setBrush(sh);
  p.drawPath(env);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 150));
  p.drawEllipse(QPointF(c.x() - w * 0.22, c.y() - h * 0.22), w * 0.06, h * 0.1);
  // Skirt band at the throat.
  p.setBrush(QColor(0x50, 0x28, 0x10));
  p.drawRect(QRectF(c.x() - throatW / 2, throatY - h * 0.03, throatW, h * 0.04));
}

void drawBalloons(QPainter& p) {
  // One cloud is drawn before the balloons and one after them, so the first lies behind and the
  // second in front.
  cloud(p, QPointF(100, 100), 40, 0.95);
  drawOneBalloon(p, QPointF(26, 40), 34, 42,
                 {QColor(0x20, 0xC0, 0x50), QColor(0xFF, 0xF0, 0x40), QColor(0x20, 0xC0, 0x50),
                  QColor(0xFF, 0xF0, 0x40), QColor(0x20, 0xC0, 0x50)});
  drawOneBalloon(p, QPointF(104, 28), 26, 32,
                 {QColor(0x30, 0x90, 0xFF), QColor(255, 255, 255), QColor(0x30, 0x90, 0xFF), QColor(255, 255, 255)});
  // The largest balloon is drawn last of the three, so it overlaps the smaller ones.
  drawOneBalloon(p, QPointF(66, 52), 72, 84,
                 {QColor(0xFF, 0x20, 0x30), QColor(0xFF, 0x90, 0x10), QColor(0xFF, 0xE8, 0x20),
                  QColor(0x30, 0xC0, 0x40), QColor(0x20, 0x90, 0xFF), QColor(0x90, 0x40, 0xE0),
                  QColor(0xFF, 0x20, 0x30)});
  cloud(p, QPointF(23, 104), 34, 0.95);
}

// ---------------------------------------------------------------- letters
void drawLetter(QPainter& p, const QString& letter, QColor light, QColor dark) {
  // Soft halo in the letter's colour.
  QRadialGradient halo(QPointF(62.5, 62.5), 60);
  // The halo fades from a translucent tint at the centre to clear at radius 60, just inside the
  // cell.
  halo.setColorAt(0, withAlpha(light, 110));
  halo.setColorAt(0.7, withAlpha(light, 40));
  halo.setColorAt(1, withAlpha(light, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(halo);
  p.drawEllipse(QPointF(62.5, 62.5), 60, 60);
  // The 110-pixel serif glyph is shrunk by textPath to fit the 97 x 104 box and centred in it.
  QPainterPath path = textPath(letter, serifFont(110), QRectF(14, 10, 97, 104));
  // Shadow, dark outline, gold rim, coloured body, gloss.
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawPath(path.translated(3, 4));
  p.setPen(QPen(QColor(0x30, 0x18, 0x00), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(QPen(QBrush(goldGrad(path.boundingRect())), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(QPen(QColor(0x50, 0x30, 0x00), 1.2));
  QLinearGradient body(path.boundingRect().topLeft(), path.boundingRect().bottomLeft());
  body.setColorAt(0, light.lighter(130));
  body.setColorAt(0.45, light);
  body.setColorAt(1, dark);
  p.setBrush(body);
  p.drawPath(path);
  p.save();
  p.setClipPath(path, Qt::IntersectClip);
  QRectF b = path.boundingRect();
  QLinearGradient gl(b.topLeft(), QPointF(b.left(), b.top() + b.height() * 0.5));
  gl.setColorAt(0, QColor(255, 255, 255, 170));
  gl.setColorAt(1, QColor(255, 255, 255, 20));
  p.setPen(Qt::NoPen);
  p.setBrush(gl);
  // The gloss ellipse is 1.4 times the letter's width, and its lower edge sits at 45 percent of
  // the letter's height. Clipped to the letter, it lights only the upper part.
  p.drawEllipse(QRectF(b.left() - b.width() * 0.2, b.top() - b.height() * 0.55, b.width() * 1.4, b.height()));
  p.restore();
  // Two sparkles sit just inside the top-right and bottom-left corners of the letter's bounding
  // box.
  sparkle(p, QPointF(b.right() - 4, b.top() + 6), 11);
  sparkle(p, QPointF(b.left() + 6, b.bottom() - 8), 6);
}

// Both animated symbols sit in a framed square 4 pixels inside the cell.
const QRectF kFramed(4, 4, 117, 117);

// A light running round a framed square: t in 0..1 is one lap, clockwise from
// the top left; a short trail fades behind it.
void chaseLight(QPainter& p, const QRectF& track, double t, const QColor& color) {
  // lap is the perimeter of the track, so t * lap converts the 0..1 lap fraction into a distance
  // along the edges.
  const double w = track.width(), h = track.height(), lap = 2 * (w + h);
  auto at = [&](double d) {
    // The double fmod folds negative distances, which trail points behind the start produce, into
    // 0..lap.
    d = std::fmod(std::fmod(d, lap) + lap, lap);
    // The edges are walked top left to right, right edge down, bottom right to left, left edge up,
    // which is clockwise in a y-down painter. On the island's 105 x 105 track, lap is 420 and t =
    // 0.25 lands on the top-right corner.
    if (d < w) return QPointF(track.left() + d, track.top());
    d -= w;
    if (d < h) return QPointF(track.right(), track.top() + d);
    d -= h;
    if (d < w) return QPointF(track.right() - d, track.bottom());
    d -= w;
    return QPointF(track.left(), track.bottom() - d);
  };
  // Six sparkles 6 apart form the head and its trail. k = 5, the faintest and smallest, is drawn
  // first, so the head, with alpha 1 and radius 5.5, ends up on top.
  for (int k = 5; k >= 0; --k) {
    const double alpha = 1.0 - k / 6.0;
    sparkle(p, at(t * lap - k * 6.0), 3.0 + 2.5 * alpha, color, alpha);
  }
  // The opposite corner carries a second light, so a lap reads from any frame.
  for (int k = 5; k >= 0; --k) {
    const double alpha = 1.0 - k / 6.0;
    // The second light runs half a lap ahead, on the opposite side of the track.
    sparkle(p, at(t * lap + lap / 2 - k * 6.0), 3.0 + 2.5 * alpha, color, alpha);
  }
}

// ---------------------------------------------------------------- island (wild)
void drawIsland(QPainter& p, double phase) {
  // One loop of the animation: the palm sways right and back, glints run
  // across the water and the rainbow's colours walk round the frame.
  const double sway = std::sin(2 * kPi * phase);
  const QRectF frame = kFramed;
  // inner is the frame 12 inside, at (16, 16, 93, 93). The clip reaches 2 further out so the scene
  // runs under the inner edge of the rainbow frame drawn later.
  QRectF inner = frame.adjusted(12, 12, -12, -12);
  p.save();
  QPainterPath clip;
  clip.addRoundedRect(inner.adjusted(-2, -2, 2, 2), 6, 6);
  p.setClipPath(clip, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(inner, QColor(0x40, 0xA8, 0xFF), QColor(0xC8, 0xF0, 0xFF)));
  p.drawRect(inner.adjusted(-3, -3, 3, 3));
  // The sun, up on the left clear of the palm's fronds, sways gently with
  // the palm, once a loop.
  const QPointF sunC(29 + 1.5 * sway, 29);
  const double glow = 14;
  QRadialGradient sun(sunC, glow);
  sun.setColorAt(0, QColor(255, 255, 230));
  sun.setColorAt(0.5, QColor(255, 230, 80));
  sun.setColorAt(1, QColor(255, 200, 40, 0));
  p.setBrush(sun);
  p.drawEllipse(sunC, glow, glow);
  // The cloud drifts across the right and comes round again, behind the palm.
  const double cx = 98 - 20 * std::sin(kPi * phase) * std::sin(kPi * phase);
  cloud(p, QPointF(cx, 28), 26, 0.95);
  // Sea and island.
  QRectF water(inner.left() - 3, 66, inner.width() + 6, 50);
  p.setBrush(vgrad(water, QColor(0x20, 0xD0, 0xE0), QColor(0x08, 0x70, 0xB0)));
  p.drawRect(water);
  // Wave crests move along with the frames.
  p.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
  for (int i = 0; i < 5; ++i) {
    // Each crest moves 24 per loop, which is exactly the spacing between crests, so the last frame
    // leads into the first. At phase 0.5, crest 4 has an offset of fmod(108, 120) = 108 and sits
    // at x 114.
    const double x = inner.left() - 10 + std::fmod(i * 24 + phase * 24, 120.0);
    const double y = 70 + (i % 2) * 3;
    p.drawLine(QPointF(x, y), QPointF(x + 10, y));
  }
  p.setPen(QPen(QColor(0xA0, 0x80, 0x30), 0.8));
  QRadialGradient sand(QPointF(56, 72), 36);
  sand.setColorAt(0, QColor(0xFF, 0xF0, 0xB0));
  sand.setColorAt(1, QColor(0xE8, 0xC0, 0x60));
  p.setBrush(sand);
  p.drawEllipse(QPointF(58, 78), 36, 9);
  // A sway of 2.6 * sway turns the fronds by up to 20.8 degrees either way.
  palm(p, QPointF(50, 78), 50, 2.6 * sway, 0.3);
  // Glints on the water, each flashing at its own moment.
  const QPointF glints[] = {{24, 74}, {96, 72}, {84, 80}, {30, 82}, {104, 84}, {70, 70}};
  for (int i = 0; i < 6; ++i) {
    // Each glint is lit for half the loop and peaks a quarter loop after its start at i/6. For the
    // other half, sin is negative, max makes it 0, and sparkle draws nothing.
    const double a = std::max(0.0, std::sin(2 * kPi * (phase - i / 6.0)));
    sparkle(p, glints[i], 2 + 5 * a, QColor(255, 255, 255), a);
  }
  // The restore lifts the clip before the frame, the chase light and the lettering are drawn.
  p.restore();
  // Passing phase as the shift walks the rainbow's colours through one full cycle of bands per
  // loop.
  rainbowFrame(p, frame, 12, 14, phase);
  chaseLight(p, frame.adjusted(6, 6, -6, -6), phase, QColor(255, 255, 255));
  // WILD lettering over the sea, swelling once a loop.
  const double grow = 1.0 + 0.07 * (0.5 - 0.5 * std::cos(2 * kPi * phase));
  const QRectF text(18, 84, 89, 24);
  p.save();
  p.translate(text.center());
  p.scale(grow, grow);
  p.translate(-text.center());
  QLinearGradient fill(QPointF(0, 84), QPointF(0, 110));
  fill.setColorAt(0, QColor(0xFF, 0xFF, 0xA0));
  fill.setColorAt(0.5, QColor(0xFF, 0xD0, 0x10));
  fill.setColorAt(1, QColor(0xFF, 0x80, 0x00));
  outlinedText(p, text, "WILD", titleFont(30), fill, QColor(0x90, 0x00, 0x20), 2.2, Qt::AlignCenter, 2.0);
  p.restore();
}

// ---------------------------------------------------------------- sunset (scatter)
void drawSunset(QPainter& p, double phase) {
  // One loop of the animation: the sun sinks half into the sea and rises
  // again, the sky darkens and brightens with it, its rays turn, its path on
  // the water shimmers and a light runs round the gold frame.
  const QRectF frame = kFramed;
  // inner is the frame 9 inside, at (13, 13, 99, 99), which is where the 9-wide gold frame's inner
  // edge lies.
  QRectF inner = frame.adjusted(9, 9, -9, -9);
  constexpr double horizon = 68;
  // low eases from 0 at phase 0 to 1 at phase 0.5 and back to 0, so every quantity derived from it
  // loops.
  const double low = 0.5 - 0.5 * std::cos(2 * kPi * phase);  // 0 up, 1 half sunk
  // The sun's centre moves from y 56 down to y 70, below the horizon at 68, and back.
  const QPointF sunC(62.5, 56 + 14 * low);
  p.save();
  p.setClipRect(inner.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
  QLinearGradient sky(inner.topLeft(), QPointF(inner.left(), horizon));
  // Each sky stop blends its day colour into its dusk colour by low.
  sky.setColorAt(0, mix(QColor(0x60, 0x20, 0x98), QColor(0x28, 0x08, 0x50), low));
  sky.setColorAt(0.45, mix(QColor(0xF0, 0x58, 0x60), QColor(0xC0, 0x20, 0x58), low));
  sky.setColorAt(0.8, mix(QColor(0xFF, 0xA8, 0x38), QColor(0xF0, 0x60, 0x28), low));
  sky.setColorAt(1, mix(QColor(0xFF, 0xE8, 0x80), QColor(0xFF, 0x98, 0x40), low));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRect(inner);
  // Rays: twelve wedges turning a quarter turn a loop (three ray spacings,
  // so the loop closes), longer while the sun is up.
  const double rayLen = 90 - 25 * low;
  p.save();
  p.translate(sunC);
  // A quarter turn is three times the 30-degree spacing, so phase 1 gives the same picture as
  // phase 0.
  p.rotate(phase * 90.0);
  for (int i = 0; i < 12; ++i) {
    QPainterPath ray;
    // Each wedge is 12 degrees wide, centred on a multiple of 30 degrees.
    const double a0 = (i * 30.0 - 6) * kPi / 180, a1 = (i * 30.0 + 6) * kPi / 180;
    ray.moveTo(0, 0);
    ray.lineTo(rayLen * std::cos(a0), rayLen * std::sin(a0));
    ray.lineTo(rayLen * std::cos(a1), rayLen * std::sin(a1));
    ray.closeSubpath();
    QRadialGradient rg(QPointF(0, 0), rayLen);
    rg.setColorAt(0, QColor(255, 250, 200, static_cast<int>(190 - 80 * low)));
    rg.setColorAt(1, QColor(255, 250, 200, 0));
    p.setBrush(rg);
    p.drawPath(ray);
  }
  p.restore();
  // Glow and sun, cut by the horizon.
  p.save();
  // The glow and the sun are clipped to the sky above the horizon, so the sinking part of the sun
  // is hidden.
  p.setClipRect(QRectF(inner.left(), inner.top(), inner.width(), horizon - inner.top()), Qt::IntersectClip);
  const double glowR = 34 - 8 * low;
  QRadialGradient glow(sunC, glowR);
  glow.setColorAt(0, QColor(255, 255, 210, 255));
  glow.setColorAt(0.55, QColor(255, 230, 110, 230));
  glow.setColorAt(0.6, QColor(255, 190, 60, 150));
  glow.setColorAt(1, QColor(255, 140, 40, 0));
  p.setBrush(glow);
  p.drawEllipse(sunC, glowR, glowR);
  QRadialGradient sun(sunC - QPointF(4, 6), 20);
  sun.setColorAt(0, QColor(255, 255, 230));
  sun.setColorAt(0.7, mix(QColor(255, 224, 80), QColor(255, 150, 40), low));
  sun.setColorAt(1, mix(QColor(255, 160, 20), QColor(230, 70, 20), low));
  p.setBrush(sun);
  p.drawEllipse(sunC, 18, 18);
  p.restore();
  // Birds gliding across.
  p.setPen(QPen(QColor(0x40, 0x10, 0x30), 1.1, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // The birds drift up to 8 right and 4 up, and back, once a loop.
  const double drift = 8 * std::sin(2 * kPi * phase);
  for (QPointF b : {QPointF(28, 30), QPointF(38, 24), QPointF(92, 28)}) {
    b += QPointF(drift, -0.5 * drift);
    // Three wingbeats per loop. Each bird's beat is offset by its x, so the birds do not flap
    // together.
    const double flap = 2.5 * std::cos(2 * kPi * (phase * 3 + b.x() / 50));
    QPainterPath bird;
    bird.moveTo(b + QPointF(-4, 0));
    bird.quadTo(b + QPointF(-2, -flap), b);
    bird.quadTo(b + QPointF(2, -flap), b + QPointF(4, 0));
    p.drawPath(bird);
  }
  // Sea with the sun's golden path, its streaks shimmering in turn.
  QRectF water(inner.left(), horizon, inner.width(), inner.bottom() - horizon);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(water, QColor(0xC0, 0x38, 0x68), QColor(0x20, 0x0A, 0x50)));
  p.drawRect(water);
  for (int i = 0; i < 6; ++i) {
    // The shimmer cycles twice per loop, with the streaks staggered by 1/6. The top streak's half
    // width at full shimmer with the sun up is 16 * 1.2 = 19.2, and it shrinks by 30 percent when
    // the sun is down.
    const double shimmer = 0.5 + 0.5 * std::sin(2 * kPi * (phase * 2 - i / 6.0));
    const double w = (16 - i * 2.2) * (0.7 + 0.5 * shimmer) * (1 - 0.3 * low);
    p.setPen(QPen(QColor(255, 220, 120, static_cast<int>(120 + 120 * shimmer)), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62.5 - w, 71.5 + i * 3), QPointF(62.5 + w, 71.5 + i * 3));
  }
  // Silhouette islet.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x28, 0x08, 0x28));
  p.drawEllipse(QPointF(100, 69), 14, 3.5);
  // The restore lifts the clip. The gold frame drawn next is 9 wide, so it covers the 1-pixel
  // margin the clip allowed past inner.
  p.restore();
  goldFrame(p, frame, 9, 10);
  // A track 4.5 in runs along the middle of the 9-wide gold frame.
  chaseLight(p, frame.adjusted(4.5, 4.5, -4.5, -4.5), phase, QColor(255, 255, 220));
  QLinearGradient fill(QPointF(0, 88), QPointF(0, 110));
  fill.setColorAt(0, QColor(0xFF, 0xFF, 0xC0));
  fill.setColorAt(0.5, QColor(0xFF, 0xE0, 0x20));
  fill.setColorAt(1, QColor(0xFF, 0x90, 0x00));
  outlinedText(p, QRectF(14, 88, 97, 21), "SCATTER", titleFont(24), fill, QColor(0x60, 0x00, 0x30), 2.0,
               Qt::AlignCenter, 1.6);
}

}  // namespace

void drawFlightBalloon(QPainter& p) {
  // Nine gores. The envelope spans x 14.5 to 184.5 and the whole balloon y 14.5 to 250.1, inside a
  // 199 x 251 box.
  drawOneBalloon(p, QPointF(99.5, 100), 170, 190,
                 {QColor(0xFF, 0x20, 0x30), QColor(0xFF, 0x90, 0x10), QColor(0xFF, 0xE8, 0x20), QColor(0x30, 0xC0, 0x40),
                  QColor(0x20, 0x90, 0xFF), QColor(0x90, 0x40, 0xE0), QColor(0xFF, 0x20, 0x30), QColor(0xFF, 0x90, 0x10),
                  QColor(0xFF, 0xE8, 0x20)});
}

// The name is "symbol." followed by the symbol's Latin-1 name from symbolname.
QString symbolPicture(Symbol s) { return QStringLiteral("symbol.") + QString::fromLatin1(symbolname(s)); }

// Every symbol is drawn over cellBackground. phase is passed on only to the island and the sunset,
// and a value that matches none of the cases gets only the background.
void drawSymbol(QPainter& p, Symbol s, double phase) {
  cellBackground(p, QRectF(0, 0, S, S));
  switch (s) {
    case ship: drawShip(p); break;
    case caravan: drawCaravan(p); break;
    case passport: drawPassport(p); break;
    case plane: drawPlane(p); break;
    case suitcase: drawSuitcase(p); break;
    case dancer: drawDancer(p); break;
    case balloon: drawBalloons(p); break;
    case K: drawLetter(p, "K", QColor(0xFF, 0x40, 0x30), QColor(0x90, 0x00, 0x00)); break;
    case Q: drawLetter(p, "Q", QColor(0x60, 0x80, 0xFF), QColor(0x20, 0x10, 0x90)); break;
    case J: drawLetter(p, "J", QColor(0x40, 0xE0, 0x50), QColor(0x06, 0x70, 0x20)); break;
    case island: drawIsland(p, phase); break;
    case sunset: drawSunset(p, phase); break;
  }
}

namespace {

// The symbols' pictures at a cell size, drawn once for every strip drawn at
// the same time (the five strips of a new size are drawn together on several
// threads), and let go when the last of them is done.
class CellPictures {
 public:
  // begin and end count the strip compositions in progress. When end brings the count back to zero
  // the cache is cleared, so cell images live only while some strip is being drawn.
  void begin() {
    const std::lock_guard<std::mutex> hold(lock_);
    ++drawing_;
  }
  void end() {
    const std::lock_guard<std::mutex> hold(lock_);
    if (--drawing_ == 0) drawn_.clear();
  }
  // The lookup is done under the lock, but rendering happens outside it, so other threads can look
  // up or store in the meantime. Two threads that miss the same key both render it. emplace keeps
  // whichever entry was stored first, and each caller returns the image it rendered.
  QImage get(Symbol sym, QSize size, const std::function<QImage(const QString&, QSize)>& renderOne) {
    // A cell size is part of the key, because cells of one strip can differ in height by a pixel.
    const std::tuple<int, int, int> key{static_cast<int>(sym), size.width(), size.height()};
    {
      const std::lock_guard<std::mutex> hold(lock_);
      auto it = drawn_.find(key);
      if (it != drawn_.end()) return it->second;
    }
    QImage cell = renderOne(symbolPicture(sym), size);
    const std::lock_guard<std::mutex> hold(lock_);
    drawn_.emplace(key, cell);
    return cell;
  }

 private:
  std::mutex lock_;
  int drawing_ = 0;
  std::map<std::tuple<int, int, int>, QImage> drawn_;  // (symbol, width, height)
};

CellPictures& cellPictures() {
  // A function-local static is created once, even when several threads call this first at the same
  // time, as C++ guarantees.
  static CellPictures cells;
  return cells;
}

// A reel strip: each cell is the symbol drawn at the target cell size and
// placed on whole pixels, so a cell matches the symbol's own picture exactly.
QImage composeReel(int reel, QSize size, const std::function<QImage(const QString&, QSize)>& renderOne) {
  // The premultiplied ARGB image starts fully transparent, so any rows not covered by a cell stay
  // clear.
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  CellPictures& cells = cellPictures();
  // begin comes before the first get and end after the last, so the cached cells survive for the
  // whole strip and are shared with strips drawn at the same time.
  cells.begin();
  QPainter p(&img);
  for (int k = 0; k < kCells; ++k) {
    // The boundaries round height * k / kCells, so neighbouring cells share an edge and together
    // fill the height with no gap or overlap, and cell heights differ by at most one pixel. For a
    // height of 10 and three cells the edges would be 0, 3, 7 and 10.
    const int y0 = static_cast<int>(std::lround(static_cast<double>(size.height()) * k / kCells));
    const int y1 = static_cast<int>(std::lround(static_cast<double>(size.height()) * (k + 1) / kCells));
    // A cell rounds to zero height only when the image is shorter than kCells pixels. Such a cell
    // is skipped.
    if (y1 <= y0) continue;
    p.drawImage(QPoint(0, y0), cells.get(strips[reel][k], QSize(size.width(), y1 - y0), renderOne));
  }
  // Painting is finished before end lets the cache go.
  p.end();
  cells.end();
  return img;
}

}  // namespace

void addSymbols(Catalogue& c) {
  for (int s = 0; s < kSymbols; ++s) {
    const Symbol sym = static_cast<Symbol>(s);
    // Each symbol registers a still picture at 125 x 125 drawn with phase 0.
    c.push_back({symbolPicture(sym), QSize(125, 125), [sym](QPainter& p) { drawSymbol(p, sym, 0.0); }, {}});
  }
  for (int r = 1; r <= kReels; ++r) {
    // Reel strips have no draw function. compose gets the target size and builds the strip from
    // symbol pictures rendered through renderPicture.
    c.push_back({QStringLiteral("reel%1").arg(r), QSize(125, 125 * kCells), {},
                 [r](QSize size) { return composeReel(r, size, renderPicture); }});
  }
  constexpr int kScatterFrames = 23, kWildFrames = 6;
  for (int i = 1; i <= kScatterFrames; ++i) {
    // The phases (i - 1) / N run from 0 up to one step short of 1, so no frame repeats the first
    // and a looping playback runs on without a jump. With six wild frames the phases are 0, 1/6,
    // ..., 5/6.
    const double ph = static_cast<double>(i - 1) / kScatterFrames;
    c.push_back({QStringLiteral("scatter.%1").arg(i), QSize(125, 125),
                 [ph](QPainter& p) { drawSymbol(p, sunset, ph); }, {}});
  }
  for (int i = 1; i <= kWildFrames; ++i) {
    const double ph = static_cast<double>(i - 1) / kWildFrames;
    c.push_back({QStringLiteral("wild.%1").arg(i), QSize(125, 125),
                 [ph](QPainter& p) { drawSymbol(p, island, ph); }, {}});
  }
}

}  // namespace zarn::art::detail
