// The cabinet: background, button bar and its buttons, the payline markers,
// the menu buttons and the small signs; the program icon comes from icon.cpp.
#include <QLinearGradient>
#include <QRadialGradient>
#include <array>
#include <cmath>

#include "icon.h"
#include "paint.h"
#include "pictures.h"

namespace zarn::art::detail {

using namespace paint;

namespace {

// ---------------------------------------------------------------- shared
const QColor kCabinetTop(0x1C, 0x12, 0x6A), kCabinetBottom(0x0C, 0x06, 0x38);

// The coloured bar across the bottom of the window; the button bar is drawn
// over it, so both use this.
void barBackdrop(QPainter& p, const QRectF& r) {
  p.save();
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(0xA0, 0x10, 0x20));
  g.setColorAt(0.45, QColor(0x70, 0x04, 0x14));
  g.setColorAt(1, QColor(0x30, 0x00, 0x08));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRect(r);
  // Fine diagonal sheen lines.
  p.setClipRect(r, Qt::IntersectClip);
  p.setPen(QPen(QColor(255, 255, 255, 14), 2.0));
  for (double x = r.left() - r.height(); x < r.right(); x += 10)
    p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
  // Gold trim at the top and a thin highlight.
  p.setPen(Qt::NoPen);
  p.setBrush(goldGrad(QRectF(r.left(), r.top(), r.width(), 3)));
  p.drawRect(QRectF(r.left(), r.top(), r.width(), 2.5));
  p.setBrush(QColor(0xFF, 0xD8, 0x60, 120));
  p.drawRect(QRectF(r.left(), r.bottom() - 1.5, r.width(), 1.5));
  p.restore();
}

struct BarButton {
  const char* picture;
  const char* label;
  double left, top, width, height;  // twips within the bar
  QColor color;
};

const std::array<BarButton, 6>& barButtons() {
  static const std::array<BarButton, 6> b = {{
      {"bar.coinsin", "INSERT\nCREDIT", 700, 0, 1650, 795, QColor(0xE8, 0xA0, 0x00)},
      {"bar.payline", "SELECT\nLINES", 2500, 0, 1515, 810, QColor(0x10, 0x70, 0xE0)},
      {"bar.btnbet", "BET PER\nLINE", 4095, 0, 1605, 810, QColor(0x90, 0x28, 0xD0)},
      {"bar.btnspin", "SPIN", 5850, 0, 1530, 810, QColor(0x10, 0xB0, 0x30)},
      {"bar.doublebutton", "GAMBLE", 7515, 0, 1590, 810, QColor(0xE0, 0x18, 0x18)},
      {"bar.autoplayon", "AUTO\nON/OFF", 9200, 0, 1710, 810, QColor(0xF0, 0x60, 0x00)},
  }};
  return b;
}

QRectF buttonRect(const BarButton& b) { return twRect(b.left, b.top, b.width, b.height); }

void barButton(QPainter& p, const BarButton& b, bool pressed) {
  const QRectF r = buttonRect(b);
  button(p, r, QString::fromLatin1(b.label), b.color, pressed, b.height > 0 && QString(b.label) == "SPIN" ? 22 : 13);
}

void drawBar(QPainter& p) {
  barBackdrop(p, QRectF(0, 0, 800, 82));
  for (const BarButton& b : barButtons()) barButton(p, b, true);
}

void drawBarButton(QPainter& p, const BarButton& b) {
  const QRectF r = buttonRect(b);
  p.translate(-r.left(), -r.top());
  barBackdrop(p, QRectF(0, 0, 800, 82));
  barButton(p, b, false);
}

// ---------------------------------------------------------------- background
// Reel windows in twips.
constexpr std::array<double, 5> kReelLeft = {1000, 3050, 5075, 7100, 9100};
constexpr double kReelTop = 722, kReelW = 1875, kReelH = 5644;

void jackpotDisplay(QPainter& p, double centreX, double w, const QString& title, const QColor& color,
                    const QColor& glassTop, const QColor& glassBottom) {
  const QRectF box(centreX - w / 2, tw(6525), w, tw(6960 - 6525));  // room below the amount's "$"
  // Title tab hanging from the reel frame.
  const QRectF tab(centreX - 40, tw(6366) + 0.5, 80, box.top() - tw(6366));
  QPainterPath tp;
  tp.moveTo(tab.left(), tab.top());
  tp.lineTo(tab.right(), tab.top());
  tp.lineTo(tab.right() - 5, tab.bottom() + 1);
  tp.lineTo(tab.left() + 5, tab.bottom() + 1);
  tp.closeSubpath();
  p.setPen(QPen(QColor(0x60, 0x40, 0x00), 0.8));
  p.setBrush(vgrad(tab, color.lighter(140), color.darker(160)));
  p.drawPath(tp);
  outlinedText(p, tab.adjusted(2, 0.5, -2, -0.2), title.toUpper(), titleFont(11), QColor(255, 255, 255),
               QColor(0, 0, 0, 200), 1.0);
  // Amount window: glass inside a gold rim, dark or light to suit the colour
  // of the amount shown on it.
  goldFrame(p, box, 2.5, 5);
  QRectF glass = box.adjusted(2.5, 2.5, -2.5, -2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(glass, glassTop, glassBottom));
  p.drawRoundedRect(glass, 3, 3);
  QRectF gl = glass.adjusted(2, 1, -2, 0);
  gl.setHeight(glass.height() * 0.4);
  p.setBrush(vgrad(gl, QColor(255, 255, 255, 40), QColor(255, 255, 255, 0)));
  p.drawRoundedRect(gl, 2, 2);
}

void meterBox(QPainter& p, double l, double r, const QString& label) {
  const QRectF box(tw(l), tw(7300), tw(r - l), tw(350));
  // Label just above the box.
  outlinedText(p, QRectF(box.left(), box.top() - 13, box.width(), 12), label, titleFont(10), QColor(0xFF, 0xE0, 0x70),
               QColor(0, 0, 0, 220), 0.9, Qt::AlignHCenter | Qt::AlignBottom);
  p.setPen(QPen(QColor(0xC8, 0xC8, 0xD8), 1.2));
  p.setBrush(vgrad(box, QColor(0x04, 0x04, 0x10), QColor(0x18, 0x18, 0x30)));
  p.drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), 3, 3);
  p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box.adjusted(1.8, 1.8, -1.8, -1.8), 2, 2);
}

