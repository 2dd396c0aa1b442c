// The globe: a shaded ocean sphere with the continents' simplified outlines,
// seen from above the northern tropics and turned to any longitude.
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>
#include <vector>

#include "paint.h"

namespace zarn::art::paint {

namespace {

struct LonLat {
  double lon, lat;  // degrees, east and north positive
};
using Outline = std::vector<LonLat>;

// Coastlines simplified to a few dozen points each: enough for a player to
// know the land masses at a glance.
const std::vector<Outline>& continents() {
  static const std::vector<Outline> all = {
      // North and Central America.
      {{-168, 65}, {-162, 70}, {-156, 71}, {-140, 70}, {-128, 70}, {-115, 68}, {-95, 72}, {-85, 69}, {-80, 63},
       {-94, 59},  {-92, 57},  {-82, 55},  {-79, 52},  {-76, 58},  {-78, 62},  {-72, 61}, {-65, 60}, {-62, 55},
       {-56, 52},  {-60, 47},  {-66, 45},  {-70, 42},  {-74, 40},  {-76, 35},  {-81, 31}, {-80, 25}, {-82, 27},
       {-84, 30},  {-90, 30},  {-97, 27},  {-97, 22},  {-92, 19},  {-87, 21},  {-88, 16}, {-84, 11}, {-80, 8},
       {-78, 8},   {-80, 7},   {-86, 11},  {-92, 14},  {-96, 16},  {-105, 20}, {-106, 23}, {-110, 23}, {-114, 30},
       {-117, 32}, {-121, 35}, {-124, 40}, {-124, 46}, {-125, 49}, {-130, 54}, {-135, 57}, {-140, 60}, {-148, 60},
       {-152, 58}, {-158, 56}, {-165, 54}, {-160, 58}, {-162, 60}, {-166, 62}, {-165, 65}},
      // Greenland.
      {{-73, 78}, {-60, 82}, {-35, 83}, {-20, 81}, {-18, 75}, {-22, 70}, {-30, 68}, {-40, 65}, {-43, 60}, {-48, 61},
       {-52, 65}, {-55, 70}, {-60, 75}},
      // South America.
      {{-78, 8},   {-72, 12},  {-62, 11},  {-55, 6},   {-50, 2},   {-50, 0},   {-44, -2},  {-35, -5},  {-35, -9},
       {-39, -15}, {-41, -22}, {-48, -26}, {-53, -34}, {-58, -38}, {-62, -40}, {-65, -45}, {-68, -50}, {-69, -55},
       {-73, -53}, {-75, -48}, {-74, -40}, {-72, -30}, {-71, -20}, {-76, -14}, {-81, -6},  {-80, -2},  {-78, 2}},
      // Europe and Asia.
      {{-9, 39},  {-9, 43},   {-2, 43.5}, {-4, 48},  {2, 51},    {5, 53},    {8, 54},    {8, 57},    {11, 59},
       {5, 60},   {5, 62},    {14, 67},   {20, 70},  {28, 71},   {33, 69},   {40, 67},   {44, 68},   {54, 69},
       {60, 70},  {70, 73},   {80, 73},   {90, 75},  {100, 77},  {113, 74},  {130, 71},  {140, 72},  {160, 70},
       {170, 70}, {180, 68},  {180, 65},  {177, 62}, {170, 60},  {163, 57},  {162, 54},  {156, 51},  {156, 57},
       {160, 61}, {150, 59},  {143, 59},  {137, 54}, {141, 52},  {140, 48},  {135, 43},  {130, 42},  {127, 40},
       {129, 35}, {126, 35},  {126, 38},  {122, 40}, {121, 37},  {122, 31},  {120, 27},  {117, 23},  {110, 21},
       {108, 18}, {109, 12},  {106, 9},   {104, 10}, {100, 13},  {100, 8},   {103, 2},   {101, 3},   {98, 8},
       {98, 16},  {94, 19},   {92, 22},   {88, 22},  {86, 20},   {80, 15},   {80, 10},   {77, 8},    {73, 17},
       {72, 21},  {67, 25},   {62, 25},   {57, 26},  {56, 24},   {59, 22},   {55, 17},   {48, 14},   {43, 13},
       {39, 20},  {35, 28},   {34, 31},   {36, 36},  {30, 36},   {27, 37},   {26, 40},   {23, 40},   {24, 37},
       {22, 37},  {20, 40},   {19, 42},   {16, 41},  {18, 40},   {16, 38},   {15, 40},   {12, 42},   {10, 44},
       {7, 44},   {3, 43},    {0, 39},    {-2, 37},  {-6, 36},   {-9, 37}},
      // Africa.
      {{-17, 21}, {-16, 28}, {-10, 30}, {-6, 36},  {10, 37},  {11, 33},  {20, 31},  {30, 31},  {32, 31},
       {33, 27},  {36, 22},  {38, 18},  {43, 12},  {51, 12},  {49, 7},   {45, 2},   {40, -3},  {39, -8},
       {40, -15}, {35, -20}, {35, -25}, {32, -29}, {28, -33}, {20, -35}, {18, -32}, {15, -27}, {12, -17},
       {13, -12}, {9, -1},   {9, 4},    {5, 4},    {-2, 5},   {-8, 4},   {-13, 8},  {-17, 14}},
      // Madagascar.
      {{44, -25}, {47, -25}, {50, -15}, {49, -12}, {44, -16}},
      // Australia.
      {{114, -22}, {114, -34}, {118, -35}, {124, -33}, {131, -31}, {135, -34}, {138, -35}, {140, -38},
       {146, -39}, {150, -37}, {153, -30}, {153, -25}, {146, -19}, {145, -15}, {142, -11}, {141, -17},
       {136, -12}, {132, -11}, {129, -15}, {125, -14}, {122, -17}},
      // Great Britain, Iceland, Japan, Borneo, Sumatra, New Guinea, New Zealand.
      {{-5, 50}, {1, 51}, {2, 53}, {-1, 55}, {-2, 58}, {-5, 58.5}, {-6, 56}, {-5, 54}, {-3, 54}, {-5, 52}},
      {{-24, 65}, {-14, 66}, {-14, 64}, {-20, 63}},
      {{130, 31}, {132, 34}, {135, 34}, {140, 35}, {141, 38}, {142, 40}, {141, 42}, {140, 40}, {138, 37},
       {133, 35.5}, {130, 34}},
      {{109, 1}, {110, -3}, {116, -4}, {119, 1}, {117, 7}, {113, 3}},
      {{95, 5}, {98, 3}, {104, -2}, {106, -6}, {102, -4}, {96, 2}},
      {{131, -1}, {138, -2}, {145, -5}, {150, -10}, {142, -9}, {138, -8}},
      {{172, -34}, {178, -38}, {176, -41}, {171, -46}, {167, -46}, {172, -41}},
  };
  return all;
}

constexpr double kDeg = kPi / 180.0;
constexpr double kTilt = 22.0;  // latitude of the point seen at the centre

// Orthographic view of one outline, densified so long edges follow the
// sphere; points on the far side are laid onto the rim at their bearing, so a
// land mass that runs round the back is filled up to the rim.
QPainterPath project(const Outline& o, QPointF c, double r, double lon0) {
  // The sine and cosine of kTilt are worked out once per outline; every sample that the lambda
  // below projects reuses them.
  const double sp0 = std::sin(kTilt * kDeg), cp0 = std::cos(kTilt * kDeg);
  QPainterPath path;
  bool any = false;
  // Orthographic projection onto a unit disc centred on (lon0, kTilt). x and y are the screen
  // offsets, and front is the cosine of the angle from the view centre. Example: lon = lon0, lat =
  // 22 gives x = 0, y = 0 and front = 1, the centre of the disc. lon = lon0, lat = 90 gives x = 0,
  // y = cos 22° ≈ 0.93 and front = sin 22° ≈ 0.37, so the pole is visible above the centre.
  auto at = [&](double lon, double lat) {
    const double l = (lon - lon0) * kDeg, f = lat * kDeg;
    double x = std::cos(f) * std::sin(l);
    double y = cp0 * std::sin(f) - sp0 * std::cos(f) * std::cos(l);
    const double front = sp0 * std::sin(f) + cp0 * std::cos(f) * std::cos(l);
    // A hidden point keeps its bearing but is scaled to length 1, which puts it on the rim. The
    // 1e-9 test avoids dividing by a zero length.
    if (front < 0) {
      const double n = std::hypot(x, y);
      if (n > 1e-9) x /= n, y /= n;
    } else {
      // any is set if even one sample lies on the near side; it decides the return value.
      any = true;
    }
    // The sign of y is flipped because Qt's y axis grows downward while north is up.
    return QPointF(c.x() + x * r, c.y() - y * r);
  };
  const std::size_t n = o.size();
  for (std::size_t i = 0; i < n; ++i) {
    const LonLat a = o[i], b = o[(i + 1) % n];
    // Each edge gets one sample per 3 degrees of its larger coordinate change, and never fewer
    // than one. Example: {-168, 65} to {-162, 70} changes by max(6, 5) = 6, giving 2 steps; {-9,
    // 39} to {-9, 43} changes by 4, giving 1 step. Interpolation is linear in degrees, so long
    // edges bend with the sphere once projected.
    const int steps = std::max(1, static_cast<int>(std::max(std::abs(b.lon - a.lon), std::abs(b.lat - a.lat)) / 3.0));
    // k stops before steps, so b itself is not emitted here. It becomes the first sample of the
    // next edge, and the wrap (i + 1) % n brings the last edge back to o[0].
    for (int k = 0; k < steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      const QPointF q = at(a.lon + (b.lon - a.lon) * t, a.lat + (b.lat - a.lat) * t);
      if (i == 0 && k == 0) path.moveTo(q);
      else path.lineTo(q);
    }
  }
  // An outline with no points never enters the loop, leaves any false, and so comes back as an
  // empty path.
  path.closeSubpath();
  // An outline wholly behind the globe returns an empty path rather than a shape squeezed onto the
  // rim.
  return any ? path : QPainterPath();
}

}  // namespace

// Draws in a fixed order: sea and outline, then the clip to the ball, grid, land and shine, then
// the rim shading. lon0 = spinDeg − 90, so spinDeg 90 puts longitude 0 at the centre; spinDeg 40
// centres longitude −50.
void globe(QPainter& p, QPointF c, double r, double spinDeg) {
  // The save and restore pair keeps the clip and the pens and brushes set here from leaking back
  // to the caller.
  p.save();
  // Ocean sphere.
  QRadialGradient sea(QPointF(c.x() - r * 0.35, c.y() - r * 0.4), r * 1.5);
  sea.setColorAt(0, QColor(0x9C, 0xE4, 0xFF));
  sea.setColorAt(0.45, QColor(0x2A, 0x8C, 0xE0));
  sea.setColorAt(1, QColor(0x0A, 0x2E, 0x7A));
  // The outline width scales with r but has a floor of 0.8. At r = 16 the scaled width, 0.48, is
  // under the floor, so the floor is used.
  p.setPen(QPen(QColor(0x0A, 0x26, 0x60), std::max(0.8, r * 0.03)));
  p.setBrush(sea);
  p.drawEllipse(c, r, r);
  QPainterPath ball;
  ball.addEllipse(c, r, r);
  // The sphere's outline is drawn before this clip, so its pen is not cut in half. IntersectClip
  // keeps any clip the caller already set.
  p.setClipPath(ball, Qt::IntersectClip);
  // Meridians and parallels beneath the land.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 60), std::max(0.4, r * 0.015)));
  // The grid is fixed to the screen: it ignores spinDeg and kTilt.
  for (int i = -2; i <= 2; ++i) {
    const double rx = r * std::abs(std::sin((i * 30.0 + 90.0) * kDeg));
    if (i == 0) p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    else p.drawEllipse(c, rx * 0.99 * (std::abs(i) == 1 ? 0.5 : 0.87), r);
  }
  // The parallels are horizontal chords 0.38r apart, with half-widths taken from the circle
  // equation. At i = ±2 the offset is 0.76r, giving half = r·√(1 − 0.5776) ≈ 0.65r.
  for (int i = -2; i <= 2; ++i) {
    const double y = c.y() + i * r * 0.38;
    const double half = std::sqrt(std::max(0.0, r * r - (y - c.y()) * (y - c.y())));
    p.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
  }
  // Land: green lowlands turning to tan towards the tropics' deserts, with a
  // darker coast.
  const double lon0 = spinDeg - 90.0;
  // The gradient runs over the sphere's screen height, so the colour bands stay at fixed heights
  // on screen whatever the spin. The tan band at 0.55 sits just below the centre.
  QLinearGradient land(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
  land.setColorAt(0, QColor(0xB8, 0xE8, 0x7A));
  land.setColorAt(0.35, QColor(0x6C, 0xC0, 0x44));
  land.setColorAt(0.55, QColor(0xC8, 0xB8, 0x62));
  land.setColorAt(0.75, QColor(0x4E, 0xA8, 0x34));
  land.setColorAt(1, QColor(0x2C, 0x80, 0x2A));
  p.setBrush(land);
  // Round joins and caps keep the many short densified segments from showing corners along the
  // coast.
  p.setPen(QPen(QColor(0x1A, 0x50, 0x18), std::max(0.45, r * 0.022), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Each outline is filled as its own path, so later entries paint over earlier ones where they
  // overlap.
  for (const Outline& o : continents()) {
    const QPainterPath path = project(o, c, r, lon0);
    if (!path.isEmpty()) p.drawPath(path);
  }
  // Shine.
  QRadialGradient shine(QPointF(c.x() - r * 0.38, c.y() - r * 0.45), r * 0.6);
  shine.setColorAt(0, QColor(255, 255, 255, 150));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shine);
  p.drawEllipse(c, r, r);
  // This restore lifts the ball clip. The rim ellipse below has the same radius as the ball, so it
  // needs no clip.
  p.restore();
  // Rim shading.
  p.save();
  // The rim gradient is transparent out to 75% of r and darkens to a translucent navy at the edge.
  QRadialGradient rim(c, r);
  rim.setColorAt(0.75, QColor(0, 0, 0, 0));
  rim.setColorAt(1, QColor(0, 0, 40, 90));
  p.setPen(Qt::NoPen);
  p.setBrush(rim);
  p.drawEllipse(c, r, r);
  p.restore();
}

}  // namespace zarn::art::paint
