/*
 * Shows the last games and a credit chart in a modal, zoomable dialog that paints everything
 * itself in design pixels scaled by the zoom. Each game record is turned into text lines by
 * entrytexts; paintgame draws those lines beside small reels, and gametext joins the same lines
 * into one spoken sentence for a reading row laid over the entry. makereadings places invisible
 * reading rows on the same rectangles that paintEvent and paintchart use, so the layout arithmetic
 * in those places has to stay in step. chartrange limits the chart's high and low lines to the
 * current session when there is one.
 */
#include "historywindow.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "bonus.h"
#include "controls.h"
#include "winrules.h"

namespace zarn {

namespace {

// Colours of the window.
const QColor kBackTop("#0f1830");
const QColor kBackBottom("#1f2d58");
const QColor kCard("#24345e");
const QColor kCardEdge("#5a6fa8");
const QColor kTitle("#ffd84a");
const QColor kText("#f2f4ff");
const QColor kDim("#a9b4d8");
const QColor kWin("#7cf27c");
const QColor kLoss("#ff8a80");
const QColor kChartLine("#ffd84a");
const QColor kInsertMark("#4fd1ff");
const QColor kSeriesMark("#ff9f1a");
const QColor kJackpotMark("#ff4fd8");

// Layout in design pixels: entries fill columns of kRowsPerColumn from top to bottom, and the
// chart takes the space below the last row.
constexpr int kMargin = 10;
constexpr int kTitleHeight = 36;
constexpr int kTitleGap = 16;  // between the heading and the hint beside it
const QString kHint = QStringLiteral("Newest first.  Esc or H closes");
constexpr int kRowsPerColumn = 5;
constexpr int kEntryHeight = 74;
constexpr int kEntryGap = 3;
constexpr int kCell = 20;  // a reel cell of the small reels

QString money(std::int64_t coins) { return QString::fromStdString(dollarmeter(coins)); }

// Cells outside 1..16 have no board entry to look up, so they get the plain heading instead of a
// prize name.
QString prizename(int cell, std::int32_t prize) {
  if (cell < 1 || cell > 16) return "Jackpot time";
  switch (boardcells[cell].prize) {
    case Prize::grand: return "Grand Jackpot " + money(prize);
    case Prize::major: return "Major Jackpot " + money(prize);
    case Prize::minor: return "Minor Jackpot " + money(prize);
    default: return QString::fromStdString(betprizetext(cell, prize)) + " (" + money(prize) + ")";
  }
}

// Rounds to the nearest device pixel and never goes below 1, because a zero pixel size is not a
// usable font size.
QFont face(double pixels, bool bold, double zoom) {
  QFont f("DejaVu Sans");
  f.setPixelSize(std::max(1, static_cast<int>(pixels * zoom + 0.5)));
  f.setBold(bold);
  return f;
}

// Text in a rectangle of design pixels, with the face sized in device pixels
// (the painter is scaled by the zoom).
void drawtext(QPainter& p, double zoom, QRectF r, const QString& t, const QColor& c, double px, bool bold,
              int align) {
  p.save();
  p.scale(1 / zoom, 1 / zoom);
  p.setFont(face(px, bold, zoom));
  p.setPen(c);
  p.drawText(QRectF(r.x() * zoom, r.y() * zoom, r.width() * zoom, r.height() * zoom), align, t);
  p.restore();
}

// Window twips over the machine's reels (first reel's left edge to the last
// reel's right edge, top row to bottom row) to the small reels' pixels.
QPointF reelpoint(int x, int y, QRectF reels) {
  // Maps linearly: x = 1000 lands on reels.left(), x = 10975 on reels.right(), and 5987.5 halfway
  // across; y runs from the top row at 722 down through three cells of kCellTwips.
  constexpr double left = 1000, right = 10975, top = 722, bottom = 722 + 3 * kCellTwips;
  return {reels.left() + (x - left) / (right - left) * reels.width(),
          reels.top() + (y - top) / (bottom - top) * reels.height()};
}

}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent, const GameHistory& history, const QString& player, double zoom)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      history_(history),
      player_(player),
      zoom_(zoom > 0 ? zoom : 1.0) {
  setWindowTitle("Game History");
  // The window size is the design size times the zoom, rounded, so it matches the scale that
  // paintEvent applies.
  setFixedSize(static_cast<int>(kWidth * zoom_ + 0.5), static_cast<int>(kHeight * zoom_ + 0.5));
  // Qt deletes the dialog when it closes, so each opening builds a new window.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  makereadings();
}