void drawBackground(QPainter& p) {
  const QRectF all(0, 0, 800, 600);
  // Cabinet body.
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(all, kCabinetTop, kCabinetBottom));
  p.drawRect(all);
  QRadialGradient glow(QPointF(400, 230), 420);
  glow.setColorAt(0, QColor(0x80, 0x50, 0xFF, 90));
  glow.setColorAt(1, QColor(0x80, 0x50, 0xFF, 0));
  p.setBrush(glow);
  p.drawRect(all);
  // Faint world grid across the cabinet (kept faint so the markers read).
  p.setPen(QPen(QColor(255, 255, 255, 14), 1.0));
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i < 8; ++i) p.drawEllipse(QPointF(400, 240), 60.0 * i, 52.0 * i);
  // Side pillars of the margins: plain, with a gold edge line.
  for (double x : {0.0, 733.5}) {
    QRectF col(x, 40, 66.5, 395);
    QLinearGradient cg(col.topLeft(), col.topRight());
    cg.setColorAt(0, QColor(0x22, 0x16, 0x78));
    cg.setColorAt(0.5, QColor(0x30, 0x22, 0x90));
    cg.setColorAt(1, QColor(0x1A, 0x10, 0x60));
    p.setPen(Qt::NoPen);
    p.setBrush(cg);
    p.drawRect(col);
  }
  // Header with the title and two globes.
  QRectF header(0, 0, 800, 40);
  p.setBrush(vgrad(header, QColor(0x30, 0x20, 0xA0), QColor(0x10, 0x08, 0x50)));
  p.drawRect(header);
  p.setBrush(goldGrad(QRectF(0, 38, 800, 3)));
  p.drawRect(QRectF(0, 38.5, 800, 2.5));
  for (int i = 0; i < 18; ++i) {
    const double x = 20 + i * 45.0;
    if (x > 170 && x < 630) continue;
    sparkle(p, QPointF(x, 12 + (i % 3) * 8), 4 + (i % 2) * 2, QColor(255, 240, 200), 0.8);
  }
  globe(p, QPointF(168, 20), 16, 40);
  globe(p, QPointF(632, 20), 16, 200);
  QLinearGradient tf(QPointF(0, 5), QPointF(0, 35));
  tf.setColorAt(0, QColor(0xFF, 0xFF, 0xC0));
  tf.setColorAt(0.5, QColor(0xFF, 0xC8, 0x20));
  tf.setColorAt(1, QColor(0xE0, 0x70, 0x00));
  outlinedText(p, QRectF(195, 5, 410, 30), "AROUND THE WORLD", titleFont(30), tf, QColor(0x50, 0x10, 0x00), 1.8,
               Qt::AlignCenter, 2.0);
  // Reel bank: black well inside a gold frame, gold separators between reels.
  const QRectF bank(tw(1000) - 5, tw(kReelTop) - 5, tw(11000 - 1000) + 10, tw(kReelH) + 10);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawRoundedRect(bank.translated(2, 3), 7, 7);
  goldFrame(p, bank, 5, 7);
  const QRectF well = bank.adjusted(5, 5, -5, -5);
  p.setBrush(QColor(0x14, 0x0A, 0x30));
  p.drawRect(well);
  for (std::size_t i = 0; i + 1 < kReelLeft.size(); ++i) {
    const double x0 = tw(kReelLeft[i] + kReelW), x1 = tw(kReelLeft[i + 1]);
    QRectF sep(x0, well.top(), x1 - x0, well.height());
    QLinearGradient sg(sep.topLeft(), sep.topRight());
    sg.setColorAt(0, QColor(0x80, 0x50, 0x00));
    sg.setColorAt(0.5, QColor(0xFF, 0xE0, 0x70));
    sg.setColorAt(1, QColor(0x80, 0x50, 0x00));
    p.setBrush(sg);
    p.drawRect(sep.adjusted(0.5, 0, -0.5, 0));
  }
  for (double l : kReelLeft) {
    const QRectF reel = twRect(l, kReelTop, kReelW, kReelH);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(reel);
    p.setPen(QPen(Qt::white, 1.0));
    for (int row = 1; row < 3; ++row) {
      const double y = tw(kReelTop + row * 1875.0);
      p.drawLine(QPointF(reel.left(), y), QPointF(reel.right(), y));
    }
  }
  // Console under the reels.
  const QRectF console(0, bank.bottom() + 1, 800, tw(7740) - bank.bottom() - 1);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(console, QColor(0x24, 0x18, 0x80), QColor(0x10, 0x08, 0x44)));
  p.drawRect(console);
  // Jackpot displays.
  // The grand amount is yellow, the major olive, the minor black. The grand
  // and major windows are wider, for the largest amounts with room to spare;
  // the minor's ends by the markers.
  jackpotDisplay(p, tw(2655 + 700), 140, "Grand", QColor(0xF0, 0xB0, 0x10), QColor(0x10, 0x08, 0x20),
                 QColor(0x28, 0x18, 0x40));
  jackpotDisplay(p, tw(6300 + 700), 140, "Major", QColor(0xE0, 0x30, 0x30), QColor(0xFF, 0xFF, 0xFF),
                 QColor(0xFA, 0xF6, 0xEC));
  jackpotDisplay(p, tw(9630 + 500), 124, "Minor", QColor(0x20, 0xA0, 0x40), QColor(0xF4, 0xFF, 0xF4),
                 QColor(0xD8, 0xF0, 0xD8));
  // Meters.
  meterBox(p, 700, 3000, "Credit");
  meterBox(p, 3300, 4200, "Lines");
  meterBox(p, 4350, 5300, "Bet");
  meterBox(p, 5340, 6900, "Total Bet");
  meterBox(p, 7040, 9100, "Winner Paid");
  // Recess for the OPTIONS and MENU buttons.
  const QRectF recess = twRect(9200, 6975, 11550 - 9200, 7665 - 6975);
  p.setPen(QPen(QColor(0x60, 0x50, 0xC0), 1.0));
  p.setBrush(vgrad(recess, QColor(0x0A, 0x04, 0x30), QColor(0x1C, 0x12, 0x60)));
  p.drawRoundedRect(recess, 6, 6);
  // Bottom bar, with the light status strip that shows while the button bar
  // is hidden: the free-spin and jackpot-time texts are written on it in blue.
  barBackdrop(p, QRectF(0, tw(7740), 800, 600 - tw(7740)));
  const QRectF strip(84, 519, 532, 62);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(strip.translated(2, 2), 10, 10);
  goldFrame(p, strip, 3, 10);
  p.setBrush(vgrad(strip, QColor(0xFF, 0xFB, 0xEA), QColor(0xF0, 0xE0, 0xB0)));
  p.drawRoundedRect(strip.adjusted(3, 3, -3, -3), 7, 7);
}

