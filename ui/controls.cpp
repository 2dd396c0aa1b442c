#include "controls.h"

#include <cmath>

#include <QFontMetrics>

#include <algorithm>
#include <future>
#include <thread>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontInfo>
#include <QHash>
#include <QSet>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include "art/art.h"
#include "reels.h"

namespace zarn {

namespace {
// Pictures as drawn, kept with the ratio already set: a copy handed out is
// never detached. Only the painting thread touches it.
QHash<QString, QImage>& artcache() {
  static QHash<QString, QImage> cache;
  return cache;
}

// An empty name, or a width or height that is not positive, is refused: artimage then returns a
// null image, and nothing is drawn or cached.
bool validrequest(const ArtRequest& r) { return !r.name.isEmpty() && r.size.width() > 0 && r.size.height() > 0; }

QSize devicesize(const ArtRequest& r) {
  // A ratio of zero or less counts as 1, and each axis is rounded: 120x120 at ratio 1.5 gives
  // 180x180 device pixels.
  const qreal ratio = r.ratio > 0 ? r.ratio : 1;
  return QSize(qRound(r.size.width() * ratio), qRound(r.size.height() * ratio));
}

QString artkey(const ArtRequest& r) {
  // The key holds the name, the device size and the ratio, so one picture at two ratios is cached
  // twice: "coin" at 120x120 and ratio 2 is keyed "coin@240x240/2".
  const QSize device = devicesize(r);
  return r.name + '@' + QString::number(device.width()) + 'x' + QString::number(device.height()) + '/' +
         QString::number(r.ratio > 0 ? r.ratio : 1);
}

QImage drawart(const ArtRequest& r) {
  // The picture is drawn at device size and then tagged with the ratio, so painting it at logical
  // size maps one image pixel to one device pixel.
  QImage img = art::render(r.name, devicesize(r));
  img.setDevicePixelRatio(r.ratio > 0 ? r.ratio : 1);
  return img;
}

void keepart(const QString& key, const QImage& img) {
  QHash<QString, QImage>& cache = artcache();
  // Past 600 entries the whole cache is dropped rather than trimmed, so it holds at most 601
  // pictures, and everything is redrawn on demand afterwards.
  if (cache.size() > 600) cache.clear();
  cache.insert(key, img);
}
}  // namespace

QImage artimage(const QString& name, QSize size, qreal ratio) {
  const ArtRequest r{name, size, ratio};
  if (!validrequest(r)) return {};
  const QString key = artkey(r);
  QHash<QString, QImage>& cache = artcache();
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  const QImage img = drawart(r);
  keepart(key, img);
  return img;
}

struct ArtAhead::Work {
  std::vector<std::future<std::vector<std::pair<QString, QImage>>>> parts;
};

ArtAhead::ArtAhead() : work_(std::make_unique<Work>()) {}
ArtAhead::~ArtAhead() {
  for (auto& f : work_->parts)
    if (f.valid()) f.wait();
}

void ArtAhead::start(std::vector<ArtRequest> wanted) {
  // Any earlier batch is finished first, so its pictures are in the cache before this batch is
  // checked against it.
  collect();
  // What the cache holds already, or is asked for twice, is drawn no more.
  std::vector<std::pair<QString, ArtRequest>> todo;
  QSet<QString> seen;
  for (ArtRequest& r : wanted) {
    if (!validrequest(r)) continue;
    const QString key = artkey(r);
    if (artcache().contains(key) || seen.contains(key)) continue;
    seen.insert(key);
    todo.push_back({key, std::move(r)});
  }
  if (todo.empty()) return;
  // The largest first, dealt out in turn: the threads finish together.
  std::sort(todo.begin(), todo.end(), [](const auto& a, const auto& b) {
    const QSize sa = devicesize(a.second), sb = devicesize(b.second);
    return qint64(sa.width()) * sa.height() > qint64(sb.width()) * sb.height();
  });
  const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  std::vector<std::vector<std::pair<QString, ArtRequest>>> shares(std::min(threads, todo.size()));
  // Round robin over the sorted list: five requests over two shares give the first, third and
  // fifth to one share, and the second and fourth to the other.
  for (std::size_t i = 0; i < todo.size(); ++i) shares[i % shares.size()].push_back(todo[i]);
  for (auto& share : shares)
    work_->parts.push_back(std::async(std::launch::async, [share = std::move(share)] {
      std::vector<std::pair<QString, QImage>> out;
      for (const auto& [key, r] : share) out.push_back({key, drawart(r)});
      return out;
    }));
}

void ArtAhead::collect() {
  // get() blocks on each worker in turn, and the images are stored here, on the calling thread;
  // null images are left out.
  for (auto& f : work_->parts)
    for (auto& [key, img] : f.get())
      if (!img.isNull()) keepart(key, img);
  work_->parts.clear();
}

void ArtAhead::prepare(std::vector<ArtRequest> wanted) {
  start(std::move(wanted));
  collect();
}

QImage artimage(const QString& name, QSize size) { return artimage(name, size, 1.0); }

void keeponlyart(const std::vector<ArtRequest>& wanted) {
  QSet<QString> keep;
  for (const ArtRequest& r : wanted)
    if (validrequest(r)) keep.insert(artkey(r));
  QHash<QString, QImage>& cache = artcache();
  for (auto it = cache.begin(); it != cache.end();) it = keep.contains(it.key()) ? std::next(it) : cache.erase(it);
}

namespace {
// The window's named faces and the free faces that stand in for them, best
// first; the last entry is the last resort when none of the others is there.
QStringList standins(const QString& family) {
  if (family == "Comic Sans MS") return {"Comic Neue", "DejaVu Sans"};
  if (family == "Times New Roman") return {"Liberation Serif", "DejaVu Serif"};
  if (family == "Calligraphic") return {"Z003", "URW Chancery L", "DejaVu Serif"};
  return {family};
}
}  // namespace

QString givenface(const QFont& font) {
  QString family = QFontInfo(font).family();
  // fontconfig names a face found in more than one foundry "Family [foundry]".
  const qsizetype bracket = family.indexOf(" [");
  // bracket > 0 keeps a name that begins with " [" whole; "DejaVu Sans [foundry]" becomes "DejaVu
  // Sans".
  if (bracket > 0) family.truncate(bracket);
  return family;
}

QString preferredface(const QString& family) { return standins(family).front(); }

QString standinface(const QString& family) {
  static QHash<QString, QString> chosen;
  auto it = chosen.find(family);
  if (it != chosen.end()) return *it;
  const QStringList faces = standins(family);
  QString face = faces.back();
  // A face counts as there only when Qt really gives it for the name asked.
  for (const QString& f : faces) {
    QFont probe(f);
    probe.setBold(true);
    // The probe is bold, and a candidate counts only if the resolved family matches it, ignoring
    // case.
    if (givenface(probe).compare(f, Qt::CaseInsensitive) == 0) {
      face = f;
      break;
    }
  }
  chosen.insert(family, face);
  return face;
}

QFont makefont(const FontSpec& f, double zoom) {
  QFont font(standinface(f.family));
  // Points become pixels at 96 per inch, then are zoomed and rounded, never below 1: 12 points at
  // zoom 1.5 gives 12 * 96 / 72 * 1.5 = 24 pixels.
  font.setPixelSize(std::max(1, static_cast<int>(f.points * 96.0 / 72.0 * zoom + 0.5)));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void zoomwidgets(QWidget* top, double zoom) {
  // There is nothing to do for a null window or for zoom 1; the negated test also rejects a zero,
  // negative or NaN zoom.
  if (!top || !(zoom > 0) || zoom == 1) return;
  // Everything is read first: a font set on a parent passes to its children.
  struct Was {
    QWidget* w;
    QFont font;
    QRect geometry;
    bool placed;  // placed by hand, not by a layout
  };
  std::vector<Was> was;
  const QList<QWidget*> kids = top->findChildren<QWidget*>();
  was.push_back({top, top->font(), top->geometry(), !top->layout()});
  for (QWidget* w : kids) {
    if (w->isWindow()) continue;
    const QWidget* parent = w->parentWidget();
    was.push_back({w, w->font(), w->geometry(), !(parent && parent->layout())});
  }
  auto scaled = [zoom](int v) { return static_cast<int>(v * zoom + 0.5); };
  for (const Was& x : was) {
    QFont f = x.font;
    // Pixel-sized fonts are scaled and rounded, staying at least 1; point-sized fonts are scaled
    // by the same factor without rounding.
    if (f.pixelSize() > 0) f.setPixelSize(std::max(1, scaled(f.pixelSize())));
    else f.setPointSizeF(f.pointSizeF() * zoom);
    x.w->setFont(f);
    if (!x.placed) continue;
    const QRect g(scaled(x.geometry.x()), scaled(x.geometry.y()), scaled(x.geometry.width()),
                  scaled(x.geometry.height()));
    if (x.w == top) {
      // A window fixed in size stays fixed, at the scaled size; otherwise it is only resized.
      if (top->minimumSize() == top->maximumSize()) top->setFixedSize(g.size());
      else top->resize(g.size());
    } else {
      x.w->setGeometry(g);
    }
  }
}

PictureBox::PictureBox(QWidget* parent, const QString& picture) : QWidget(parent), picture_(picture) {
  setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const QString& name) {
  if (name == picture_) return;
  picture_ = name;
  update();
}

void PictureBox::setPictureShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (fill_.isValid()) p.fillRect(rect(), fill_);
  // The fill, when valid, is painted first, then the picture at the widget's logical size and
  // device ratio, and the focus ring last, on top.
  if (shown_ && !picture_.isEmpty()) {
    const QImage img = artimage(picture_, size(), devicePixelRatioF());
    if (dim_ && !isEnabled()) {
      // Disabled: the button's own pixels darkened and greyed.
      QImage dimmed = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QPainter d(&dimmed);
      // SourceAtop tints only where the picture has pixels, so transparent corners stay
      // transparent.
      d.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      d.fillRect(dimmed.rect(), QColor(40, 40, 48, 150));
      d.end();
      p.drawImage(QPoint(0, 0), dimmed);
    } else {
      p.drawImage(QPoint(0, 0), img);
    }
  }
  if (hasFocus()) drawfocusring(p, rect());
}

// The focus ring: a gold band along the button's edge with a black one inside
// it, rounded like the bar's buttons. The art's own outlines are dark and its
// frames light: over either, one of the two bands stands out at 3:1 or more.
void drawfocusring(QPainter& p, const QRect& box) {
  // The unit grows with the shorter side. An 80x40 box has unit 1 and bands 3 wide; the outer rect
  // is inset 1.5 and the inner one 4.5, so the two bands meet edge to edge.
  const qreal unit = std::max<qreal>(1.0, std::min(box.width(), box.height()) / 40.0);
  const qreal band = 3 * unit, round = 5 * unit;
  const QRectF outer = QRectF(box).adjusted(band / 2, band / 2, -band / 2, -band / 2);
  const QRectF inner = outer.adjusted(band, band, -band, -band);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(kFocusGold), band));
  p.drawRoundedRect(outer, round, round);
  p.setPen(QPen(Qt::black, band));
  p.drawRoundedRect(inner, round - band, round - band);
  p.restore();
}