// A reading row over each game's entry and over the chart, where the window
// paints them; Tab goes from one to the next.
void HistoryWindow::makereadings() {
  // Converts design rectangles to widget pixels the way the painter's zoom scale does, so each
  // reading row sits over what is painted.
  const auto scaled = [this](QRectF r) {
    return QRect(static_cast<int>(r.x() * zoom_ + 0.5), static_cast<int>(r.y() * zoom_ + 0.5),
                 static_cast<int>(r.width() * zoom_ + 0.5), static_cast<int>(r.height() * zoom_ + 0.5));
  };
  const double columnwidth = (kWidth - 3.0 * kMargin) / 2;
  const double charttop = kTitleHeight + kRowsPerColumn * (kEntryHeight + kEntryGap) + 4;
  auto* list = new ReadingList(this, "Last games");
  list->setGeometry(scaled(QRectF(0, 0, kWidth, charttop)));
  const int count = static_cast<int>(history_.games.size());
  // The cap matches paintEvent, which draws at most GameHistory::kGames entries; records beyond it
  // get no row.
  for (int i = 0; i < count && i < static_cast<int>(GameHistory::kGames); ++i) {
    const double x = kMargin + (i / kRowsPerColumn) * (columnwidth + kMargin);
    const double y = kTitleHeight + (i % kRowsPerColumn) * (kEntryHeight + kEntryGap);
    auto* row = new ReadingRow(list, gametext(history_.games[static_cast<std::size_t>(i)], i, count));
    row->setGeometry(scaled(QRectF(x, y, columnwidth, kEntryHeight)));
  }
  // With no games there is still one row, matching the message painted in the first empty slot.
  if (count == 0) new ReadingRow(list, "No games played yet");
  auto* chart = new ReadingRow(this, chartsummary(history_));
  // Same rectangle as the one paintEvent hands to paintchart.
  chart->setGeometry(scaled(QRectF(kMargin, charttop, kWidth - 2 * kMargin, kHeight - charttop - kMargin)));
}

QString HistoryWindow::gametext(const GameRecord& g, int index, int count) {
  // The entry's lines as sentences, its arrow in words.
  const QString said = entrytexts(g).join(". ").replace("->", "to").simplified();
  return spokenmoneyin(QString("Game %1 of %2: ").arg(index + 1).arg(count) + said);
}

QString HistoryWindow::chartsummary(const GameHistory& h) {
  const auto& c = h.chart;
  // Unlike chartrange, this summary always covers the whole chart, not just the session.
  if (c.empty()) return "Credit chart: no games yet";
  std::int32_t high = c.front().credit, low = c.front().credit;
  for (const ChartPoint& pt : c) {
    high = std::max(high, pt.credit);
    low = std::min(low, pt.credit);
  }
  return QString("Credit chart: credit from %1 to %2 over %3 game%4, highest %5, lowest %6")
      .arg(spokenmoney(c.front().credit), spokenmoney(c.back().credit))
      .arg(c.size())
      .arg(c.size() == 1 ? "" : "s")
      .arg(spokenmoney(high), spokenmoney(low));
}

