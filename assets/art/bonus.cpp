// Bonus features: the spins and multiplier balls, the palm beach and the bonus
// wheel, the pay schedule, banners, and the gamble game's cards and panel.
#include <QLinearGradient>
#include <QRadialGradient>
#include <QFontMetricsF>
#include <QTransform>
#include <array>
#include <cmath>
#include <vector>

#include "paint.h"
#include "pictures.h"

namespace zarn::art::detail {

using namespace paint;

namespace {

// ---------------------------------------------------------------- balls
enum class Ball { white, blue, lit, litYellow };

// Paints one ball into a 40 by 40 cell centred on (20, 20). Lit kinds first lay a halo that fades
// to clear at radius 20. Their body is then drawn smaller (16.5) so a 3.5 px ring of glow stays
// visible. White and blue bodies use 18.5 and nearly fill the cell.
void drawBall(QPainter& p, Ball kind, const QString& number) {
  const QPointF c(20, 20);
  if (kind == Ball::lit || kind == Ball::litYellow) {
    QRadialGradient glow(c, 20);
    const QColor g = kind == Ball::lit ? QColor(0xFF, 0xFF, 0xA0) : QColor(0xFF, 0xD0, 0x20);
    glow.setColorAt(0, withAlpha(g, 255));
    glow.setColorAt(0.7, withAlpha(g, 160));
    glow.setColorAt(1, withAlpha(g, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 20, 20);
  }
  QColor light, mid, dark;
  switch (kind) {
    case Ball::white: light = QColor(255, 255, 255), mid = QColor(0xF0, 0xF0, 0xF4), dark = QColor(0x90, 0x98, 0xB0); break;
    case Ball::blue: light = QColor(0xA0, 0xD0, 0xFF), mid = QColor(0x20, 0x60, 0xE0), dark = QColor(0x08, 0x18, 0x60); break;
    case Ball::lit: light = QColor(255, 255, 255), mid = QColor(0xFF, 0xFF, 0xC0), dark = QColor(0xFF, 0xC0, 0x40); break;
    case Ball::litYellow: light = QColor(0xFF, 0xFF, 0xD0), mid = QColor(0xFF, 0xD8, 0x10), dark = QColor(0xC0, 0x70, 0x00); break;
  }
  // Lit balls use the smaller radius so part of the halo drawn above shows round them.
  const double r = kind == Ball::white || kind == Ball::blue ? 18.5 : 16.5;
  // The shading centre sits up and left of the ball's centre. Its radius of 1.5 r (27.75 for a
  // white ball) puts the dark stop past the far edge, so only the lower right darkens.
  QRadialGradient g(QPointF(14, 13), r * 1.5);
  g.setColorAt(0, light);
  g.setColorAt(0.45, mid);
  g.setColorAt(1, dark);
  p.setPen(QPen(dark.darker(170), 1.0));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  // The lit kinds are registered with an empty string, so they skip the label and show only the
  // shaded body.
  if (!number.isEmpty()) {
    // A white label disc with the number.
    p.setPen(Qt::NoPen);
    // Only blue balls get the white disc. Their body is too dark for the blue number, while white
    // balls carry the red number directly on their pale body.
    if (kind == Ball::blue) {
      p.setBrush(QColor(255, 255, 255, 235));
      p.drawEllipse(c, 10.5, 10.5);
    }
    const QColor tc = kind == Ball::blue ? QColor(0x10, 0x30, 0xA0) : QColor(0xD0, 0x10, 0x20);
    outlinedText(p, QRectF(10, 13, 20, 14), number, titleFont(16), tc, QColor(255, 255, 255, 200), 0.6);
  }
  // The gloss goes on last so it also lies over the number, as on a shiny ball.
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(QRectF(10, 4, 16, 10), QColor(255, 255, 255, 200), QColor(255, 255, 255, 0)));
  p.drawEllipse(QRectF(10, 3.5, 16, 10));
}

// ---------------------------------------------------------------- beach and wheel
void drawPalms(QPainter& p) {
  // Layers go from back to front: sky, sun, clouds, sea, sand, palms. Each later layer covers the
  // earlier ones. The sky gradient ends at y 230, and the sea starts at 220 and hides what lies
  // below.
  const QRectF all(0, 0, 675, 380);
  QLinearGradient sky(QPointF(0, 0), QPointF(0, 230));
  sky.setColorAt(0, QColor(0x20, 0x80, 0xF0));
  sky.setColorAt(1, QColor(0xC0, 0xF0, 0xFF));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRect(all);
  QRadialGradient sun(QPointF(560, 70), 60);
  sun.setColorAt(0, QColor(255, 255, 230));
  sun.setColorAt(0.35, QColor(255, 240, 120));
  sun.setColorAt(0.4, QColor(255, 230, 120, 150));
  sun.setColorAt(1, QColor(255, 230, 120, 0));
  p.setBrush(sun);
  p.drawEllipse(QPointF(560, 70), 60, 60);
  cloud(p, QPointF(150, 60), 120);
  cloud(p, QPointF(400, 40), 90, 0.9);
  cloud(p, QPointF(640, 150), 70, 0.8);
  // Sea.
  QRectF sea(0, 220, 675, 100);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(sea, QColor(0x10, 0x70, 0xC0), QColor(0x20, 0xD0, 0xD0)));
  p.drawRect(sea);
  p.setPen(QPen(QColor(255, 255, 255, 150), 1.5, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 30; ++i) {
    // Wave dashes are placed with fmod of fixed multiples, not random numbers, so every render is
    // identical. For example, i = 7 gives x = 679 mod 675 = 4 and y = 228 + (259 mod 80) = 247.
    // Dashes whose y falls below the sand line are covered when the sand is drawn next.
    const double x = std::fmod(i * 97.0, 675.0), y = 228 + std::fmod(i * 37.0, 80.0);
    p.drawLine(QPointF(x, y), QPointF(x + 14, y));
  }
  // Beach.
  QPainterPath sand;
  sand.moveTo(0, 300);
  // The sand's top edge is one cubic curve from (0, 300) to (675, 290). It must start and end
  // above the bottom so it meets the sea at both sides.
  sand.cubicTo(200, 280, 450, 310, 675, 290);
  sand.lineTo(675, 380);
  sand.lineTo(0, 380);
  sand.closeSubpath();
  QLinearGradient sg(QPointF(0, 285), QPointF(0, 380));
  sg.setColorAt(0, QColor(0xFF, 0xF0, 0xC0));
  sg.setColorAt(1, QColor(0xE8, 0xB8, 0x60));
  // The white pen strokes the whole outline, so it also draws a pale line where the sand meets the
  // water.
  p.setPen(QPen(QColor(255, 255, 255, 200), 3.0));
  p.setBrush(sg);
  p.drawPath(sand);
  // The palms are drawn after the sand so their trunks stand on it. There are two near each side
  // and none in the middle.
  palm(p, QPointF(70, 360), 260, 0.2, 0.28);
  palm(p, QPointF(20, 380), 200, -0.3, 0.35);
  palm(p, QPointF(610, 365), 250, -0.1, -0.3);
  palm(p, QPointF(660, 380), 180, 0.3, -0.4);
}

// Bonus wheel centre and ball spots (board pixels).
const std::array<QPointF, 8>& wheelSpots() {
  // The spots are computed once, on the first call, by the immediately invoked lambda. Every
  // caller then shares the same array by reference. Each table entry is shifted by fixed offsets
  // before conversion.
  static const std::array<QPointF, 8> s = [] {
    const double tws[8][2] = {{5715, 1125}, {7155, 1755}, {7740, 3150}, {7155, 4590},
                              {5715, 5310}, {4320, 4635}, {3700, 3240}, {4275, 1755}};
    std::array<QPointF, 8> out{};
    for (std::size_t i = 0; i < 8; ++i) out[i] = QPointF(tw(tws[i][0] - 1000 + 300), tw(tws[i][1] - 675 + 300));
    return out;
  }();
  return s;
}

// Paints the beach first as the backdrop. Then the wheel is centred on the mean of the eight
// spots, drawn in this order: shadow, rim, wedges, bulbs, sockets, hub, rose. Each layer covers
// the one before.
void drawWheel(QPainter& p) {
  drawPalms(p);
  QPointF c(0, 0);
  // Adding each spot divided by 8 gives the average of the eight spots, which is the centre.
  for (const QPointF& s : wheelSpots()) c += s / 8.0;
  const double R = 168;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  // The shadow is the same disc moved 4 right and 6 down, drawn before the rim so the rim covers
  // all but that offset.
  p.drawEllipse(c + QPointF(4, 6), R, R);
  // Gold rim with bulbs.
  QRadialGradient rim(c, R);
  // The stops start at 0.9, so everything inside 0.9 R (151.2 px) is flat pale gold. The wedges,
  // drawn next out to 154, cover nearly all of that.
  rim.setColorAt(0.9, QColor(0xFF, 0xE0, 0x70));
  rim.setColorAt(0.95, QColor(0xC0, 0x80, 0x10));
  rim.setColorAt(1, QColor(0x70, 0x40, 0x00));
  p.setBrush(rim);
  p.setPen(QPen(QColor(0x50, 0x30, 0x00), 1.5));
  p.drawEllipse(c, R, R);
  // Segments between the ball spots.
  const QColor seg[] = {QColor(0xE0, 0x20, 0x30), QColor(0xFF, 0xB0, 0x10), QColor(0x20, 0x90, 0xE0),
                        QColor(0x30, 0xB0, 0x40)};
  // The wedges stop 14 px short of R, leaving a band on the rim for the bulbs.
  const double r = R - 14;
  for (int i = 0; i < 8; ++i) {
    QPainterPath w;
    w.moveTo(c);
    // Qt measures angles counter-clockwise from three o'clock, and a negative sweep runs
    // clockwise. For i = 0 the wedge goes from 112.5 to 67.5 degrees, so it is centred straight
    // up. Each next i turns it 45 degrees clockwise.
    w.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 - 22.5 - i * 45.0 + 45.0, -45.0);
    w.closeSubpath();
    QRadialGradient g(c, r);
    // The colour repeats every four wedges, so wedges i and i + 4 (opposite each other) match.
    g.setColorAt(0, seg[i % 4].lighter(160));
    g.setColorAt(1, seg[i % 4]);
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.0));
    p.drawPath(w);
  }
  // There are 24 bulbs, 15 degrees apart, at radius R - 6.5 = 161.5. That is near the middle of
  // the 154 to 168 band left by the wedges.
  for (int i = 0; i < 24; ++i) {
    const double a = i * 15.0 * kPi / 180;
    const QPointF b(c.x() + (R - 6.5) * std::cos(a), c.y() + (R - 6.5) * std::sin(a));
    QRadialGradient bg(b, 4);
    bg.setColorAt(0, QColor(255, 255, 255));
    bg.setColorAt(1, QColor(255, 220, 80));
    p.setPen(QPen(QColor(0x80, 0x50, 0x00), 0.6));
    p.setBrush(bg);
    p.drawEllipse(b, 3.2, 3.2);
  }
  // Sockets where the balls sit.
  for (const QPointF& s : wheelSpots()) {
    p.setPen(QPen(QColor(0x50, 0x30, 0x00), 1.0));
    p.setBrush(goldGrad(QRectF(s.x() - 24, s.y() - 24, 48, 48)));
    p.drawEllipse(s, 23.5, 23.5);
    p.setBrush(QColor(0x20, 0x10, 0x30));
    p.drawEllipse(s, 20.5, 20.5);
  }
  // Hub.
  p.setPen(QPen(QColor(0x50, 0x30, 0x00), 1.2));
  // The gold disc is 52 and the dark face is 45, leaving a 7 px gold ring round the hub.
  p.setBrush(goldGrad(QRectF(c.x() - 52, c.y() - 52, 104, 104)));
  p.drawEllipse(c, 52, 52);
  // Dark, so that the multiplier drawn over it in yellow reads.
  QRadialGradient hub(c - QPointF(10, 12), 55);
  hub.setColorAt(0, QColor(0x90, 0x10, 0x48));
  hub.setColorAt(1, QColor(0x38, 0x00, 0x1C));
  p.setBrush(hub);
  p.drawEllipse(c, 45, 45);
  // A compass rose rather than words: the numbers of the award are shown over
  // the hub and must stay readable.
  QPainterPath rose;
  // These are 16 points starting at the top, 22.5 degrees apart. Every fourth point (N, E, S, W)
  // reaches 38, the other even points 24, and the odd points 10, giving a star outline. For
  // example, i = 2 lies at -45 degrees, 24 px out.
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8 - M_PI / 2;
    const double len = i % 4 == 0 ? 38 : (i % 2 == 0 ? 24 : 10);
    const QPointF pt(c.x() + len * std::cos(a), c.y() + len * std::sin(a));
    if (i == 0) rose.moveTo(pt);
    else rose.lineTo(pt);
  }
  rose.closeSubpath();
  p.setPen(QPen(QColor(0xC0, 0x80, 0x20), 1.0));
  p.setBrush(QColor(0x60, 0x08, 0x30));
  p.drawPath(rose);
  p.setBrush(QColor(0x80, 0x00, 0x40));
  p.drawEllipse(c, 5, 5);
}