// ---------------------------------------------------------------- markers
const std::array<QColor, 26>& lineColors() {
  static const std::array<QColor, 26> c = {
      QColor(),          QColor(0x00FFFF), QColor(0x00FF00), QColor(0xFFC0C0), QColor(0xC000C0), QColor(0x0000FF),
      QColor(0xC04000),  QColor(0xFF0000), QColor(0xC0C0FF), QColor(0x0000C0), QColor(0xFFE0C0), QColor(0xFF00FF),
      QColor(0x008080),  QColor(0xC0C000), QColor(0xFFC0FF), QColor(0x804040), QColor(0x800000), QColor(0x00C0C0),
      QColor(0xFF8000),  QColor(0xFFFF00), QColor(0xC000C0), QColor(0xC000C0), QColor(0xC000C0), QColor(0xC000C0),
      QColor(0xC000C0),  QColor(0xC000C0)};
  return c;
}

void drawMarker(QPainter& p, int line, bool lit) {
  const QPointF c(11.5, 11.5);
  const QColor base = lit ? lineColors()[static_cast<std::size_t>(line)] : QColor(0x90, 0x90, 0x98);
  // Rim.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 200));
  p.drawEllipse(c, 11.3, 11.3);
  QLinearGradient rim(QPointF(0, 0), QPointF(0, 23));
  rim.setColorAt(0, lit ? QColor(255, 255, 255) : QColor(0xD0, 0xD0, 0xD0));
  rim.setColorAt(1, lit ? QColor(0xA0, 0xA0, 0xB0) : QColor(0x60, 0x60, 0x60));
  p.setBrush(rim);
  p.drawEllipse(c, 10.3, 10.3);
  // Body.
  QRadialGradient g(QPointF(9, 8), 12);
  g.setColorAt(0, base.lighter(lit ? 150 : 120));
  g.setColorAt(0.6, base);
  g.setColorAt(1, base.darker(lit ? 170 : 150));
  p.setBrush(g);
  p.drawEllipse(c, 8.8, 8.8);
  // Number, dark or light by contrast.
  const bool darkText = luminance(base) > 0.5;
  const QColor tc = lit ? (darkText ? QColor(0x10, 0x10, 0x10) : QColor(255, 255, 255)) : QColor(0x38, 0x38, 0x40);
  const QColor oc = lit ? (darkText ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 170)) : QColor(255, 255, 255, 90);
  outlinedText(p, QRectF(4.5, 6.5, 14, 10), QString::number(line), titleFont(11), tc, oc, 0.7);
  // Gloss.
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(QRectF(6, 3.5, 11, 6), QColor(255, 255, 255, lit ? 150 : 90), QColor(255, 255, 255, 0)));
  p.drawEllipse(QRectF(6, 3.5, 11, 6.5));
}