QStringList HistoryWindow::entrytexts(const GameRecord& g) {
  QStringList out;
  // g.time is read as seconds since the epoch and shown in local time.
  const QString when = QDateTime::fromSecsSinceEpoch(g.time).toString("dd MMM  HH:mm:ss");
  out << when + "    " + QString::number(g.lines) + (g.lines == 1 ? " line x " : " lines x ") +
             QString::number(g.betperline) + "  bet " + money(g.totalbet());
  if (g.kind == GameRecord::jackpot) {
    out << "Jackpot time: " + prizename(g.jackpotcell, g.jackpotprize);
  } else if (g.win > 0) {
    QStringList lines;
    for (int L = 1; L <= kLines; ++L)
      if (g.paylines & (1u << L)) lines << QString::number(L);
    // The spin that won a series has its own win; the series' total below
    // includes it, and says so.
    const bool series = g.freespins > 0 || g.seriesopen;
    QString t = (series ? "Spin win " : "Win ") + money(g.win);
    if (!lines.isEmpty()) t += "  lines " + lines.join(", ");
    if (g.scatterpay > 0) t += "  scatter " + money(g.scatterpay);
    out << t;
  } else {
    out << "No Win";
  }
  // A series still open shows "(running)" instead of a total, because its total is not known yet.
  if (g.freespins > 0 || g.seriesopen) {
    QString t = "Free spins " + QString::number(g.freespins) + "  x " + QString::number(g.multiplier);
    t += g.seriesopen ? "  (running)" : "  total paid " + money(g.seriestotal) + " (spin win included)";
    out << t;
  }
  // The gamble line appears only when a stake went in; a return of zero is reported as lost.
  if (g.gamblestake > 0)
    out << "Gamble " + money(g.gamblestake) + "  " + QString::number(g.gamblecards) +
               (g.gamblecards == 1 ? " card" : " cards") + "  " +
               (g.gamblereturn > 0 ? "collected " + money(g.gamblereturn) : QString("lost"));
  // This must stay the last line: paintgame colours and bolds the last line as the credit change.
  out << "Credit " + money(g.creditbefore) + "  ->  " + money(g.creditafter);
  return out;
}

HistoryWindow::Range HistoryWindow::chartrange(const GameHistory& h) {
  Range r;
  if (h.chart.empty()) return r;
  // With a session of n games, only the last n points count: for 50 points and a session of 8,
  // first is 42. A session longer than the chart clamps to 0, and with no session every point
  // counts.
  const std::size_t first = h.session > 0 ? h.chart.size() - std::min(h.session, h.chart.size()) : 0;
  r.session = h.session > 0;
  r.high = r.low = h.chart[first].credit;
  for (std::size_t i = first; i < h.chart.size(); ++i) {
    r.high = std::max(r.high, h.chart[i].credit);
    r.low = std::min(r.low, h.chart[i].credit);
  }
  return r;
}

