// The jackpot board, the cartoon star that hops round it, and the
// "Jackpot Won" banners.
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>

#include "paint.h"
#include "pictures.h"

namespace zarn::art::detail {

using namespace paint;

namespace {

// ---------------------------------------------------------------- board
constexpr double kBoardW = 675, kBoardH = 380;
// This is subtracted from a cell's twip position before tw() is applied, making positions relative
// to the board's corner.
constexpr double kOriginX = 1000, kOriginY = 675;  // board's top-left, window twips
// boardCellRect clamps the corner to at most kBoardW - kCellW = 575 and kBoardH - kCellH = 292, so
// each cell stays wholly on the board.
constexpr double kCellW = 100, kCellH = 88;
// The light plate behind the bet-multiple prize (left, top, width, height):
// the prize label stands at 4400,3400 twips in the window.
constexpr double kPrizePlate[4] = {170, 172, 332, 72};

struct BoardCell {
  double x, y;  // star position, window twips
  const char* label;
};

// Cells run clockwise round the track: k 1 to 6 along the top, 6 to 9 down the right, 9 to 14 back
// along the bottom, and 14 to 16 up the left. There is one Grand at k 4, a Minor at k 6 and k 11,
// and one Major at k 13; the rest are bet multiples.
const std::array<BoardCell, 16>& boardCells() {
  static const std::array<BoardCell, 16> c = {{
      {850, 600, "BET X 20"},   {2600, 600, "BET X 10"},  {4350, 600, "BET X 20"},  {6150, 600, "Grand"},
      {7800, 600, "BET X 10"},  {9500, 600, "Minor"},     {9500, 2150, "BET X 10"}, {9500, 3500, "BET X 30"},
      {9500, 4900, "BET X 20"}, {7800, 4900, "BET X 10"}, {6150, 4900, "Minor"},    {4350, 4900, "BET X 10"},
      {2600, 4900, "Major"},    {850, 4900, "BET X 10"},  {850, 3500, "BET X 20"},  {850, 2150, "BET X 30"},
  }};
  return c;
}

}  // namespace

// Cell k (1..16) of the board in board pixels: the star's corner, clamped so
// the cell lies wholly on the board.
QRectF boardCellRect(int k) {
  // k must be 1..16, since it indexes the array with no check.
  const BoardCell& c = boardCells()[static_cast<std::size_t>(k - 1)];
  // Cells at x 850 or y 600 lie left of or above the 1000, 675 origin, so their offset is negative
  // before tw(); the clamp holds every cell at the board's edge whatever tw() returns.
  const double x = std::clamp(tw(c.x - kOriginX), 0.0, kBoardW - kCellW);
  const double y = std::clamp(tw(c.y - kOriginY), 0.0, kBoardH - kCellH);
  return {x, y, kCellW, kCellH};
}

namespace {

// The label chooses the style: Grand is gold with pale text, Major is red and Minor is green, all
// three drawn as jackpots; any other label keeps the blue base and is split as a bet multiple.
void drawBoardCell(QPainter& p, const QRectF& r, const QString& label) {
  QColor base(0x18, 0x60, 0xD0), textTop(255, 255, 255), textBottom(0xC0, 0xE0, 0xFF);
  bool jackpot = true;
  // The comma operators make all three assignments belong to this one if branch.
  if (label == "Grand") base = QColor(0xF0, 0xB0, 0x00), textTop = QColor(0xFF, 0xFF, 0xE0), textBottom = QColor(0xFF, 0xE0, 0x40);
  else if (label == "Major") base = QColor(0xD8, 0x18, 0x28);
  else if (label == "Minor") base = QColor(0x10, 0x98, 0x38);
  else jackpot = false;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  // The shadow is the cell's shape moved 2 right and 3 down, drawn before the frame so it shows
  // only below and to the right.
  p.drawRoundedRect(r.translated(2, 3), 9, 9);
  goldFrame(p, r, 4, 9);
  QRectF face = r.adjusted(4, 4, -4, -4);
  glossyPanel(p, face, 6, base, base.darker(220), 1.0);
  if (jackpot) {
    // A halo of rays behind the word.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(face, 6, 6);
    p.setClipPath(clip, Qt::IntersectClip);
    p.translate(face.center());
    // Twelve 30-degree turns make one full circle of thin wedges, each 70 long and 18 wide at its
    // end, clipped to the rounded face.
    for (int i = 0; i < 12; ++i) {
      p.rotate(30);
      QPainterPath ray;
      ray.moveTo(0, 0);
      ray.lineTo(70, -9);
      ray.lineTo(70, 9);
      ray.closeSubpath();
      p.setBrush(QColor(255, 255, 255, 40));
      p.drawPath(ray);
    }
    p.restore();
    sparkle(p, face.topRight() + QPointF(-9, 9), 8);
    sparkle(p, face.bottomLeft() + QPointF(9, -9), 6);
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, textTop);
    g.setColorAt(1, textBottom);
    // The word is upper-cased, so "Grand" reads GRAND; JACKPOT sits in a 16-pixel strip ending 8
    // pixels above the face's bottom.
    outlinedText(p, face.adjusted(4, 10, -4, -24), label.toUpper(), titleFont(24), g, QColor(0x30, 0x10, 0x00), 1.6,
                 Qt::AlignCenter, 1.5);
    outlinedText(p, face.adjusted(8, face.height() - 24, -8, -8), "JACKPOT", titleFont(12), QColor(255, 255, 255),
                 QColor(0, 0, 0, 200), 1.0);
  } else {
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xC0));
    g.setColorAt(1, QColor(0xFF, 0xC0, 0x20));
    const QString bet = label.section(' ', 0, 0);                 // "BET"
    const QString times = label.section(' ', 1);                  // "X 20"
    outlinedText(p, face.adjusted(6, 8, -6, -46), bet, titleFont(16), QColor(255, 255, 255), QColor(0, 0, 0, 200),
                 1.1, Qt::AlignCenter, 1.0);
    outlinedText(p, face.adjusted(4, 32, -4, -8), times, titleFont(30), g, QColor(0x40, 0x10, 0x00), 1.6,
                 Qt::AlignCenter, 1.5);
  }
}