// ---------------------------------------------------------------- signs and menus
void sign(QPainter& p, QSizeF s, const QString& text, const QColor& base, double fontPx) {
  button(p, QRectF(QPointF(0, 0), s), text, base, false, fontPx);
}

void drawReturn2Game(QPainter& p) {
  const QRectF r(0, 0, 748, 59);
  p.setPen(QPen(QColor(0x60, 0x40, 0x00), 1.0));
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(r.adjusted(2, 3, 0, 0), 10, 10);
  goldFrame(p, r.adjusted(0, 0, -2, -3), 4, 10);
  QRectF in = r.adjusted(4, 4, -6, -7);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(in, QColor(0x30, 0x20, 0xA0), QColor(0x0C, 0x06, 0x40)));
  p.drawRoundedRect(in, 7, 7);
  QRectF gl = in.adjusted(4, 2, -4, 0);
  gl.setHeight(in.height() * 0.42);
  p.setBrush(vgrad(gl, QColor(255, 255, 255, 70), QColor(255, 255, 255, 0)));
  p.drawRoundedRect(gl, 5, 5);
  outlinedText(p, QRectF(12, 7, 722, 21), "Move Curser Over Line Markers To Expose Paylines", titleFont(18),
               QColor(255, 255, 255), QColor(0, 0, 0, 220), 1.2, Qt::AlignCenter, 1.2);
  QLinearGradient y(QPointF(0, 30), QPointF(0, 50));
  y.setColorAt(0, QColor(0xFF, 0xFF, 0xA0));
  y.setColorAt(1, QColor(0xFF, 0xB0, 0x00));
  outlinedText(p, QRectF(12, 31, 722, 19), "Click To Return To Game", titleFont(17), y, QColor(0x40, 0x10, 0x00), 1.2,
               Qt::AlignCenter, 1.2);
}