// ---------------------------------------------------------------- pay schedule
void drawPaytable(QPainter& p) {
  // The background is a radial gradient of radius 420 from the middle. That is wider than half the
  // 675 diagonal, so the dark stop lies past the corners.
  const QRectF all(0, 0, 675, 380);
  QRadialGradient bg(all.center(), 420);
  bg.setColorAt(0, QColor(0x38, 0x20, 0xA0));
  bg.setColorAt(1, QColor(0x0C, 0x04, 0x40));
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  p.drawRect(all);
  goldFrame(p, all, 4, 8);
  QLinearGradient tg(QPointF(0, 6), QPointF(0, 32));
  tg.setColorAt(0, QColor(0xFF, 0xFF, 0xC0));
  tg.setColorAt(1, QColor(0xFF, 0xA0, 0x00));
  // The title band leaves its right end free: the window lays the Exit Pays
  // button over it there. One family for the whole schedule.
  outlinedText(p, QRectF(60, 22, 420, 40), "Pay Schedule", titleFont(36), tg, QColor(0x40, 0x00, 0x10), 1.5,
               Qt::AlignCenter, 1.5);
  // Each entry pairs a symbol with its pay text. Every line except the island's has the form
  // "count, two spaces, pay", which the splitting below depends on.
  struct Entry { Symbol s; const char* text; };
  const Entry entries[] = {
      {ship, "5  1500\n4  600\n3  300"},     {caravan, "5  800\n4  250\n3  100"},
      {passport, "5  800\n4  250\n3  100"},  {plane, "5  150\n4  75\n3  50"},
      {suitcase, "5  125\n4  40\n3  20"},    {dancer, "5  150\n4  50\n3  20"},
      {balloon, "5  100\n4  20\n3  10\n2  2"}, {K, "5  175\n4  50\n3  15"},
      {Q, "5  100\n4  20\n3  10"},           {J, "5  100\n4  20\n3  5"},
      {island, "Substitutes\nfor all except\nscatters"},
      // Scatters: 2 pay 1, 3 pay 5, 4 pay 10 and 5 pay 20 times the coins.
      {sunset, "5  20 x coins\n4  10 x coins\n3  5 x coins\n2  1 x coin"},
  };
  // The grid has 3 columns with a step of 217.5 and 4 rows with a step of 63. For example, i = 5
  // is in column 2, row 1, at (449, 147). The last column ends at 661 and the last row at 331,
  // above the footer at 340.
  const double colW = 212, rowH = 63, x0 = 14, y0 = 84;
  // The bound 12 is the count of entries above, so adding an entry also means changing this bound
  // and the grid.
  for (int i = 0; i < 12; ++i) {
    const double x = x0 + (i % 3) * (colW + 5.5), y = y0 + (i / 3) * rowH;
    const QRectF slot(x, y, colW, rowH - 5);
    p.setPen(QPen(QColor(0xFF, 0xD0, 0x60, 120), 1.0));
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(slot, 6, 6);
    const QRectF icon(x + 4, y + 3, 52, 52);
    // Save and restore bracket the translate, scale and clip, so the next slot starts from the
    // caller's state. The symbol is painted in its 125 by 125 box, scaled by 52/125.
    p.save();
    p.translate(icon.topLeft());
    p.scale(icon.width() / 125.0, icon.height() / 125.0);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 125, 125), 12, 12);
    // IntersectClip combines with any clip the caller already set instead of replacing it.
    p.setClipPath(clip, Qt::IntersectClip);
    drawSymbol(p, entries[i].s, 0.0);
    p.restore();
    const QString text = QString::fromLatin1(entries[i].text);
    const QRectF tr(x + 64, y + 2, colW - 70, rowH - 9);
    // The island entry is prose, not count and pay lines. It is drawn as one left-aligned block
    // and skips the splitting below.
    if (entries[i].s == island) {
      outlinedText(p, tr, text, titleFont(14), QColor(255, 255, 255), QColor(0, 0, 0, 180), 0.7,
                   Qt::AlignLeft | Qt::AlignVCenter);
      continue;
    }
    // Counts in gold, pays in white, one line each.
    const QStringList lines = text.split('\n');
    // Line height is capped at 16 and shrinks to fit the 54 px text box. Three lines give min(16,
    // 18) = 16, and four lines give 13.5. The block is then centred vertically on the box.
    const double n = static_cast<double>(lines.size());
    const double lh = std::min(16.0, tr.height() / n);
    const double top = tr.center().y() - lh * n / 2;
    for (int k = 0; k < lines.size(); ++k) {
      // Splitting on single spaces, "5  20 x coins" has an empty field between the two spaces.
      // Field 0 is "5", and fields 2 onward give "20 x coins".
      const QString count = lines[k].section(' ', 0, 0), pay = lines[k].section(' ', 2, -1);
      const QRectF lr(tr.left(), top + k * lh, tr.width(), lh);
      // The count is right-aligned in a 20 px column. The pay starts 30 px in, leaving a 10 px gap
      // so all pays line up.
      outlinedText(p, QRectF(lr.left(), lr.top(), 20, lh - 2), count, titleFont(15), QColor(0xFF, 0xD0, 0x30),
                   QColor(0, 0, 0, 200), 0.7, Qt::AlignRight | Qt::AlignVCenter);
      outlinedText(p, QRectF(lr.left() + 30, lr.top(), tr.width() - 30, lh - 2), pay, titleFont(15), QColor(255, 255, 255),
                   QColor(0, 0, 0, 200), 0.7, Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  outlinedText(p, QRectF(14, 340, 647, 30), "During free spins pays are multiplied by the random amount generated.",
               titleFont(15), QColor(0xFF, 0xF0, 0xA0), QColor(0, 0, 0, 200), 0.8);
}

// ---------------------------------------------------------------- banners and buttons
void banner(QPainter& p, QSizeF s, const std::function<void(const QRectF&)>& text) {
  // Draws the shadow, gold frame, red body and gloss, then calls text with the inner area so the
  // words lie on top. The corner radius is 35 percent of the height: 19.6 for a 56 px banner.
  const QRectF all(QPointF(0, 0), s);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  const double rad = s.height() * 0.35;
  // The shadow is the full rect with its top left moved in by (2, 3). The panel gives up the same
  // 2 and 3 at its right and bottom, so both stay inside size s.
  p.drawRoundedRect(all.adjusted(2, 3, 0, 0), rad, rad);
  const QRectF panel = all.adjusted(0, 0, -2, -3);
  goldFrame(p, panel, 4, rad);
  const QRectF in = panel.adjusted(4, 4, -4, -4);
  p.setBrush(vgrad(in, QColor(0xE0, 0x20, 0x50), QColor(0x60, 0x00, 0x30)));
  // The inner radius is reduced by the same 4 px inset, so the inner corners stay concentric with
  // the frame.
  p.drawRoundedRect(in, rad - 4, rad - 4);
  QRectF gl = in.adjusted(6, 2, -6, 0);
  // The gloss covers the top 45 percent of the body and fades to clear downward.
  gl.setHeight(in.height() * 0.45);
  p.setBrush(vgrad(gl, QColor(255, 255, 255, 90), QColor(255, 255, 255, 0)));
  p.drawRoundedRect(gl, rad * 0.6, rad * 0.6);
  // The callback paints synchronously with the same painter, so lambdas that capture p by
  // reference are valid here.
  text(in.adjusted(10, 4, -10, -4));
}

// The gradient runs over the text box given, not over the glyphs, so every word in one box shares
// the same bands.
QLinearGradient bannerGold(const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(0xFF, 0xFF, 0xC0));
  g.setColorAt(0.5, QColor(0xFF, 0xD8, 0x20));
  g.setColorAt(1, QColor(0xF0, 0x80, 0x00));
  return g;
}