// Cells are painted last, over the backdrop rays, track ring and centre panel, so they cover the
// track where it meets them.
void drawBoard(QPainter& p) {
  const QRectF all(0, 0, kBoardW, kBoardH);
  // Deep backdrop with slow rays from the centre.
  QRadialGradient bg(all.center(), 420);
  bg.setColorAt(0, QColor(0x60, 0x20, 0xC0));
  bg.setColorAt(1, QColor(0x10, 0x04, 0x40));
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  p.drawRect(all);
  p.save();
  p.setClipRect(all, Qt::IntersectClip);
  p.translate(all.center());
  // 24 turns of 15 degrees make one circle, with alpha alternating 22 and 10; the 500-pixel rays
  // reach past every corner, about 387 from the centre, and the clip trims them.
  for (int i = 0; i < 24; ++i) {
    p.rotate(15);
    QPainterPath ray;
    ray.moveTo(0, 0);
    ray.lineTo(500, -45);
    ray.lineTo(500, 45);
    ray.closeSubpath();
    p.setBrush(QColor(255, 255, 255, i % 2 ? 10 : 22));
    p.drawPath(ray);
  }
  p.restore();
  // Track joining the cells.
  QRectF track(50, 44, kBoardW - 100, kBoardH - 88);
  p.setPen(QPen(QColor(0xFF, 0xD0, 0x40, 160), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(track, 20, 20);
  p.setPen(QPen(QColor(0x80, 0x40, 0x00), 1.2, Qt::DashLine));
  p.drawRoundedRect(track, 20, 20);
  // Centre panel.
  const QRectF centre(114, 100, 444, 172);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawRoundedRect(centre.translated(3, 4), 16, 16);
  goldFrame(p, centre, 6, 16);
  QRectF in = centre.adjusted(6, 6, -6, -6);
  QRadialGradient cg(in.center(), in.width() * 0.6);
  cg.setColorAt(0, QColor(0xE0, 0x20, 0x60));
  cg.setColorAt(1, QColor(0x50, 0x04, 0x30));
  p.setBrush(cg);
  p.drawRoundedRect(in, 11, 11);
  QRectF gl = in.adjusted(6, 3, -6, 0);
  // The gloss covers the top 40 percent of the panel and fades from white to clear.
  gl.setHeight(in.height() * 0.4);
  p.setBrush(vgrad(gl, QColor(255, 255, 255, 80), QColor(255, 255, 255, 0)));
  p.drawRoundedRect(gl, 9, 9);
  // The title on one line at the top, and below it a light plate on which the
  // window writes the bet-multiple prize in blue.
  const QRectF title(in.left() + 14, in.top() + 6, in.width() - 28, 56);
  QLinearGradient tg(QPointF(0, title.top()), QPointF(0, title.bottom()));
  tg.setColorAt(0, QColor(0xFF, 0xFF, 0xC0));
  tg.setColorAt(0.45, QColor(0xFF, 0xD0, 0x20));
  tg.setColorAt(1, QColor(0xE0, 0x70, 0x00));
  outlinedText(p, title, "JACKPOT TIME", titleFont(50), tg, QColor(0x40, 0x00, 0x10), 2.5, Qt::AlignCenter, 3.0);
  const QRectF plate(kPrizePlate[0], kPrizePlate[1], kPrizePlate[2], kPrizePlate[3]);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(plate.translated(2, 3), 10, 10);
  goldFrame(p, plate, 3, 10);
  p.setBrush(vgrad(plate, QColor(0xFF, 0xFB, 0xEA), QColor(0xF2, 0xE4, 0xB8)));
  p.drawRoundedRect(plate.adjusted(3, 3, -3, -3), 7, 7);
  // Four sparkles flank the prize plate, two near its top corners and two near its bottom corners.
  for (QPointF s : {QPointF(145, 205), QPointF(527, 205), QPointF(150, 250), QPointF(525, 248)}) sparkle(p, s, 11);
  // Cells are placed through boardCellRect, so this picture and any other caller agree on each
  // cell's rectangle.
  for (int k = 1; k <= 16; ++k)
    drawBoardCell(p, boardCellRect(k), QString::fromLatin1(boardCells()[static_cast<std::size_t>(k - 1)].label));
}

// ---------------------------------------------------------------- star
void drawStar(QPainter& p, QSizeF size, int pose) {
  // Pose 1 stands tall, 2 leans left as it lands, 3 leans right as it leaps.
  const double rot = pose == 1 ? 0 : (pose == 2 ? -14 : 12);
  QPainterPath star = starPath(QPointF(0, 0), 1.0, 0.5, 5, -90);
  QTransform t;
  t.rotate(rot);
  QPainterPath rotated = t.map(star);
  // The bounds are taken after rotation, so a leaning pose still fits its picture: sx and sy
  // stretch them separately into the size less a 5-pixel margin per side; for example, width 124
  // leaves 114.
  const QRectF b = rotated.boundingRect();
  const double m = 5;
  const double sx = (size.width() - 2 * m) / b.width(), sy = (size.height() - 2 * m) / b.height();
  p.save();
  // The painter applies the last call first, so each point is rotated, then scaled, then moved;
  // this puts the rotated bounds exactly on the margin box.
  p.translate(m - b.left() * sx, m - b.top() * sy);
  p.scale(sx, sy);
  p.rotate(rot);
  // From here the star has radius 1; pens are scaled back to pixels.
  const double px = 1.0 / std::min(sx, sy);
  // Rounded points: stroke the outline with a round join.
  p.setPen(QPen(QColor(0x8A, 0x40, 0x00), 5 * px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QRadialGradient g(QPointF(-0.25, -0.3), 1.2);
  g.setColorAt(0, QColor(0xFF, 0xFF, 0xC0));
  g.setColorAt(0.45, QColor(0xFF, 0xE0, 0x20));
  g.setColorAt(1, QColor(0xFF, 0x90, 0x00));
  p.setBrush(g);
  p.drawPath(star);
  // Gloss.
  p.save();
  p.setClipPath(star, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawEllipse(QPointF(-0.25, -0.45), 0.35, 0.22);
  p.restore();
  // Face.
  p.setPen(Qt::NoPen);
  const double ey = -0.08;
  for (double ex : {-0.17, 0.17}) {
    // Pose 2 closes the eye at positive x as an arc; all other eyes get a white, a pupil and a
    // highlight.
    const bool wink = pose == 2 && ex > 0;
    if (wink) {
      p.setPen(QPen(QColor(0x30, 0x18, 0x00), 4 * px, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Arc angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the box.
      p.drawArc(QRectF(ex - 0.08, ey - 0.04, 0.16, 0.1), 0, 180 * 16);
      p.setPen(Qt::NoPen);
      continue;
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(ex, ey), 0.085, 0.12);
    p.setBrush(QColor(0x20, 0x10, 0x00));
    p.drawEllipse(QPointF(ex + 0.015, ey + 0.02), 0.05, 0.075);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(ex + 0.03, ey - 0.01), 0.018, 0.025);
  }
  p.setBrush(QColor(0xFF, 0x60, 0x60, 150));
  p.drawEllipse(QPointF(-0.3, 0.1), 0.07, 0.045);
  p.drawEllipse(QPointF(0.3, 0.1), 0.07, 0.045);
  // Mouth: open smile for 1 and 3, grin for 2.
  QPainterPath mouth;
  // Pose 2 draws a thin crescent grin; the other poses get an open mouth with a tongue drawn after
  // it.
  if (pose == 2) {
    mouth.moveTo(-0.14, 0.1);
    mouth.quadTo(0, 0.24, 0.14, 0.1);
    mouth.quadTo(0, 0.17, -0.14, 0.1);
  } else {
    mouth.moveTo(-0.15, 0.08);
    mouth.quadTo(0, 0.1, 0.15, 0.08);
    mouth.quadTo(0.12, 0.3, 0, 0.3);
    mouth.quadTo(-0.12, 0.3, -0.15, 0.08);
  }
  p.setPen(QPen(QColor(0x60, 0x10, 0x00), 2.5 * px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(0xA0, 0x10, 0x20));
  p.drawPath(mouth);
  if (pose != 2) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x70, 0x80));
    p.drawEllipse(QPointF(0, 0.25), 0.07, 0.04);
  }
  p.restore();
}

// ---------------------------------------------------------------- jackpot won
void drawJackpotWon(QPainter& p, int tier, int frame) {
  // tier: 0 minor, 1 major, 2 grand; frame 0..3.
  const QRectF all(0, 0, 429, 162);
  // tier must be 0..2, since it indexes these arrays directly.
  const QColor bases[] = {QColor(0x10, 0x90, 0x40), QColor(0xC0, 0x10, 0x30), QColor(0xC0, 0x80, 0x00)};
  const char* words[] = {"Minor Jackpot\nWon", "Major Jackpot\nWon", "Grand Jackpot\nWon"};
  const QColor base = bases[tier];
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(all.adjusted(3, 4, 0, 0), 22, 22);
  const QRectF panel = all.adjusted(0, 0, -3, -4);
  goldFrame(p, panel, 8, 22);
  const QRectF in = panel.adjusted(8, 8, -8, -8);
  QPainterPath clip;
  clip.addRoundedRect(in, 15, 15);
  p.save();
  p.setClipPath(clip, Qt::IntersectClip);
  QRadialGradient g(in.center(), in.width() * 0.6);
  g.setColorAt(0, base.lighter(150));
  g.setColorAt(1, base.darker(220));
  p.setBrush(g);
  p.drawRect(in);
  // Rays turning a little each frame (eight frames to repeat, so four here
  // read as a steady turn).
  p.translate(in.center());
  // Each frame turns the fan a further 7.5 degrees, so frames 0 to 3 start at 0, 7.5, 15 and 22.5;
  // brightness alternates every 15 degrees.
  p.rotate(frame * 7.5);
  for (int i = 0; i < 24; ++i) {
    p.rotate(15);
    QPainterPath ray;
    ray.moveTo(0, 0);
    ray.lineTo(300, -30);
    ray.lineTo(300, 30);
    ray.closeSubpath();
    p.setBrush(QColor(255, 255, 255, i % 2 ? 14 : 36));
    p.drawPath(ray);
  }
  p.restore();
  p.setPen(Qt::NoPen);
  QRectF gl = in.adjusted(8, 3, -8, 0);
  gl.setHeight(in.height() * 0.42);
  p.setBrush(vgrad(gl, QColor(255, 255, 255, 90), QColor(255, 255, 255, 0)));
  p.drawRoundedRect(gl, 12, 12);
  QLinearGradient tg(QPointF(0, in.top() + 10), QPointF(0, in.bottom() - 10));
  tg.setColorAt(0, QColor(0xFF, 0xFF, 0xD0));
  tg.setColorAt(0.45, QColor(0xFF, 0xD8, 0x20));
  tg.setColorAt(1, QColor(0xF0, 0x80, 0x00));
  outlinedText(p, in.adjusted(18, 10, -18, -10), QString::fromLatin1(words[tier]), titleFont(56), tg,
               QColor(0x40, 0x08, 0x00), 2.6, Qt::AlignCenter, 3.0);
  // Sparkles: each frame lights a different set, some fading in, some out.
  const QPointF spots[] = {{30, 30},  {95, 20},  {200, 16}, {330, 22}, {400, 34}, {408, 120}, {340, 140},
                           {220, 144}, {90, 142}, {22, 118}, {60, 80},  {372, 80}, {160, 60},  {270, 100}};
  for (int i = 0; i < 14; ++i) {
    // The phase is offset 0.37 per spot and advances 0.25 per frame, wrapping at 1; a = sin(phase
    // × pi) peaks at phase 0.5. For example, spot 0 in frame 2 gets size 16 and opacity 1, while 6
    // + 10a and 0.25 + 0.75a bottom out at 6 and 0.25.
    const double ph = std::fmod((i * 0.37) + frame * 0.25, 1.0);
    const double a = std::sin(ph * kPi);
    sparkle(p, spots[i], 6 + 10 * a, QColor(255, 255, 220), 0.25 + 0.75 * a);
  }
}

}  // namespace

void addBoard(Catalogue& c) {
  c.push_back({"board", QSize(675, 380), drawBoard, {}});
  // These sizes are for poses 1, 2 and 3 in that order; the wider two suit the leaning poses.
  const QSize starSizes[] = {QSize(124, 148), QSize(130, 91), QSize(139, 94)};
  for (int i = 1; i <= 3; ++i) {
    const QSize s = starSizes[i - 1];
    // The lambda captures s and i by value, so each entry keeps its own pose and size after the
    // loop.
    c.push_back({QStringLiteral("star.%1").arg(i), s, [s, i](QPainter& p) { drawStar(p, QSizeF(s), i); }, {}});
  }
  for (int i = 1; i <= 12; ++i) {
    // i maps to tier (i - 1) / 4 and frame (i - 1) % 4, so jackpotwon.1 to 4 are minor, 5 to 8
    // major and 9 to 12 grand; jackpotwon.6 is major, frame 1.
    const int tier = (i - 1) / 4, frame = (i - 1) % 4;
    c.push_back({QStringLiteral("jackpotwon.%1").arg(i), QSize(429, 162),
                 [tier, frame](QPainter& p) { drawJackpotWon(p, tier, frame); }, {}});
  }
}

}  // namespace zarn::art::detail