// An entry of the menu: a blue button in a thin gold rim, so that its words
// get the most room the button has.
void menuButton(QPainter& p, QSizeF s, const QString& text) {
  const QRectF r(QPointF(0, 0), s);
  const double rad = 6;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawRoundedRect(r, rad, rad);
  const QRectF rim = r.adjusted(0.5, 0.5, -0.5, -0.5);
  p.setBrush(goldGrad(rim));
  p.setPen(QPen(QColor(0x5A, 0x38, 0x00), 0.8));
  p.drawRoundedRect(rim, rad, rad);
  const QRectF face = rim.adjusted(2, 2, -2, -2);
  const QColor base(0x10, 0x70, 0xE0);
  glossyPanel(p, face, rad * 0.7, base, base.darker(250), 1.0, false);
  outlinedText(p, face.adjusted(3, 1.5, -3, -1.5), text, titleFont(14), QColor(255, 255, 255), QColor(0, 0, 0, 200),
               1.0, Qt::AlignCenter, 1.0);
}

// A panel of the cabinet laid over the machine: deep blue glass in a gold
// frame, with a gloss along its top and a faint glow in the middle.
void cabinetPanel(QPainter& p, QSizeF s, double frame, double radius) {
  const QRectF all(QPointF(0, 0), s);
  goldFrame(p, all, frame, radius);
  const QRectF in = all.adjusted(frame, frame, -frame, -frame);
  const double r = std::max(1.0, radius - frame);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(in, QColor(0x2C, 0x1E, 0xA0), QColor(0x0C, 0x06, 0x44)));
  p.drawRoundedRect(in, r, r);
  QRadialGradient glow(in.center(), std::max(in.width(), in.height()) * 0.6);
  glow.setColorAt(0, QColor(0x80, 0x60, 0xFF, 60));
  glow.setColorAt(1, QColor(0x80, 0x60, 0xFF, 0));
  p.setBrush(glow);
  p.drawRoundedRect(in, r, r);
  QRectF gl = in.adjusted(3, 2, -3, 0);
  gl.setHeight(std::min(in.height() * 0.4, 40.0));
  p.setBrush(vgrad(gl, QColor(255, 255, 255, 55), QColor(255, 255, 255, 0)));
  p.drawRoundedRect(gl, r * 0.8, r * 0.8);
  // A fine inner line of light just inside the frame.
  p.setPen(QPen(QColor(0xFF, 0xE8, 0xA0, 90), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(in.adjusted(1.5, 1.5, -1.5, -1.5), r * 0.8, r * 0.8);
}

}  // namespace