void PictureBox::setButton(bool on) { setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus); }

void PictureBox::press() {
  if (!isEnabled() || !isVisible()) return;
  if (onPress) {
    // When onPress is set, it replaces the down, up and click sequence entirely.
    onPress();
    return;
  }
  // Without a mouse event, the down and up handlers get nullptr and must accept it.
  if (onDown) onDown(nullptr);
  if (onUp) onUp(nullptr);
  if (onClick) onClick();
}

void PictureBox::focusInEvent(QFocusEvent* e) {
  update();
  QWidget::focusInEvent(e);
}

void PictureBox::focusOutEvent(QFocusEvent* e) {
  update();
  QWidget::focusOutEvent(e);
}

void PictureBox::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange && dim_) update();
  QWidget::changeEvent(e);
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  if (onDown) onDown(e);
  // With no press or click handler, the event is ignored so that it goes on to the parent widget.
  if (!onDown && !onClick) e->ignore();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  if (onUp) onUp(e);
  // A click counts only when the button is released inside the widget; onUp runs wherever the
  // release happens.
  if (onClick && rect().contains(e->position().toPoint())) onClick();
  if (!onUp && !onClick) e->ignore();
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
  if (onMove) onMove(e);
  else e->ignore();
}

ReelWindow::ReelWindow(QWidget* parent, int reel, int pictureLeftTwips)
    : PictureBox(parent), reel_(reel), left_(pictureLeftTwips) {
  setFill(Qt::black);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReelWindow::setTop(int twips, int smearTwips) {
  if (twips == top_ && smearTwips == smear_) return;
  top_ = twips;
  smear_ = std::max(0, smearTwips);
  update();
}

void ReelWindow::setZoom(double z) {
  zoom_ = z;
  update();
}

void ReelWindow::setPictureVisible(bool v) {
  picturevisible_ = v;
  update();
}

void ReelWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (smear_ > 0 && picturevisible_) paintsmeared(p);
  else paintcells(p);
}