void bannerText(QPainter& p, const QRectF& r, const QString& t, Qt::Alignment a = Qt::AlignCenter, double px = 40) {
  outlinedText(p, r, t, titleFont(px), bannerGold(r), QColor(0x40, 0x00, 0x10), 1.6, a, 2.0);
}

// Words on one baseline in the banner's look, each centred in its own part of
// r and all at one size: the largest at which every one fits its part.
void bannerWords(QPainter& p, const QRectF& r, const std::vector<std::pair<QString, QRectF>>& words, double px) {
  // One scale s serves all words. It starts at no more than 1, limited so 1.25 cap heights fit r's
  // height. It then shrinks until every word's advance fits its part: if "Bonus Spins" is 300 px
  // wide at px and its part is 220 px wide, s becomes 0.733. Words are never enlarged above px.
  const QFont font = titleFont(px);
  const QFontMetricsF fm(font);
  double s = std::min(1.0, r.height() / (fm.capHeight() * 1.25));
  for (const auto& [text, part] : words) s = std::min(s, part.width() / fm.horizontalAdvance(text));
  // The baseline is placed so the scaled cap height is centred vertically on r.
  const double baseline = r.center().y() + fm.capHeight() * s / 2;
  QPainterPath path;
  for (const auto& [text, part] : words) {
    QPainterPath word;
    // addText at (0, 0) puts the word's baseline at y 0. That lets the transform move it straight
    // onto the shared baseline and centre its scaled width in its part.
    word.addText(0, 0, font, text);
    QTransform t;
    t.translate(part.center().x() - fm.horizontalAdvance(text) * s / 2, baseline);
    t.scale(s, s);
    // All words are merged into one path, so the shadow, outline and fill below are each drawn
    // once across them.
    path.addPath(t.map(word));
  }
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  // There are three passes: a shadow moved (2, 2), a 3.2 px dark stroke, then the gold fill. The
  // fill covers the stroke's inner half, leaving about 1.6 px of outline outside the glyphs.
  p.drawPath(path.translated(2, 2));
  p.setPen(QPen(QColor(0x40, 0x00, 0x10), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(bannerGold(r));
  p.drawPath(path);
  p.restore();
}

// ---------------------------------------------------------------- cards
QPainterPath suitPath(int suit, const QRectF& r) {
  // suit: 0 hearts, 1 clubs, 2 diamonds, 3 spades; drawn in a unit box.
  QPainterPath s;
  // All shapes are built in the unit box and mapped onto r at the end. The heart's point is at
  // (0.5, 1), and its notch at (0.5, 0.18) splits the two top lobes.
  auto heart = [](QPainterPath& h) {
    h.moveTo(0.5, 1.0);
    h.cubicTo(0.35, 0.8, 0.0, 0.62, 0.0, 0.3);
    h.cubicTo(0.0, 0.1, 0.15, 0.0, 0.28, 0.0);
    h.cubicTo(0.4, 0.0, 0.47, 0.08, 0.5, 0.18);
    h.cubicTo(0.53, 0.08, 0.6, 0.0, 0.72, 0.0);
    h.cubicTo(0.85, 0.0, 1.0, 0.1, 1.0, 0.3);
    h.cubicTo(1.0, 0.62, 0.65, 0.8, 0.5, 1.0);
    h.closeSubpath();
  };
  // The stem flares from (0.5, 0.55) to a foot spanning 0.32 to 0.68 at the bottom. It is shared
  // by the club and the spade.
  auto stem = [](QPainterPath& h) {
    h.moveTo(0.5, 0.55);
    h.quadTo(0.52, 0.9, 0.68, 1.0);
    h.lineTo(0.32, 1.0);
    h.quadTo(0.48, 0.9, 0.5, 0.55);
    h.closeSubpath();
  };
  switch (suit) {
    case 0: heart(s); break;
    // The club is three overlapping circles, a rectangle bridging them, and the stem, all added as
    // separate subpaths.
    case 1:
      s.addEllipse(QPointF(0.5, 0.26), 0.24, 0.24);
      s.addEllipse(QPointF(0.24, 0.58), 0.24, 0.24);
      s.addEllipse(QPointF(0.76, 0.58), 0.24, 0.24);
      s.addRect(QRectF(0.4, 0.3, 0.2, 0.3));
      stem(s);
      break;
    case 2:
      s.moveTo(0.5, 0.0);
      s.quadTo(0.68, 0.28, 0.9, 0.5);
      s.quadTo(0.68, 0.72, 0.5, 1.0);
      s.quadTo(0.32, 0.72, 0.1, 0.5);
      s.quadTo(0.32, 0.28, 0.5, 0.0);
      s.closeSubpath();
      break;
    // Any suit value outside 0 to 2 lands here and gives a spade. The transform maps y to 0.8 -
    // 0.8 y, turning the heart's point upward at 0 and its lobes down to 0.8. The stem is then
    // added down to 1.0.
    default: {
      QPainterPath h;
      heart(h);
      s = QTransform(1, 0, 0, -0.8, 0, 0.8).map(h);
      stem(s);
      break;
    }
  }
  // With winding fill, the overlapping subpaths do not cancel each other. simplified() merges them
  // into one outline, so the outline pen does not trace their inner edges.
  s.setFillRule(Qt::WindingFill);
  s = s.simplified();
  // The unit box is scaled to r's size and moved to its top left.
  return QTransform(r.width(), 0, 0, r.height(), r.left(), r.top()).map(s);
}

// Suits 0 and 2 are red, others dark. An outline of 0 or less draws no pen. The gloss ellipse is
// clipped to the suit shape inside save and restore, so the clip does not leak to the caller.
void drawSuit(QPainter& p, int suit, const QRectF& r, double outline) {
  const QPainterPath s = suitPath(suit, r);
  const bool red = suit == 0 || suit == 2;
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, red ? QColor(0xFF, 0x60, 0x60) : QColor(0x60, 0x60, 0x70));
  g.setColorAt(0.6, red ? QColor(0xD8, 0x08, 0x18) : QColor(0x10, 0x10, 0x18));
  g.setColorAt(1, red ? QColor(0x90, 0x00, 0x08) : QColor(0x00, 0x00, 0x00));
  p.setPen(outline > 0 ? QPen(red ? QColor(0x60, 0x00, 0x00) : QColor(0, 0, 0), outline) : Qt::NoPen);
  p.setBrush(g);
  p.drawPath(s);
  p.save();
  p.setClipPath(s, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawEllipse(QRectF(r.left() + r.width() * 0.1, r.top() + r.height() * 0.02, r.width() * 0.5, r.height() * 0.32));
  p.restore();
}

// A small 3-D command button with a light face showing a suit: raised bevel,
// white-to-silver face, the suit sign in its colour. Reads on any backdrop.
void drawSuitButton(QPainter& p, int suit) {
  // Each layer is inset from the one before: the outer rect is 53 wide, the bevel 50, the face 43,
  // and the suit 31. The outer rect starts at 0.5 so its 1 px pen falls on whole pixels.
  const QRectF outer(0.5, 0.5, 53, 53);
  p.setPen(QPen(QColor(0x20, 0x20, 0x30), 1.0));
  p.setBrush(QColor(0x70, 0x72, 0x80));
  p.drawRoundedRect(outer, 6, 6);
  // Bevel: light from the top left, shade to the bottom right.
  const QRectF bevel = outer.adjusted(1.5, 1.5, -1.5, -1.5);
  QLinearGradient bg(bevel.topLeft(), bevel.bottomRight());
  bg.setColorAt(0, QColor(255, 255, 255));
  bg.setColorAt(0.5, QColor(0xD8, 0xDA, 0xE4));
  bg.setColorAt(1, QColor(0x80, 0x82, 0x92));
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  p.drawRoundedRect(bevel, 5, 5);
  const QRectF face = bevel.adjusted(3.5, 3.5, -3.5, -3.5);
  p.setPen(QPen(QColor(0xA0, 0xA2, 0xB0), 0.8));
  p.setBrush(vgrad(face, QColor(255, 255, 255), QColor(0xE2, 0xE4, 0xEC)));
  p.drawRoundedRect(face, 3.5, 3.5);
  drawSuit(p, suit, face.adjusted(6, 6, -6, -6), 1.3);
}

void drawCardFace(QPainter& p, int suit) {
  // The card is 103 by 156, starting half a pixel in, inside its 104 by 157 image.
  const QRectF card(0.5, 0.5, 103, 156);
  p.setPen(QPen(QColor(0x50, 0x50, 0x60), 1.0));
  p.setBrush(vgrad(card, QColor(255, 255, 255), QColor(0xEC, 0xEC, 0xF2)));
  p.drawRoundedRect(card, 8, 8);
  const bool red = suit == 0 || suit == 2;
  const QColor ink = red ? QColor(0xD0, 0x10, 0x18) : QColor(0x10, 0x10, 0x18);
  // The same code draws both indices. Turning 180 degrees about (104, 157) puts the second one
  // upside down in the bottom-right corner.
  for (int corner = 0; corner < 2; ++corner) {
    p.save();
    if (corner == 1) {
      p.translate(104, 157);
      p.rotate(180);
    }
    // The rank letter is fixed, so every face shows the same rank, with only the suit changing.
    outlinedText(p, QRectF(5, 5, 18, 20), "A", serifFont(22), ink, Qt::transparent, 0);
    drawSuit(p, suit, QRectF(7, 28, 14, 14), 0);
    p.restore();
  }
  // The 60 px centre pip starts at x 22, so its middle at 52 matches the card's horizontal middle.
  drawSuit(p, suit, QRectF(22, 48, 60, 60), 1.2);
}

// The card rect is a parameter, so drawPeel can reuse this under its own clip.
void drawCardBack(QPainter& p, const QRectF& card) {
  p.setPen(QPen(QColor(0x50, 0x50, 0x60), 1.0));
  p.setBrush(QColor(255, 255, 255));
  p.drawRoundedRect(card, 8, 8);
  const QRectF in = card.adjusted(6, 6, -6, -6);
  p.save();
  QPainterPath clip;
  clip.addRoundedRect(in, 5, 5);
  p.setClipPath(clip, Qt::IntersectClip);
  p.setPen(Qt::NoPen);
  p.setBrush(vgrad(in, QColor(0xD0, 0x10, 0x30), QColor(0x80, 0x00, 0x18)));
  p.drawRect(in);
  // Diamond lattice.
  p.setPen(QPen(QColor(0xFF, 0xC0, 0x40, 120), 1.0));
  // Each line runs 160 px across over the panel's full height, in both directions. Starting d at
  // -160 lets lines that begin left of the panel still cross it, and the clip trims what falls
  // outside.
  for (double d = -160; d < 260; d += 10) {
    p.drawLine(QPointF(in.left() + d, in.top()), QPointF(in.left() + d + 160, in.bottom()));
    p.drawLine(QPointF(in.left() + d + 160, in.top()), QPointF(in.left() + d, in.bottom()));
  }
  p.restore();
  p.setPen(QPen(QColor(0xFF, 0xD0, 0x60), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(in, 5, 5);
  // The gold ring at radius 23 is drawn just outside the radius 22 passed for the globe, framing
  // it.
  globe(p, card.center(), 22, 80);
  p.setPen(QPen(goldGrad(card), 2.0));
  p.drawEllipse(card.center(), 23, 23);
}

// t is the fraction of the card's diagonal already peeled; the catalogue passes values from 1/16
// to 15/16. u is the unit vector from bottom right to top left, and s is how far the fold has
// travelled along it. The fold is the line through br + u s perpendicular to u, so cLine equals
// (br + u s) dot u.
void drawPeel(QPainter& p, double t) {
  // The back peels from the bottom-right corner towards the top-left; what is
  // peeled is transparent, and the lifted flap shows the card's pale underside.
  const QRectF card(0.5, 0.5, 103, 156);
  const QPointF br = card.bottomRight(), tl = card.topLeft();
  const double L = std::hypot(tl.x() - br.x(), tl.y() - br.y());
  const QPointF u((tl.x() - br.x()) / L, (tl.y() - br.y()) / L);
  const double s = t * L;
  const double cLine = s + br.x() * u.x() + br.y() * u.y();  // fold: X.u == cLine
  // Half-plane X.u >= cLine as a large polygon.
  const QPointF on(br + u * s), along(-u.y(), u.x());
  QPolygonF keep;
  keep << on + along * 400 << on + along * 400 + u * 400 << on - along * 400 + u * 400 << on - along * 400;
  QPainterPath keepPath;
  keepPath.addPolygon(keep);
  QPainterPath cardPath;
  cardPath.addRoundedRect(card, 8, 8);
  // rest is the part still lying flat and is painted with the back. peeled is left unpainted, so
  // that part of the image stays transparent.
  QPainterPath rest = cardPath.intersected(keepPath);
  QPainterPath peeled = cardPath.subtracted(keepPath);
  p.save();
  p.setClipPath(rest, Qt::IntersectClip);
  drawCardBack(p, card);
  p.restore();
  // Flap: the peeled part mirrored over the fold line, lifted towards the
  // viewer and so foreshortened along u, just enough that it stays inside the
  // picture; its ends curl in from where the fold meets the card's edges.
  const QTransform mirror(1 - 2 * u.x() * u.x(), -2 * u.x() * u.y(), -2 * u.x() * u.y(), 1 - 2 * u.y() * u.y(),
                          2 * cLine * u.x(), 2 * cLine * u.y());
  // For each card edge, sides strictly on the same side of the fold are skipped. Otherwise the
  // crossing point is interpolated, and its coordinate along `along` widens [a0, a1]. An edge
  // lying on the fold has da = db = 0 and uses its first corner.
  double a0 = 1e9, a1 = -1e9;  // the fold's extent across the card, along `along`
  const QPointF corners[] = {card.topLeft(), card.topRight(), card.bottomRight(), card.bottomLeft()};
  for (int i = 0; i < 4; ++i) {
    const QPointF a = corners[i], b = corners[(i + 1) % 4];
    const double da = a.x() * u.x() + a.y() * u.y() - cLine, db = b.x() * u.x() + b.y() * u.y() - cLine;
    if ((da < 0) == (db < 0) && da != 0) continue;
    const QPointF x = da == db ? a : a + (b - a) * (da / (da - db));
    a0 = std::min(a0, x.x() * along.x() + x.y() * along.y());
    a1 = std::max(a1, x.x() * along.x() + x.y() * along.y());
  }
  // If no edge crossed the fold, a0 stays 1e9 and a1 stays -1e9, and there is no flap to draw.
  if (a0 >= a1) return;
  // The curled ends: from the fold's ends, two across for one up (so they
  // run into the card from whichever edge the fold meets).
  const auto at = [&](double a, double d) { return along * a + u * d; };
  QPainterPath curl;
  // The triangle's base is the fold segment. Its apex is (a1 - a0)/4 toward the kept side, so the
  // sides rise one for every two across. Clipping the mirrored flap to it makes the curled ends.
  curl.addPolygon(QPolygonF{at(a0, cLine), at(a1, cLine), at((a0 + a1) / 2, cLine + (a1 - a0) / 4)});
  const QPainterPath lifted = mirror.map(peeled);
  // Foreshortened by k about the fold line: X - (1 - k) (X.u - cLine) u.
  const auto foreshortened = [&](double k) {
    const double c = 1 - k;
    return QTransform(1 - c * u.x() * u.x(), -c * u.x() * u.y(), -c * u.x() * u.y(), 1 - c * u.y() * u.y(),
                      c * cLine * u.x(), c * cLine * u.y())
        .map(lifted)
        .intersected(curl);
  };
  // The shadow is shifted 3 px back along -u, toward the peeled corner, plus 1 px down.
  const QPointF shadowShift(-u.x() * 3, -u.y() * 3 + 1);
  // The 0.1 px slack lets a flap lying exactly on the card's outline count as inside.
  const QRectF picture = card.adjusted(-0.1, -0.1, 0.1, 0.1);  // the card's own outline touches it
  const auto fits = [&](double k) { return picture.contains(foreshortened(k).boundingRect()); };
  // If the full flap sticks out, 20 bisection steps on [0, 1] find the largest k that fits, to
  // about one millionth. Each step sets lo to the midpoint when it fits and hi to the midpoint
  // when it does not.
  double k = 1.0;
  if (!fits(k)) {
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 20; ++i) (fits((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
    k = lo;
  }
  const QPainterPath flap = foreshortened(k);
  // Nothing is drawn when no fitting k above 0 was found or the clipped flap is empty.
  if (flap.isEmpty() || k <= 0.0) return;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(flap.translated(shadowShift));
  // The flap shades from grey at the fold to white over its lifted depth s k. The depth is at
  // least 10 px, so early frames with a tiny s still get a visible gradient.
  QLinearGradient fg(on, on + u * std::max(10.0, s * k));
  fg.setColorAt(0, QColor(0xC8, 0xC8, 0xD0));
  fg.setColorAt(1, QColor(255, 255, 255));
  p.setPen(QPen(QColor(0x80, 0x80, 0x90), 0.8));
  p.setBrush(fg);
  p.drawPath(flap);
}

// The padded rail of a card table round r (inside it): dark blue leather with
// a sheen along the top, a stitched seam and a gold bead on the inner edge.
void cardTableRail(QPainter& p, const QRectF& r, double width, double radius) {
  // The rail is the outer rounded rect minus the inner one. The inner radius is radius - width,
  // never below 0; drawGamble's 14 and 8 give 6.
  p.save();
  // Nearly square outside, so the rail covers the panel to its corners.
  QPainterPath outer, inner;
  outer.addRoundedRect(r, 2, 2);
  const QRectF in = r.adjusted(width, width, -width, -width);
  const double rin = std::max(0.0, radius - width);
  inner.addRoundedRect(in, rin, rin);
  const QPainterPath rail = outer.subtracted(inner);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(0x30, 0x2A, 0x90));
  g.setColorAt(0.5, QColor(0x1A, 0x14, 0x60));
  g.setColorAt(1, QColor(0x0C, 0x08, 0x38));
  p.setPen(QPen(QColor(0x04, 0x02, 0x18), 1.2));
  p.setBrush(g);
  p.drawPath(rail);
  // Padding: a light roll along the rail's middle, brighter at the top.
  const double m = width * 0.42;
  QLinearGradient sheen(r.topLeft(), r.bottomLeft());
  sheen.setColorAt(0, QColor(200, 200, 255, 110));
  sheen.setColorAt(1, QColor(160, 160, 255, 25));
  p.setPen(QPen(QBrush(sheen), width * 0.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(m, m, -m, -m), radius * 0.6, radius * 0.6);
  p.setPen(QPen(QColor(0xF0, 0xC8, 0x90, 150), 0.6, Qt::DashLine));
  const double st = width * 0.72;
  p.drawRoundedRect(r.adjusted(st, st, -st, -st), radius * 0.5, radius * 0.5);
  // Gold bead where the rail meets the table.
  p.setPen(QPen(QBrush(goldGrad(r)), 1.6));
  p.drawRoundedRect(in.adjusted(0.8, 0.8, -0.8, -0.8), rin, rin);
  p.restore();
}

// The gamble's table: blue baize under a soft light with a faint woven
// pattern, quiet behind the cards and buttons.
void drawGamble(QPainter& p) {
  // The felt and weave are clipped to the rounded panel. The clip is restored before the rail and
  // plate are drawn, so they are not trimmed.
  const QRectF all(0, 0, 282, 380);
  p.save();
  QPainterPath clip;
  clip.addRoundedRect(all, 4, 4);
  p.setClipPath(clip, Qt::IntersectClip);
  // The light's centre is at 38 percent of the height, so the top of the table is brightest.
  QRadialGradient felt(QPointF(all.center().x(), all.height() * 0.38), all.height() * 0.75);
  felt.setColorAt(0, QColor(0x24, 0x48, 0xC8));
  felt.setColorAt(0.6, QColor(0x14, 0x2C, 0x90));
  felt.setColorAt(1, QColor(0x08, 0x12, 0x58));
  p.setPen(Qt::NoPen);
  p.setBrush(felt);
  p.drawRect(all);
  p.setPen(QPen(QColor(255, 255, 255, 9), 1.0));
  // Weave lines run at 45 degrees both ways, 9 px apart, in white at alpha 9. Starting d at minus
  // the height lets lines that begin left of the panel still reach its lower-left corner.
  for (double d = -all.height(); d < all.width(); d += 9) {
    p.drawLine(QPointF(d, 0), QPointF(d + all.height(), all.height()));
    p.drawLine(QPointF(d, all.height()), QPointF(d + all.height(), 0));
  }
  p.restore();
  cardTableRail(p, all, 8, 14);
  // A light plate at the top for the amount at risk and the two win texts.
  const QRectF plate(10, 9, 262, 62);
  p.setPen(QPen(QColor(0xA0, 0x70, 0x10), 1.5));
  p.setBrush(vgrad(plate, QColor(0xFF, 0xFB, 0xEA), QColor(0xF2, 0xE4, 0xB8)));
  p.drawRoundedRect(plate, 7, 7);
}

}  // namespace

// Adds each picture to the catalogue with its name, pixel size, paint callback, and an empty last
// field. Ball names run 1 to 8 for white spin balls, 9 for lit, 10 to 17 for blue multiplier
// balls, and 18 for lit yellow.
void addBonus(Catalogue& c) {
  // Entry i gives the label of ball i + 1, so the order here is the order of the ball names.
  const char* spins[] = {"30", "5", "10", "5", "15", "5", "10", "5"};
  for (int i = 0; i < 8; ++i) {
    // The label is converted once and captured by value, so each callback carries its own text.
    const QString n = QString::fromLatin1(spins[i]);
    c.push_back({QStringLiteral("ball.%1").arg(i + 1), QSize(40, 40), [n](QPainter& p) { drawBall(p, Ball::white, n); }, {}});
  }
  // The empty string makes drawBall skip the number.
  c.push_back({"ball.9", QSize(40, 40), [](QPainter& p) { drawBall(p, Ball::lit, {}); }, {}});
  const char* mult[] = {"10", "2", "3", "2", "5", "2", "3", "2"};
  for (int i = 0; i < 8; ++i) {
    const QString n = QString::fromLatin1(mult[i]);
    // Adding 10 to i gives the names ball.10 to ball.17.
    c.push_back({QStringLiteral("ball.%1").arg(i + 10), QSize(40, 40), [n](QPainter& p) { drawBall(p, Ball::blue, n); }, {}});
  }
  c.push_back({"ball.18", QSize(40, 40), [](QPainter& p) { drawBall(p, Ball::litYellow, {}); }, {}});
  c.push_back({"palms", QSize(675, 380), drawPalms, {}});
  c.push_back({"wheel", QSize(675, 380), drawWheel, {}});
  c.push_back({"paytable", QSize(675, 380), drawPaytable, {}});
  c.push_back({"balloonflight", QSize(199, 251), drawFlightBalloon, {}});
  // The inner lambda captures p by reference. That works because banner calls it before returning.
  c.push_back({"banner.freespinswon", QSize(745, 56), [](QPainter& p) {
                 banner(p, {745, 56}, [&p](const QRectF& r) { bannerText(p, r, "You Have Won Free Games"); });
               }, {}});
  c.push_back({"banner.bonusspins", QSize(634, 82), [](QPainter& p) {
                 // The number of spins is written between the two, on their baseline.
                 banner(p, {634, 82}, [&p](const QRectF& r) {
                   // The left part takes 36 percent of r and the right part 42 percent, leaving
                   // the middle 22 percent blank. Both words share one size chosen by bannerWords.
                   bannerWords(p, r,
                               {{"You Have", QRectF(r.left(), r.top(), r.width() * 0.36, r.height())},
                                {"Bonus Spins", QRectF(r.right() - r.width() * 0.42, r.top(), r.width() * 0.42, r.height())}},
                               36);
                 });
               }, {}});
  c.push_back({"banner.winsx", QSize(580, 64), [](QPainter& p) {
                 // Above the wheel, whose hub shows the multiplier.
                 banner(p, {580, 64}, [&p](const QRectF& r) { bannerText(p, r, "All Wins Multiplied by"); });
               }, {}});
  c.push_back({"accept", QSize(86, 40), [](QPainter& p) { button(p, QRectF(0, 0, 86, 40), "Accept", QColor(0x10, 0xA8, 0x30), false, 16); }, {}});
  c.push_back({"reject", QSize(89, 40), [](QPainter& p) { button(p, QRectF(0, 0, 89, 40), "Reject", QColor(0xD0, 0x20, 0x20), false, 16); }, {}});
  // card.1 to card.4 are faces for suits 0 to 3, and card.5 below is the back at the same size.
  for (int s = 0; s < 4; ++s)
    c.push_back({QStringLiteral("card.%1").arg(s + 1), QSize(104, 157), [s](QPainter& p) { drawCardFace(p, s); }, {}});
  c.push_back({"card.5", QSize(104, 157), [](QPainter& p) { drawCardBack(p, QRectF(0.5, 0.5, 103, 156)); }, {}});
  // Fifteen frames, peel.10 to peel.24, use t = (i - 9)/16, from 0.0625 to 0.9375. t is never 0 or
  // 1, so the fold always crosses the card. At i = 10, s is about 0.0625 × 186.9 ≈ 11.7 px.
  for (int i = 10; i <= 24; ++i) {
    const double t = (i - 9) / 16.0;
    c.push_back({QStringLiteral("peel.%1").arg(i), QSize(104, 157), [t](QPainter& p) { drawPeel(p, t); }, {}});
  }
  // suit.6 to suit.9 are buttons for suits 0 to 3.
  for (int s = 0; s < 4; ++s)
    c.push_back({QStringLiteral("suit.%1").arg(s + 6), QSize(54, 54), [s](QPainter& p) { drawSuitButton(p, s); }, {}});
  c.push_back({"gamble", QSize(282, 380), drawGamble, {}});
  c.push_back({"gamble.red", QSize(68, 30), [](QPainter& p) { button(p, QRectF(0, 0, 68, 30), "RED", QColor(0xE0, 0x10, 0x10), false, 13); }, {}});
  c.push_back({"gamble.black", QSize(68, 30), [](QPainter& p) { button(p, QRectF(0, 0, 68, 30), "BLACK", QColor(0x30, 0x30, 0x38), false, 13); }, {}});
  c.push_back({"gamble.takewin", QSize(104, 30), [](QPainter& p) { button(p, QRectF(0, 0, 104, 30), "TAKE WIN", QColor(0x10, 0xA8, 0x30), false, 13); }, {}});
  // The win notice uses the gold banner look, while the loss notice below is a plain grey button
  // of the same size.
  c.push_back({"gamble.win", QSize(156, 34), [](QPainter& p) { banner(p, {156, 34}, [&p](const QRectF& r) { bannerText(p, r, "WIN"); }); }, {}});
  c.push_back({"gamble.lose", QSize(156, 34), [](QPainter& p) {
                 button(p, QRectF(0, 0, 156, 34), "LOSE", QColor(0x40, 0x40, 0x50), false, 18);
               }, {}});
}

}  // namespace zarn::art::detail