void HistoryWindow::keyPressEvent(QKeyEvent* e) {
  // H closes the window here; Esc is left to QDialog's default handling, which also closes it.
  if (e->key() == Qt::Key_H) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The heading with the player's name, cut short with an ellipsis where it
// would run into the hint beside it.
QString HistoryWindow::title() const {
  // A blank or whitespace-only player name shows as Vacant.
  const QString who = player_.trimmed().isEmpty() ? QString("Vacant") : player_.toUpper();
  // The hint is measured at device size and divided back to design pixels, so room is in design
  // pixels and is multiplied by the zoom again for elidedText.
  const double hint = QFontMetricsF(face(11, false, zoom_)).horizontalAdvance(kHint) / zoom_;
  const double room = kWidth - 2 * kMargin - hint - kTitleGap;
  return QFontMetricsF(face(18, true, zoom_)).elidedText("Game History  -  " + who, Qt::ElideRight, room * zoom_);
}

void HistoryWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(zoom_, zoom_);
  QLinearGradient back(0, 0, 0, kHeight);
  back.setColorAt(0, kBackTop);
  back.setColorAt(1, kBackBottom);
  p.fillRect(QRectF(0, 0, kWidth, kHeight), back);

  // Fonts are sized in device pixels, so undo the zoom for text.
  auto text = [&](QRectF r, const QString& t, const QColor& c, double px, bool bold, int align) {
    drawtext(p, zoom_, r, t, c, px, bold, align);
  };

  text(QRectF(kMargin, 4, kWidth - 2 * kMargin, 28), title(), kTitle, 18, true, Qt::AlignLeft | Qt::AlignVCenter);
  text(QRectF(kMargin, 4, kWidth - 2 * kMargin, 28), kHint, kDim, 11, false, Qt::AlignRight | Qt::AlignVCenter);

  const double columnwidth = (kWidth - 3.0 * kMargin) / 2;
  // Every slot is drawn, filled or not, so the grid keeps its shape however few games there are.
  for (int i = 0; i < static_cast<int>(GameHistory::kGames); ++i) {
    const double x = kMargin + (i / kRowsPerColumn) * (columnwidth + kMargin);
    const double y = kTitleHeight + (i % kRowsPerColumn) * (kEntryHeight + kEntryGap);
    const QRectF box(x, y, columnwidth, kEntryHeight);
    if (i < static_cast<int>(history_.games.size())) {
      paintgame(p, history_.games[static_cast<std::size_t>(i)], i, box);
    } else {
      p.setPen(QPen(kCardEdge, 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box, 6, 6);
      // Only the first empty slot can carry the message, and only when there are no games at all;
      // otherwise it gets an empty string.
      if (i == static_cast<int>(history_.games.size()))
        text(box, history_.games.empty() ? "No games played yet" : "", kDim, 12, false, Qt::AlignCenter);
    }
  }
  const double charttop = kTitleHeight + kRowsPerColumn * (kEntryHeight + kEntryGap) + 4;
  paintchart(p, QRectF(kMargin, charttop, kWidth - 2 * kMargin, kHeight - charttop - kMargin));
}

void HistoryWindow::paintgame(QPainter& p, const GameRecord& g, int index, QRectF box) const {
  p.setPen(QPen(kCardEdge, 1.2));
  p.setBrush(kCard);
  p.drawRoundedRect(box, 6, 6);

  // The reels as they stopped.
  const QRectF reels(box.left() + 6, box.top() + 7, 5 * kCell, 3 * kCell);
  p.fillRect(reels, Qt::black);
  if (g.kind == GameRecord::spin) {
    // Symbol images are requested at device size so they stay sharp once the painter's zoom scale
    // enlarges them.
    const QSize cellpx(std::max(1, static_cast<int>(kCell * zoom_ + 0.5)), std::max(1, static_cast<int>(kCell * zoom_ + 0.5)));
    for (int r = 1; r <= kReels; ++r) {
      // A stop outside 1..kStops leaves its reel black instead of reading a cell that is not on
      // the strip.
      if (g.stops[r] < 1 || g.stops[r] > kStops) continue;
      for (int row = 0; row < kRows; ++row) {
        const QImage img = artimage(symbolart(cellat(r, g.stops[r], row)), cellpx);
        p.drawImage(QRectF(reels.left() + (r - 1) * kCell, reels.top() + row * kCell, kCell, kCell), img);
      }
    }
    for (int L = 1; L <= kLines; ++L) {
      // Lines with no geometry entry are skipped.
      if (!(g.paylines & (1u << L)) || L >= static_cast<int>(linegeometry.size())) continue;
      const LineGeometry& lg = linegeometry[static_cast<std::size_t>(L)];
      p.setPen(QPen(QColor::fromRgb(lg.colour), 1.6));
      for (const Seg& s : lg.segs) {
        QPointF a = reelpoint(s.x1, s.y1, reels), b = reelpoint(s.x2, s.y2, reels);
        // Only x is clamped to the small reels; a segment that starts or ends beyond the first or
        // last reel is cut off at the frame.
        a.setX(std::clamp(a.x(), reels.left(), reels.right()));
        b.setX(std::clamp(b.x(), reels.left(), reels.right()));
        p.drawLine(a, b);
      }
    }
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(kJackpotMark);
    QPainterPath star;
    const QPointF c = reels.center();
    for (int k = 0; k < 10; ++k) {
      // Ten points that alternate between an outer radius of 22 and an inner radius of 9, 36
      // degrees apart, starting straight up, form a five-pointed star.
      const double a = -M_PI / 2 + k * M_PI / 5, rad = k % 2 ? 9 : 22;
      const QPointF pt(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
      k == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
  }
  p.setPen(QPen(kCardEdge, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(reels);

  // Number and texts.
  p.save();
  p.scale(1 / zoom_, 1 / zoom_);
  const QStringList t = entrytexts(g);
  const double tx = reels.right() + 8, tw = box.right() - tx - 4;
  // Records with more than four lines get tighter spacing so the extra lines fit in the 74-pixel
  // entry.
  const double lineheight = t.size() > 4 ? 12.6 : 15.0;
  double ty = box.top() + 4;
  for (int k = 0; k < t.size(); ++k) {
    const bool first = k == 0, last = k == t.size() - 1;
    QColor c = kText;
    // Colour is chosen from each line's leading word, so rewording a line in entrytexts also
    // changes its colour.
    if (first) c = kDim;
    else if (t[k].startsWith("Win") || t[k].startsWith("Jackpot") || t[k].startsWith("Free")) c = kWin;
    else if (t[k].startsWith("Gamble")) c = g.gamblereturn > 0 ? kWin : kLoss;
    else if (last) c = g.creditafter >= g.creditbefore ? kTitle : kText;
    p.setFont(face(first ? 9.5 : 11, last, zoom_));
    p.setPen(c);
    p.drawText(QRectF(tx * zoom_, ty * zoom_, tw * zoom_, lineheight * zoom_), Qt::AlignLeft | Qt::AlignVCenter,
               t[k]);
    ty += lineheight;
  }
  p.setFont(face(10, true, zoom_));
  p.setPen(kDim);
  p.drawText(QRectF((box.right() - 40) * zoom_, (box.bottom() - 16) * zoom_, 34 * zoom_, 14 * zoom_),
             Qt::AlignRight | Qt::AlignVCenter, "#" + QString::number(index + 1));
  p.restore();
}

void HistoryWindow::paintchart(QPainter& p, QRectF area) const {
  p.setPen(QPen(kCardEdge, 1.2));
  p.setBrush(QColor(10, 16, 34, 200));
  p.drawRoundedRect(area, 6, 6);
  // The left inset of 64 leaves room for the money labels drawn at the top and bottom of the
  // scale.
  const QRectF plot = area.adjusted(64, 24, -10, -14);
  const auto& c = history_.chart;

  auto text = [&](QRectF r, const QString& t, const QColor& col, double px, bool bold, int align) {
    drawtext(p, zoom_, r, t, col, px, bold, align);
  };

  text(QRectF(area.left() + 8, area.top() + 3, 300, 16),
       "Credit, last " + QString::number(c.size()) + (c.size() == 1 ? " game" : " games"), kTitle,
       11.5, true, Qt::AlignLeft | Qt::AlignVCenter);
  // Legend.
  const double ly = area.top() + 11;
  // Three legend entries, each 97 pixels wide, start 290 pixels from the right edge.
  double lx = area.right() - 290;
  auto legend = [&](const QColor& col, const QString& t) {
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawEllipse(QPointF(lx, ly), 4, 4);
    text(QRectF(lx + 7, ly - 8, 100, 16), t, kDim, 10, false, Qt::AlignLeft | Qt::AlignVCenter);
    lx += 97;
  };
  legend(kInsertMark, "credit inserted");
  legend(kSeriesMark, "free spins");
  legend(kJackpotMark, "jackpot time");

  if (c.empty()) {
    text(plot, "No games played yet", kDim, 12, false, Qt::AlignCenter);
    return;
  }
  // In 64 bits: the range of two extreme credits does not fit 32.
  std::int64_t lo = c.front().credit, hi = c.front().credit;
  for (const ChartPoint& pt : c) {
    lo = std::min<std::int64_t>(lo, pt.credit);
    hi = std::max<std::int64_t>(hi, pt.credit);
  }
  // A margin of a tenth of the range (at least a dollar) above and below.
  const std::int64_t pad = std::max<std::int64_t>(100, (hi - lo) / 10);
  lo -= pad;
  hi += pad;
  const auto ypos = [&](std::int64_t v) {
    return plot.bottom() - static_cast<double>(v - lo) / static_cast<double>(hi - lo) * plot.height();
  };
  const auto xpos = [&](std::size_t i) {
    // A single point sits in the middle, because spreading it over size - 1 intervals would divide
    // by zero.
    return c.size() == 1 ? plot.center().x() : plot.left() + plot.width() * static_cast<double>(i) / static_cast<double>(c.size() - 1);
  };

  // Axes with the top, bottom and zero of the scale.
  p.setPen(QPen(kCardEdge, 1));
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  // The zero line is drawn only when the padded scale crosses zero.
  if (lo < 0 && hi > 0) p.drawLine(QPointF(plot.left(), ypos(0)), QPointF(plot.right(), ypos(0)));
  // The labels show the padded ends of the scale, not the highest and lowest credits themselves.
  text(QRectF(area.left() + 2, ypos(hi) - 8, 58, 16), money(hi), kDim, 9.5, false, Qt::AlignRight | Qt::AlignVCenter);
  text(QRectF(area.left() + 2, ypos(lo) - 8, 58, 16), money(lo), kDim, 9.5, false, Qt::AlignRight | Qt::AlignVCenter);

  // The session's high and low.
  const Range r = chartrange(history_);
  p.setPen(QPen(kWin, 1, Qt::DotLine));
  p.drawLine(QPointF(plot.left(), ypos(r.high)), QPointF(plot.right(), ypos(r.high)));
  p.setPen(QPen(kLoss, 1, Qt::DotLine));
  p.drawLine(QPointF(plot.left(), ypos(r.low)), QPointF(plot.right(), ypos(r.low)));
  text(QRectF(area.left() + 165, area.top() + 3, 290, 16),
       QString(r.session ? "This session" : "All shown") + ":  high " + money(r.high) + "   low " + money(r.low),
       kText, 10, true, Qt::AlignLeft | Qt::AlignVCenter);

  // The credit line.
  QPainterPath path;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const QPointF pt(xpos(i), ypos(c[i].credit));
    i == 0 ? path.moveTo(pt) : path.lineTo(pt);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kChartLine, 1.6));
  p.drawPath(path);
  // Past 120 points the dots shrink, and past 60 the plain dots are left out so the line stays
  // readable; the marks are drawn at any count.
  const double dot = c.size() > 120 ? 2.5 : 3.5;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const QPointF pt(xpos(i), ypos(c[i].credit));
    p.setPen(Qt::NoPen);
    if (c.size() <= 60) {
      p.setBrush(kChartLine);
      p.drawEllipse(pt, dot - 1, dot - 1);
    }
    if (c[i].marks & ChartPoint::inserted) {
      // On the axis, inside the plot.
      p.setBrush(kInsertMark);
      // Insert marks sit on the bottom axis instead of on the line, so they do not cover the
      // series and jackpot rings.
      p.drawEllipse(QPointF(pt.x(), plot.bottom() - dot - 1), dot, dot);
    }
    if (c[i].marks & ChartPoint::series) {
      p.setBrush(kSeriesMark);
      p.drawEllipse(pt, dot + 1, dot + 1);
    }
    // The jackpot ring is the largest and is drawn last, so it lies over any other mark on the
    // same point.
    if (c[i].marks & ChartPoint::jackpot) {
      p.setBrush(kJackpotMark);
      p.drawEllipse(pt, dot + 1.5, dot + 1.5);
    }
  }
}

}  // namespace zarn