void ReelWindow::paintcells(QPainter& p) const {
  p.fillRect(rect(), Qt::black);
  if (!picturevisible_) return;
  // The strip's cells that lie in the window, each its symbol's picture: the
  // twelve symbols at the cell size are all a reel needs, where a whole strip
  // at full screen would be drawn and kept 29 cells high.
  const int cell = px(kCellTwips, zoom_);
  const int left = px(left_, zoom_), top = px(top_, zoom_);
  for (int k = 0; k < kCells; ++k) {
    const int y = top + k * cell;
    // Cells wholly outside the window are skipped. With cell 50 and top -120, cell 0 spans -120 to
    // -70 and is skipped, while cell 2 starts at -20 and is drawn.
    if (y + cell <= 0 || y >= height()) continue;
    p.drawImage(QPoint(left, y), artimage(symbolart(strips[reel_][k]), QSize(cell, cell), devicePixelRatioF()));
  }
}

// Row i of the result is the per-channel mean of length strip rows centred on row first + i. The
// strip is the cells stacked in order, and anything outside it reads as black. length must be at
// least 1, and the means are truncated.
QImage smearstrip(const std::vector<QImage>& cells, int first, int count, int length) {
  const int width = cells.front().width(), rows = cells.front().height();
  const int height = static_cast<int>(cells.size()) * rows;
  QImage out(width, count, QImage::Format_RGB32);
  std::vector<QRgb> black(static_cast<std::size_t>(width), qRgb(0, 0, 0));
  auto row = [&](int y) -> const QRgb* {
    if (y < 0 || y >= height) return black.data();
    return reinterpret_cast<const QRgb*>(cells[static_cast<std::size_t>(y / rows)].constScanLine(y % rows));
  };
  // A box of `length` rows slides down the strip; its sums per column and
  // channel give each row its mean.
  std::vector<std::int64_t> sum(static_cast<std::size_t>(width) * 3, 0);
  auto add = [&](int y, int sign) {
    const QRgb* r = row(y);
    for (int x = 0; x < width; ++x) {
      sum[3 * x] += sign * qRed(r[x]);
      sum[3 * x + 1] += sign * qGreen(r[x]);
      sum[3 * x + 2] += sign * qBlue(r[x]);
    }
  };
  const int half = length / 2;
  int from = first - half, to = from;  // the box covers [from, to)
  // With length 5, row i averages strip rows first + i - 2 through first + i + 2. After the first
  // fill, each step adds one row at the bottom and removes one at the top.
  for (int i = 0; i < count; ++i) {
    const int start = first + i - half;
    while (to < start + length) add(to++, 1);
    while (from < start) add(from++, -1);
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(i));
    for (int x = 0; x < width; ++x)
      o[x] = qRgb(static_cast<int>(sum[3 * x] / length), static_cast<int>(sum[3 * x + 1] / length),
                  static_cast<int>(sum[3 * x + 2] / length));
  }
  return out;
}

