/*
 * Supplies the drawing helpers declared in paint.h: font builders, colour arithmetic, text turned
 * into paths that fit a box, and painted pieces such as glossy panels, buttons, stars, sparkles,
 * palms, clouds, ground shadows and frames. Every function here that draws wraps its work in
 * QPainter::save and restore, so the pens, brushes, opacity, clips and transforms it sets do not
 * reach the caller. Larger pieces are built from smaller ones: button paints a goldGrad rim, a
 * glossyPanel face and outlinedText, and outlinedText fills the path that textPath lays out and
 * fits. All coordinates are in the caller's current painter units.
 */
#include "paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace zarn::art::paint {

namespace {

// Fonts are laid out at a fixed large size and scaled, so text keeps the same
// shape at every target size.
QFont makeFont(const QStringList& families, double px, bool bold) {
  QFont f;
  f.setFamilies(families);
  // The pixel size is rounded to the nearest whole pixel and kept at 1 or more, since setPixelSize
  // takes a positive int: 20.6 gives 21, and 0.3 gives 1.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  f.setBold(bold);
  // Antialiased outlines without hinting keep the glyph shapes off the pixel grid, so a path made
  // from them scales smoothly under the painter's transform.
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

}  // namespace

// The families are tried in order, and a later one is used only where the earlier ones are not
// installed. The same holds for serifFont and comicFont below.
QFont titleFont(double px, bool bold) {
  return makeFont({"DejaVu Sans", "Liberation Sans", "Arial", "sans-serif"}, px, bold);
}
QFont serifFont(double px, bool bold) {
  return makeFont({"Liberation Serif", "DejaVu Serif", "Times New Roman", "serif"}, px, bold);
}
QFont comicFont(double px, bool bold) {
  return makeFont({"Comic Neue", "Comic Sans MS", "DejaVu Sans", "sans-serif"}, px, bold);
}

QColor mix(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// c is taken by value, so the caller's colour is left untouched. The alpha is clamped, so 300
// becomes 255 and -5 becomes 0.
QColor withAlpha(QColor c, int alpha) {
  c.setAlpha(std::clamp(alpha, 0, 255));
  return c;
}

// The three weights sum to 1, so opaque white gives 1 and black gives 0. Alpha is ignored.
double luminance(const QColor& c) {
  return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// Builds the whole block at the font's own size first, with each line aligned against the widest
// line. Only then does it scale and move the block as one piece, so all lines share one scale
// factor. The path it returns is in rect's coordinates.
QPainterPath textPath(const QString& text, const QFont& font, const QRectF& rect, Qt::Alignment align) {
  // Lay out each line at the font's size, then fit the block into rect.
  const QStringList lines = text.split('\n');
  QFontMetricsF fm(font);
  QPainterPath block;
  double y = 0;
  double maxW = 0;
  std::vector<double> widths;
  for (const QString& line : lines) widths.push_back(fm.horizontalAdvance(line));
  for (double w : widths) maxW = std::max(maxW, w);
  // The line step is tighter than the font's full height: with an ascent of 100 and a descent of
  // 25 it is 108 + 8.75 = 116.75.
  const double lineH = fm.ascent() * 1.08 + fm.descent() * 0.35;
  for (std::size_t i = 0; i < static_cast<std::size_t>(lines.size()); ++i) {
    double x = 0;
    if (align & Qt::AlignHCenter) x = (maxW - widths[i]) / 2;
    else if (align & Qt::AlignRight) x = maxW - widths[i];
    // addText places the baseline at the given y, so the ascent is added to put the top of the
    // line at y.
    block.addText(x, y + fm.ascent(), font, lines[static_cast<qsizetype>(i)]);
    y += lineH;
  }
  // Fit by the ink box vertically (caps look centred), the advance horizontally.
  QRectF ink = block.boundingRect();
  // A block with no ink, such as empty text or text of only spaces, has an empty bounding box. It
  // is returned unmoved and unscaled, so there is no division by a zero height.
  if (ink.isEmpty()) return block;
  // Using the larger of the advance and the ink width leaves room for glyphs that overhang their
  // advance.
  const double bw = std::max(maxW, ink.width());
  // The scale is capped at 1, so text is shrunk to fit but never enlarged. With rect 97 x 104, a
  // block 194 wide and ink 80 high, s = min(1, min(0.5, 1.3)) = 0.5.
  double s = std::min(1.0, std::min(rect.width() / bw, rect.height() / ink.height()));
  // By default the ink's left edge goes on rect's left edge. The flags below can replace this with
  // centring or right alignment.
  double dx = rect.left() - ink.left() * s;
  if (align & Qt::AlignHCenter) dx = rect.center().x() - (ink.left() + ink.width() / 2) * s;
  else if (align & Qt::AlignRight) dx = rect.right() - ink.right() * s;
  // By default the ink box is centred vertically, so AlignVCenter needs no test of its own.
  // AlignTop and AlignBottom replace the default.
  double dy = rect.center().y() - (ink.top() + ink.height() / 2) * s;
  if (align & Qt::AlignTop) dy = rect.top() - ink.top() * s;
  else if (align & Qt::AlignBottom) dy = rect.bottom() - ink.bottom() * s;
  // Translating before scaling maps a point p to p * s + (dx, dy), which is the relation dx and dy
  // were solved from.
  QTransform t;
  t.translate(dx, dy);
  t.scale(s, s);
  return t.map(block);
}

// Paints the shadow, the outline and the fill, in that order, all from the one path. A shadow of 0
// or an outlineWidth of 0 skips that layer.
void outlinedText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QBrush& fill,
                  const QColor& outline, double outlineWidth, Qt::Alignment align, double shadow) {
  QPainterPath path = textPath(text, font, rect, align);
  p.save();
  if (shadow > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // The shadow is the same path moved right and down by shadow and filled with a fixed
    // translucent black.
    p.drawPath(path.translated(shadow, shadow));
  }
  if (outlineWidth > 0) {
    // The stroke is twice outlineWidth because it is centred on the glyph edge. The fill drawn
    // next covers its inner half, so outlineWidth stays visible outside.
    QPen pen(outline, outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
  p.restore();
}

// The gradient runs in absolute coordinates from r's top edge to its bottom edge, so it lines up
// only with shapes drawn over r.
QLinearGradient vgrad(const QRectF& r, const QColor& top, const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// Like vgrad, the five stops run from r's top to its bottom in absolute coordinates.
QLinearGradient goldGrad(const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, QColor(0xFF, 0xF6, 0xB0));
  g.setColorAt(0.35, QColor(0xFF, 0xD2, 0x3A));
  g.setColorAt(0.55, QColor(0xE0, 0x9A, 0x10));
  g.setColorAt(0.8, QColor(0xFF, 0xD8, 0x50));
  g.setColorAt(1.0, QColor(0xA8, 0x6A, 0x08));
  return g;
}

void glossyPanel(QPainter& p, const QRectF& r, double radius, const QColor& base, const QColor& border,
                 double borderWidth, bool pressed) {
  p.save();
  // A pressed panel starts from a darker base and reverses its shading, darkest at the top, so it
  // reads as sunk rather than raised.
  const QColor body = pressed ? base.darker(150) : base;
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  if (pressed) {
    g.setColorAt(0, body.darker(140));
    g.setColorAt(0.35, body);
    g.setColorAt(1, body.lighter(115));
  } else {
    g.setColorAt(0, body.lighter(150));
    g.setColorAt(0.5, body);
    g.setColorAt(1, body.darker(145));
  }
  p.setPen(QPen(border, borderWidth));
  p.setBrush(g);
  // The border stroke is centred on the outline, so insetting by half its width keeps the whole
  // stroke inside r: a border of 1.2 gives an inset of 0.6.
  const double h = borderWidth / 2;
  QRectF inner = r.adjusted(h, h, -h, -h);
  p.drawRoundedRect(inner, radius, radius);
  if (!pressed) {
    // The gloss sits inside the border with a pixel of margin at each side and covers the top 46
    // percent of the panel. setHeight keeps its top edge and moves only the bottom.
    QRectF gloss = inner.adjusted(borderWidth + 1, borderWidth + 0.5, -borderWidth - 1, 0);
    gloss.setHeight(inner.height() * 0.46);
    QLinearGradient gg(gloss.topLeft(), gloss.bottomLeft());
    gg.setColorAt(0, QColor(255, 255, 255, 170));
    gg.setColorAt(1, QColor(255, 255, 255, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(gg);
    // The gloss radius shrinks by the border width so its corners follow the inside of the border.
    // It is held at 0 or more.
    const double gr = std::max(0.0, radius - borderWidth);
    p.drawRoundedRect(gloss, gr, gr);
  } else {
    // Inner shadow along the top edge.
    QRectF sh = inner.adjusted(borderWidth, borderWidth, -borderWidth, 0);
    // The shadow band covers the top 30 percent of the sunk panel and fades to clear.
    sh.setHeight(inner.height() * 0.3);
    QLinearGradient sg(sh.topLeft(), sh.bottomLeft());
    sg.setColorAt(0, QColor(0, 0, 0, 110));
    sg.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sg);
    p.drawRoundedRect(sh, radius * 0.8, radius * 0.8);
  }
  p.restore();
}

// Builds the button from the outside in: a translucent dark socket filling r, a gold rim 1 inside
// it, a glossyPanel face 3 further in, and the text 3 and 2 inside the face. The corner radius is
// 22 percent of the shorter side and shrinks for each inner layer. For r 100 x 40 the radius is
// 8.8, the rim's is 7.92 and the face's is 6.16.
void button(QPainter& p, const QRectF& r, const QString& text, const QColor& base, bool pressed, double fontPx,
            const QColor& textColor) {
  p.save();
  // Dark socket the button sits in.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  const double rad = std::min(r.height(), r.width()) * 0.22;
  p.drawRoundedRect(r, rad, rad);
  // Gold rim.
  QRectF rim = r.adjusted(1, 1, -1, -1);
  p.setBrush(goldGrad(rim));
  p.setPen(QPen(QColor(0x5A, 0x38, 0x00), 0.8));
  p.drawRoundedRect(rim, rad * 0.9, rad * 0.9);
  // Face: raised sits high, pressed sinks and shifts down.
  QRectF face = rim.adjusted(3, 3, -3, -3);
  // A pressed face moves down 1.5. A raised face lifts its top by 0.5 and its bottom by 1.5, which
  // leaves a strip below it where the drop shadow, moved 2 down, shows.
  if (pressed) face.translate(0, 1.5);
  else face.adjust(0, -0.5, 0, -1.5);
  if (!pressed) {
    p.setBrush(QColor(0, 0, 0, 90));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(face.translated(0, 2), rad * 0.7, rad * 0.7);
  }
  glossyPanel(p, face, rad * 0.7, base, base.darker(250), 1.2, pressed);
  // Pressed text is pulled 35 percent toward a darkened base so it looks dimmer. It also gets a
  // lighter outline and no drop shadow.
  QColor tc = pressed ? mix(textColor, base.darker(200), 0.35) : textColor;
  QRectF tr = face.adjusted(3, 2, -3, -2);
  outlinedText(p, tr, text, titleFont(fontPx), tc, QColor(0, 0, 0, pressed ? 120 : 200), 1.1,
               Qt::AlignCenter, pressed ? 0 : 1.0);
  p.restore();
}

// Places 2 * points vertices 180 / points degrees apart, starting at rotDeg, with even ones on
// rOuter and odd ones on rInner. In a y-down painter -90 puts the first point straight up. Five
// points give a 36-degree step and four points a 45-degree step. A points value of 0 or less adds
// no vertices.
QPainterPath starPath(QPointF c, double rOuter, double rInner, int points, double rotDeg) {
  QPainterPath path;
  const int n = points * 2;
  for (int i = 0; i < n; ++i) {
    const double a = (rotDeg + 180.0 * i / points) * kPi / 180.0;
    const double rr = (i % 2 == 0) ? rOuter : rInner;
    QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    if (i == 0) path.moveTo(pt);
    else path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

void sparkle(QPainter& p, QPointF c, double r, const QColor& color, double alpha) {
  // A zero radius or zero alpha draws nothing and returns before save is called.
  if (r <= 0 || alpha <= 0) return;
  p.save();
  // The clamped alpha multiplies the painter's existing opacity, so a sparkle inside an already
  // faded drawing fades further.
  p.setOpacity(p.opacity() * std::clamp(alpha, 0.0, 1.0));
  QRadialGradient glow(c, r);
  glow.setColorAt(0, withAlpha(color, 200));
  glow.setColorAt(0.3, withAlpha(color, 70));
  glow.setColorAt(1, withAlpha(color, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(c, r, r);
  QPainterPath s;
  // The arm control points lie 0.3 * w, which is 0.048 * r, from the centre along the diagonals.
  // This makes the four curved sides pinch to thin points at the ends of the cross.
  const double w = r * 0.16;
  s.moveTo(c.x(), c.y() - r);
  s.quadTo(c.x() + w * 0.3, c.y() - w * 0.3, c.x() + r, c.y());
  s.quadTo(c.x() + w * 0.3, c.y() + w * 0.3, c.x(), c.y() + r);
  s.quadTo(c.x() - w * 0.3, c.y() + w * 0.3, c.x() - r, c.y());
  s.quadTo(c.x() - w * 0.3, c.y() - w * 0.3, c.x(), c.y() - r);
  // The core uses the colour mixed 60 percent toward white, so it is brighter than the glow behind
  // it.
  p.setBrush(mix(color, Qt::white, 0.6));
  p.drawPath(s);
  p.restore();
}

void palm(QPainter& p, QPointF base, double height, double sway, double lean) {
  p.save();
  // The crown leans right by lean times the height, plus up to 8 percent more for sway. With base
  // (50, 78), height 50, sway 0 and lean 0.3, the top is at (65, 28) and the control point at (49,
  // 50.5).
  const QPointF top(base.x() + height * (lean + 0.08 * sway), base.y() - height);
  const QPointF ctrl(base.x() + height * (lean * 0.1 - 0.05), base.y() - height * 0.55);
  // Trunk: a tapering band, with ring marks.
  const double w0 = height * 0.09, w1 = height * 0.045;
  // w0 and w1 are the half widths at the base and at the crown. At the control point each edge is
  // offset by their mean, so the trunk tapers smoothly.
  QPainterPath trunk;
  trunk.moveTo(base.x() - w0, base.y());
  trunk.quadTo(ctrl.x() - (w0 + w1) / 2, ctrl.y(), top.x() - w1, top.y());
  trunk.lineTo(top.x() + w1, top.y());
  trunk.quadTo(ctrl.x() + (w0 + w1) / 2, ctrl.y(), base.x() + w0, base.y());
  trunk.closeSubpath();
  // The gradient runs across the trunk's width at the base only. Its y is irrelevant because the
  // gradient is horizontal.
  QLinearGradient tg(QPointF(base.x() - w0, 0), QPointF(base.x() + w0, 0));
  tg.setColorAt(0, QColor(0x8A, 0x5A, 0x2A));
  tg.setColorAt(0.5, QColor(0xC8, 0x94, 0x52));
  tg.setColorAt(1, QColor(0x6A, 0x40, 0x18));
  p.setBrush(tg);
  p.setPen(QPen(QColor(0x4A, 0x2A, 0x0A), std::max(0.6, height * 0.012)));
  p.drawPath(trunk);
  p.setPen(QPen(QColor(0x5A, 0x34, 0x10, 160), std::max(0.5, height * 0.01)));
  // Eight rings at t = 1/9 to 8/9 use the same quadratic Bezier as the trunk's centre line, so
  // they follow the trunk as it bends. Each ring is as wide as the trunk at that point and
  // slightly tilted.
  for (int i = 1; i < 9; ++i) {
    const double t = i / 9.0;
    // Point on the quadratic centre line.
    const double mx = (1 - t) * (1 - t) * base.x() + 2 * (1 - t) * t * ctrl.x() + t * t * top.x();
    const double my = (1 - t) * (1 - t) * base.y() + 2 * (1 - t) * t * ctrl.y() + t * t * top.y();
    const double hw = w0 + (w1 - w0) * t;
    p.drawLine(QPointF(mx - hw * 0.9, my + hw * 0.15), QPointF(mx + hw * 0.9, my - hw * 0.15));
  }
  // Coconuts.
  p.setPen(QPen(QColor(0x2A, 0x18, 0x05), 0.6));
  QRadialGradient nut(QPointF(top.x() - 1, top.y() + 2), height * 0.06);
  nut.setColorAt(0, QColor(0x9A, 0x6A, 0x30));
  nut.setColorAt(1, QColor(0x4A, 0x2A, 0x0A));
  p.setBrush(nut);
  p.drawEllipse(QPointF(top.x() - height * 0.04, top.y() + height * 0.05), height * 0.045, height * 0.045);
  p.drawEllipse(QPointF(top.x() + height * 0.045, top.y() + height * 0.055), height * 0.045, height * 0.045);
  // Fronds: curved leaves radiating from the crown.
  const double angles[] = {-170, -140, -105, -70, -35, -5, 25, 155};
  // The frond bearings are in degrees in a y-down painter. sway turns all of them by 8 degrees per
  // unit.
  for (double a0 : angles) {
    const double a = (a0 + sway * 8.0) * kPi / 180.0;
    const double len = height * 0.62;
    // Squashing the vertical reach by 0.75 and pushing the tip down by 0.35 of the length makes
    // every frond droop. mid is raised by 0.08 of the length so the frond arches up first.
    const QPointF tip(top.x() + std::cos(a) * len, top.y() + std::sin(a) * len * 0.75 + len * 0.35);
    const QPointF mid(top.x() + std::cos(a) * len * 0.55, top.y() + std::sin(a) * len * 0.55 - len * 0.08);
    QPainterPath leaf;
    const double lw = height * 0.09;
    leaf.moveTo(top);
    // The upper edge bows out by lw and the lower edge by 0.6 lw, so the leaves are fuller on top.
    leaf.quadTo(QPointF(mid.x(), mid.y() - lw), tip);
    leaf.quadTo(QPointF(mid.x(), mid.y() + lw * 0.6), top);
    QLinearGradient lg(top, tip);
    lg.setColorAt(0, QColor(0x1E, 0x8C, 0x28));
    lg.setColorAt(0.6, QColor(0x4C, 0xC4, 0x3A));
    lg.setColorAt(1, QColor(0x2A, 0x9A, 0x2A));
    p.setBrush(lg);
    p.setPen(QPen(QColor(0x0E, 0x4A, 0x12), std::max(0.6, height * 0.012)));
    p.drawPath(leaf);
    p.setPen(QPen(QColor(0x0E, 0x5A, 0x12, 180), std::max(0.4, height * 0.008)));
    QPainterPath rib;
    rib.moveTo(top);
    rib.quadTo(mid, tip);
    // The brush is cleared for the rib stroke and set again at the top of the next pass.
    p.setBrush(Qt::NoBrush);
    p.drawPath(rib);
  }
  p.restore();
}

// Four overlapping ellipses, with a height of 0.32 of the width, are merged under a winding fill
// and simplified into one outline. The stroke then follows only the outer edge and not the
// overlaps inside. alpha multiplies the painter's opacity.
void cloud(QPainter& p, QPointF c, double w, double alpha) {
  p.save();
  p.setOpacity(p.opacity() * alpha);
  QPainterPath path;
  const double h = w * 0.32;
  path.addEllipse(QPointF(c.x() - w * 0.25, c.y()), w * 0.25, h * 0.55);
  path.addEllipse(QPointF(c.x() + w * 0.25, c.y()), w * 0.25, h * 0.5);
  path.addEllipse(QPointF(c.x() - w * 0.05, c.y() - h * 0.35), w * 0.24, h * 0.7);
  path.addEllipse(QPointF(c.x() + w * 0.15, c.y() - h * 0.2), w * 0.18, h * 0.55);
  path.setFillRule(Qt::WindingFill);
  path = path.simplified();
  QLinearGradient g(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h * 0.6));
  g.setColorAt(0, QColor(255, 255, 255));
  g.setColorAt(1, QColor(0xD8, 0xE4, 0xF4));
  p.setPen(QPen(QColor(0x9A, 0xAE, 0xCC), std::max(0.5, w * 0.012)));
  p.setBrush(g);
  p.drawPath(path);
  p.restore();
}

void cellBackground(QPainter& p, const QRectF& r) {
  p.save();
  // The gradient's centre sits 10 percent of the height above r's centre, with a radius of 0.75 of
  // the width. For a square cell the lower corners lie about 0.78 of the width away, just past the
  // last stop.
  QRadialGradient g(QPointF(r.center().x(), r.center().y() - r.height() * 0.1), r.width() * 0.75);
  g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  g.setColorAt(0.6, QColor(0xF4, 0xF8, 0xFF));
  g.setColorAt(1, QColor(0xD6, 0xE6, 0xF8));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRect(r);
  p.restore();
}

// A radial gradient is circular, so a circle of radius rx is drawn through a transform that scales
// y by ry / rx about c. This turns the circle into an rx by ry ellipse, with the gradient squashed
// to match.
void groundShadow(QPainter& p, QPointF c, double rx, double ry, int alpha) {
  p.save();
  QRadialGradient g(c, rx);
  g.setColorAt(0, QColor(0, 0, 0, alpha));
  g.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.translate(c);
  p.scale(1.0, ry / rx);
  p.translate(-c);
  p.drawEllipse(c, rx, rx);
  p.restore();
}

void rainbowFrame(QPainter& p, const QRectF& r, double width, double radius, double shift) {
  p.save();
  static const QColor bands[] = {QColor(0xFF, 0x20, 0x20), QColor(0xFF, 0x90, 0x00), QColor(0xFF, 0xE8, 0x00),
                                 QColor(0x20, 0xC8, 0x30), QColor(0x20, 0x80, 0xFF), QColor(0x90, 0x30, 0xE0)};
  constexpr int n = 6;
  // Each of the six bands is width / 6 wide and stroked along its own centre line, inset by bw *
  // (i + 0.5). The pen is 5 percent wider than the band, so neighbouring bands overlap without
  // gaps.
  const double bw = width / n;
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < n; ++i) {
    // shift in 0..1 walks the colours through the bands (cross-fading).
    const double pos = std::fmod(i + shift * n, static_cast<double>(n));
    const int a = static_cast<int>(pos);
    const QColor col = mix(bands[a % n], bands[(a + 1) % n], pos - a);
    const double inset = bw * (i + 0.5);
    QRectF band = r.adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(col, bw * 1.05));
    // The corner radius shrinks with the inset so the bands stay concentric. It is held at 0 or
    // more.
    const double rr = std::max(0.0, radius - inset);
    p.drawRoundedRect(band, rr, rr);
  }
  // Gloss and outlines.
  p.setPen(QPen(QColor(0x40, 0x10, 0x40), std::max(0.6, width * 0.08)));
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  const double rin = std::max(0.0, radius - width);
  p.drawRoundedRect(r.adjusted(width, width, -width, -width), rin, rin);
  QLinearGradient gl(r.topLeft(), r.bottomLeft());
  gl.setColorAt(0, QColor(255, 255, 255, 120));
  gl.setColorAt(0.5, QColor(255, 255, 255, 0));
  gl.setColorAt(1, QColor(0, 0, 0, 50));
  p.setPen(QPen(QBrush(gl), width * 0.9));
  p.drawRoundedRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius - width / 2,
                    radius - width / 2);
  p.restore();
}

// The ring is r's rounded rect minus the rect width further in, so it fills only the band inside
// r. A diagonal gold gradient fills it, and a translucent light line runs along its middle at 45
// percent of the width.
void goldFrame(QPainter& p, const QRectF& r, double width, double radius) {
  p.save();
  QPainterPath outer, inner;
  outer.addRoundedRect(r, radius, radius);
  const double rin = std::max(0.0, radius - width);
  inner.addRoundedRect(r.adjusted(width, width, -width, -width), rin, rin);
  QPainterPath ring = outer.subtracted(inner);
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0.0, QColor(0xFF, 0xF4, 0xB0));
  g.setColorAt(0.25, QColor(0xE8, 0xA8, 0x20));
  g.setColorAt(0.5, QColor(0xFF, 0xE0, 0x70));
  g.setColorAt(0.75, QColor(0xB0, 0x70, 0x08));
  g.setColorAt(1.0, QColor(0xFF, 0xD8, 0x60));
  p.setPen(QPen(QColor(0x6A, 0x40, 0x00), std::max(0.6, width * 0.14)));
  p.setBrush(g);
  p.drawPath(ring);
  p.setPen(QPen(QColor(255, 255, 220, 150), std::max(0.4, width * 0.1)));
  p.setBrush(Qt::NoBrush);
  const double m = width * 0.45;
  p.drawRoundedRect(r.adjusted(m, m, -m, -m), std::max(0.0, radius - m), std::max(0.0, radius - m));
  p.restore();
}

}  // namespace zarn::art::paint