void addMachine(Catalogue& c) {
  c.push_back({"background", QSize(800, 600), drawBackground, {}});
  c.push_back({"bar", QSize(800, 82), drawBar, {}});
  for (const BarButton& b : barButtons()) {
    const QSize s(static_cast<int>(std::lround(b.width / 15)), static_cast<int>(std::lround(b.height / 15)));
    c.push_back({b.picture, s, [&b](QPainter& p) { drawBarButton(p, b); }, {}});
  }
  c.push_back({"options", QSize(80, 46), [](QPainter& p) { sign(p, {80, 46}, "OPTIONS", QColor(0x10, 0x70, 0xE0), 13); }, {}});
  c.push_back({"menu", QSize(74, 46), [](QPainter& p) { sign(p, {74, 46}, "MENU", QColor(0x10, 0x70, 0xE0), 13); }, {}});
  for (int i = 1; i <= 25; ++i)
    c.push_back({QStringLiteral("marker.lit.%1").arg(i), QSize(23, 23), [i](QPainter& p) { drawMarker(p, i, true); }, {}});
  for (int i = 2; i <= 25; ++i)
    c.push_back(
        {QStringLiteral("marker.unlit.%1").arg(i), QSize(23, 23), [i](QPainter& p) { drawMarker(p, i, false); }, {}});
  c.push_back({"cyan", QSize(125, 125), [](QPainter& p) { p.fillRect(QRectF(0, 0, 125, 125), QColor(0xBF, 0xFF, 0xFF)); }, {}});
  c.push_back({"takewin", QSize(164, 50), [](QPainter& p) { sign(p, {164, 50}, "Take Win", QColor(0x10, 0xA8, 0x30), 20); }, {}});
  c.push_back({"exitpays", QSize(118, 43), [](QPainter& p) { sign(p, {118, 43}, "Exit Pays", QColor(0xD0, 0x20, 0x20), 16); }, {}});
  c.push_back({"return2game", QSize(748, 59), drawReturn2Game, {}});
  // The menu: the cabinet's blue buttons on a panel of its own; the long entry
  // on two lines, all at one size.
  const std::array<std::pair<const char*, const char*>, 4> menus = {{{"menu.about", "ABOUT"},
                                                                     {"menu.paytable", "PAYTABLE"},
                                                                     {"menu.viewpaylines", "VIEW\nPAYLINES"},
                                                                     {"menu.exit", "EXIT"}}};
  for (const auto& [name, text] : menus) {
    const QString t = QString::fromLatin1(text);
    c.push_back({name, QSize(104, 34), [t](QPainter& p) { menuButton(p, {104, 34}, t); }, {}});
  }
  c.push_back({"menu.panel", QSize(121, 177), [](QPainter& p) { cabinetPanel(p, {121, 177}, 3, 7); }, {}});
  c.push_back({"panel.nomoney", QSize(456, 148), [](QPainter& p) { cabinetPanel(p, {456, 148}, 5, 12); }, {}});
  // The same glass for the notices over the reels (a failed save, a limit's
  // stop) and for the session reminder, each at its own size.
  c.push_back({"panel.save", QSize(536, 87), [](QPainter& p) { cabinetPanel(p, {536, 87}, 4, 10); }, {}});
  c.push_back({"panel.stopped", QSize(536, 47), [](QPainter& p) { cabinetPanel(p, {536, 47}, 3, 8); }, {}});
  c.push_back({"panel.reminder", QSize(456, 260), [](QPainter& p) { cabinetPanel(p, {456, 260}, 5, 12); }, {}});
  c.push_back({"barbackdrop", QSize(800, 84), [](QPainter& p) { barBackdrop(p, QRectF(0, 0, 800, 84)); }, {}});
  c.push_back({"icon", QSize(64, 64), {}, [](QSize s) {
                 const QImage img = renderIcon(std::max(s.width(), s.height()));
                 return img.size() == s ? img : img.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
               }});
}

}  // namespace zarn::art::detail