void ReelWindow::paintsmeared(QPainter& p) const {
  p.fillRect(rect(), Qt::black);
  const qreal ratio = devicePixelRatioF();
  const int cell = px(kCellTwips, zoom_);
  // The cell in device pixels, at least 1; a change of zoom or screen ratio changes it and
  // rebuilds the squeezed cells.
  const int devcell = std::max(1, static_cast<int>(std::lround(cell * ratio)));
  Smeared& s = smeared_;
  // The cells, each its symbol on black, squeezed to kSmearRows rows: a
  // smear keeps no detail along the strip, only across it.
  if (s.cells.empty() || s.cell != devcell) {
    s = Smeared{};
    s.cell = devcell;
    const int rows = std::min(devcell, kSmearRows);
    for (int k = 0; k < kCells; ++k) {
      QImage c(devcell, devcell, QImage::Format_RGB32);
      c.fill(Qt::black);
      // Unlike the still cells, the picture is asked for at device size with ratio 1, so it is
      // drawn pixel for pixel into the device-sized cell.
      QPainter(&c).drawImage(0, 0, artimage(symbolart(strips[reel_][k]), QSize(devcell, devcell)));
      s.cells.push_back(c.scaled(devcell, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
  }
  // Strip rows a device pixel, and the rows the window shows (with one to
  // spare at each end for the smooth scale).
  const double k = double(s.cells.front().height()) / devcell;
  // k converts device pixels into squeezed rows: cells squeezed to a quarter of their height give
  // k 0.25. top is the squeezed row at the window's top edge, and first starts one row above it.
  const double top = -px(top_, zoom_) * ratio * k;
  const int first = static_cast<int>(std::floor(top)) - 1;
  // A window 200 device pixels high at k 0.25 takes 50 + 3 = 53 rows.
  const int count = static_cast<int>(std::ceil(height() * ratio * k)) + 3;
  const int length = std::max(1, static_cast<int>(std::lround(px(smear_, zoom_) * ratio * k)));
  // The column is rebuilt only when its range or smear length changes, so a frame at the same
  // offset reuses it.
  if (s.image.isNull() || s.first != first || s.count != count || s.length != length) {
    s.image = smearstrip(s.cells, first, count, length);
    s.first = first;
    s.count = count;
    s.length = length;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The source starts top - first rows in, which keeps the fractional offset, and its squeezed
  // rows are stretched back over the window's height with smooth filtering.
  p.drawImage(QRectF(px(left_, zoom_), 0, cell, height()), s.image, QRectF(0, top - first, s.image.width(), height() * ratio * k));
}

DropShadow::DropShadow(QWidget* parent, QWidget* panel, std::function<double()> zoom, int spreadTwips,
                       int offsetTwips)
    : QWidget(parent), panel_(panel), zoom_(std::move(zoom)), spread_(spreadTwips), offset_(offsetTwips) {
  skipreader(this);  // a shadow says nothing
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  panel_->installEventFilter(this);
  follow();
}

bool DropShadow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == panel_) {
    switch (e->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::ZOrderChange: follow(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void DropShadow::follow() {
  const int s = px(spread_, zoom_()), o = px(offset_, zoom_());
  // The shadow covers the panel grown by the spread on each side and shifted by the offset: with
  // spread 10 and offset 4, a 200x50 panel at (100,100) gets a 220x70 shadow at (94,94).
  setGeometry(panel_->geometry().adjusted(-s + o, -s + o, s + o, s + o));
  // The shadow is shown whenever the panel would be shown within the same parent, and is kept
  // directly under it in stacking order.
  setVisible(panel_->isVisibleTo(parentWidget()));
  if (isVisible()) stackUnder(panel_);
}

void DropShadow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Bands of falling darkness from the panel's edge outwards, each band its
  // own shade (no overlaps), the darkness falling off with the square of the
  // distance.
  const double z = zoom_();
  const int s = px(spread_, z);
  // core is the panel's own rectangle shifted by the offset, and it is filled at the darkest
  // alpha.
  const QRectF core = QRectF(rect()).adjusted(s, s, -s, -s);
  auto box = [&](double grow) {
    QPainterPath path;
    path.addRoundedRect(core.adjusted(-grow, -grow, grow, grow), 2 * z + grow, 2 * z + grow);
    return path;
  };
  constexpr int kBands = 12;
  constexpr double kDarkest = 150;
  p.setBrush(QColor(0, 0, 0, static_cast<int>(kDarkest)));
  p.drawPath(box(0));
  for (int i = 0; i < kBands; ++i) {
    // Each band's shade uses its midpoint: the innermost band gets alpha 137 (t 0.958) and the
    // outermost 0 (t 0.042). Each ring is the next box minus the previous one.
    const double t = 1.0 - (i + 0.5) / kBands;
    p.setBrush(QColor(0, 0, 0, static_cast<int>(kDarkest * t * t)));
    p.drawPath(box(s * (i + 1.0) / kBands).subtracted(box(s * static_cast<double>(i) / kBands)));
  }
}

PanelLabel::PanelLabel(QWidget* parent, const QString& picture) : QLabel(parent), picture_(picture) {}

void PanelLabel::paintEvent(QPaintEvent* e) {
  {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), artimage(picture_, size(), devicePixelRatioF()));
  }
  QLabel::paintEvent(e);
}

MeterLabel::MeterLabel(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void MeterLabel::setMeter(const QString& t) {
  if (text() == t) return;
  setText(t);
  fit();
  name();
}

void MeterLabel::setCaption(const QString& caption) {
  caption_ = caption;
  name();
}

void MeterLabel::name() {
  if (caption_.isEmpty()) return;
  // Money is read with its cents: "$ 12.5" as "$12.50", "$ 50" as "$50.00".
  const QString shown = spokenmoneyin(text().simplified());
  setAccessibleName(shown.isEmpty() ? caption_ : caption_ + ", " + shown);
}

void MeterLabel::setMeterFont(const QFont& font, int maxwidth) {
  base_ = font;
  maxwidth_ = maxwidth;
  fit();
}

namespace {
// The outline's width and the added weight of an outlined figure, in pixels
// of its font's size.
double outlinewidth(const QFont& f) { return std::max(1.5, f.pixelSize() / 13.0); }
double addedweight(const QFont& f) { return std::max(0.5, f.pixelSize() / 28.0); }
}  // namespace

void MeterLabel::setOutline(const QColor& outline) {
  outline_ = outline;
  fit();
  update();
}

void MeterLabel::paintEvent(QPaintEvent* e) {
  if (!outline_.isValid()) {
    QLabel::paintEvent(e);
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFont f = font();
  const QFontMetricsF fm(f);
  const QRectF r = contentsRect();
  double x = r.left();
  if (alignment() & Qt::AlignHCenter) x = r.center().x() - fm.horizontalAdvance(text()) / 2;
  else if (alignment() & Qt::AlignRight) x = r.right() - fm.horizontalAdvance(text());
  const double baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
  QPainterPath path;
  path.addText(x, baseline, f, text());
  // Three layers are drawn over one glyph path: a translucent shadow offset by 0.8 outline widths,
  // then an outline stroke reaching o + b outside each glyph, then the text colour stroked b wide
  // and filled, on top.
  const double o = outlinewidth(f), b = addedweight(f);
  const QColor fill = palette().color(foregroundRole());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 100));
  p.drawPath(path.translated(o * 0.8, o * 0.8));
  p.setPen(QPen(outline_, 2 * (o + b), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setPen(QPen(fill, 2 * b, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

void MeterLabel::fit() {
  QFont f = base_;
  if (maxwidth_ > 0 && f.pixelSize() > 0) {
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(text()) > maxwidth_) f.setPixelSize(f.pixelSize() - 1);
  }
  if (font() != f) setFont(f);
  if (outline_.isValid()) {
    // Room for the outline and the slant of the face on every side.
    const int m = static_cast<int>(std::ceil(outlinewidth(f) + addedweight(f) + 1));
    setContentsMargins(m, 0, m + f.pixelSize() / 6, 0);
  }
  adjustSize();
  // A smaller size keeps the height of the meter's own, centred on its line.
  if (f != base_) resize(width(), height() + QFontMetrics(base_).height() - QFontMetrics(f).height());
}


// ---- Reading rows ----

QString spokenmoney(std::int64_t coins) {
  // Coins are cents: 1205 reads "$12.05", -1205 "-$12.05", and 5 "$0.05".
  const std::int64_t a = coins < 0 ? -coins : coins;
  return QString("%1$%2.%3").arg(coins < 0 ? "-" : "").arg(a / 100).arg(a % 100, 2, 10, QChar('0'));
}

QString spokenmoneyin(const QString& text) {
  // "$ 12.5" captures "5" as cents, padded to "50"; an amount with no cents gets "00". Text
  // between matches is copied through unchanged.
  static const QRegularExpression amount(R"(\$ ?(-?)(\d+)(?:\.(\d{1,2}))?(?!\d))");
  QString out;
  qsizetype from = 0;
  for (auto it = amount.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString cents = (m.captured(3) + "00").left(2);
    out += text.mid(from, m.capturedStart() - from) + "$" + m.captured(1) + m.captured(2) + "." + cents;
    from = m.capturedEnd();
  }
  return out + text.mid(from);
}

namespace {

class ReadingRowAccess : public QAccessibleWidget {
 public:
  explicit ReadingRowAccess(ReadingRow* r)
      : QAccessibleWidget(r, dynamic_cast<ReadingList*>(r->parentWidget()) ? QAccessible::ListItem
                                                                              : QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<ReadingRow*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

constexpr const char* kReaderSkips = "zarn.readerskips";

// A widget marked for the reader to skip: never valid to it.
class Skipped : public QAccessibleWidget {
 public:
  explicit Skipped(QWidget* w) : QAccessibleWidget(w) {}
  bool isValid() const override { return false; }
};

QAccessibleInterface* readingfactory(const QString&, QObject* o) {
  // The skip mark is checked first, so a marked row or list is skipped too.
  if (o->isWidgetType() && o->property(kReaderSkips).toBool()) return new Skipped(static_cast<QWidget*>(o));
  if (auto* r = dynamic_cast<ReadingRow*>(o)) return new ReadingRowAccess(r);
  if (auto* l = dynamic_cast<ReadingList*>(o)) return new QAccessibleWidget(l, QAccessible::List);
  return nullptr;
}

// Before the first row is asked for: an interface made meanwhile is kept.
void installreadingfactory() {
  // The static's initializer runs once, so the factory is installed a single time however many
  // widgets call this.
  static const bool installed = [] {
    QAccessible::installFactory(readingfactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

void skipreader(QWidget* w) {
  installreadingfactory();
  w->setProperty(kReaderSkips, true);
}

ReadingRow::ReadingRow(QWidget* parent, const QString& text) : QWidget(parent), text_(text) {
  installreadingfactory();
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReadingRow::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // A name-change event tells the reader to read the row's new text.
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
}

void ReadingRow::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter p(this);
  drawfocusring(p, rect());
}

void ReadingRow::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  update();
}

void ReadingRow::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

ReadingList::ReadingList(QWidget* parent, const QString& name) : QWidget(parent) {
  installreadingfactory();
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(name);
}

}  // namespace zarn
