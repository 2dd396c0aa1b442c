// Drawing helpers shared by all the pictures: fonts, glossy panels, outlined
// text, stars, sparkles, globes, palms and the light symbol cell.
//
// Every drawing function works in design pixels; the caller's painter already
// carries the scale from design size to target size.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace zarn::art::paint {

constexpr double kPi = 3.14159265358979323846;

// Twips to design pixels.
constexpr double tw(double twips) { return twips / 15.0; }
inline QRectF twRect(double l, double t, double w, double h) { return {tw(l), tw(t), tw(w), tw(h)}; }

// Fonts with Debian families first and graceful fallbacks. Sizes in pixels.
QFont titleFont(double px, bool bold = true);  // DejaVu Sans (bold)
QFont serifFont(double px, bool bold = true);  // Liberation Serif
QFont comicFont(double px, bool bold = true);  // Comic Neue

QColor mix(const QColor& a, const QColor& b, double t);
QColor withAlpha(QColor c, int alpha);
// Relative luminance in 0..1.
double luminance(const QColor& c);

// Text as a path, centred in rect (or aligned by flags), scaled down to fit.
QPainterPath textPath(const QString& text, const QFont& font, const QRectF& rect,
                      Qt::Alignment align = Qt::AlignCenter);
// Text with an outline, a gradient/solid fill and an optional soft drop shadow.
void outlinedText(QPainter& p, const QRectF& rect, const QString& text, const QFont& font,
                  const QBrush& fill, const QColor& outline, double outlineWidth,
                  Qt::Alignment align = Qt::AlignCenter, double shadow = 0.0);
// Vertical gradient between two colours across rect.
QLinearGradient vgrad(const QRectF& r, const QColor& top, const QColor& bottom);
// Gold gradient, bright in the middle.
QLinearGradient goldGrad(const QRectF& r);

// A rounded glossy panel: vertical body gradient from base, dark border, white
// gloss over the upper half. pressed draws it darker and without the gloss.
void glossyPanel(QPainter& p, const QRectF& r, double radius, const QColor& base,
                 const QColor& border, double borderWidth = 1.5, bool pressed = false);
// A framed, glossy push button with (possibly multi-line) text.
void button(QPainter& p, const QRectF& r, const QString& text, const QColor& base, bool pressed,
            double fontPx, const QColor& textColor = Qt::white);

// Five-pointed (or n-pointed) star outline.
QPainterPath starPath(QPointF c, double rOuter, double rInner, int points = 5, double rotDeg = -90);
// A four-pointed twinkle.
void sparkle(QPainter& p, QPointF c, double r, const QColor& color = Qt::white, double alpha = 1.0);
// Blue globe with the continents' outlines and a grid of meridians; spinDeg
// turns it (globe.cpp).
void globe(QPainter& p, QPointF c, double r, double spinDeg = 0);
// Palm tree: trunk from base (bottom) curving up to the crown; sway in -1..1.
void palm(QPainter& p, QPointF base, double height, double sway = 0, double lean = 0.25);
// Puffy cloud.
void cloud(QPainter& p, QPointF c, double w, double alpha = 1.0);
// Light, slightly luminous symbol cell background (the reels look bright).
void cellBackground(QPainter& p, const QRectF& r);
// Soft elliptical shadow on the ground.
void groundShadow(QPainter& p, QPointF c, double rx, double ry, int alpha = 80);
// Rainbow ring of bands, stroked inside r (rounded rect); shift rotates hues.
void rainbowFrame(QPainter& p, const QRectF& r, double width, double radius, double shift = 0);
// Gold picture frame around r (the frame lies inside r).
void goldFrame(QPainter& p, const QRectF& r, double width, double radius);

}  // namespace zarn::art::paint
