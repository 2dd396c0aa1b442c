#include "controls.h"

#include <QFontMetrics>

#include <QEvent>
#include <QFontDatabase>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

#include "art/art.h"
#include "reels.h"

namespace zarn {

QImage artimage(const QString& name, QSize size) {
  static QHash<QString, QImage> cache;
  if (name.isEmpty() || size.width() <= 0 || size.height() <= 0) return {};
  const QString key = name + '@' + QString::number(size.width()) + 'x' + QString::number(size.height());
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  QImage img = art::render(name, size);
  if (cache.size() > 600) cache.clear();
  cache.insert(key, img);
  return img;
}

QFont makefont(const FontSpec& f, double zoom) {
  static const QStringList families = QFontDatabase::families();
  QString family = f.family;
  // The window's fonts, and the free fonts that stand in for them.
  if (family == "Comic Sans MS") family = families.contains("Comic Neue") ? "Comic Neue" : "DejaVu Sans";
  else if (family == "Times New Roman") family = families.contains("Liberation Serif") ? "Liberation Serif" : "DejaVu Serif";
  else if (family == "Calligraphic") family = families.contains("Z003") ? "Z003" : "DejaVu Serif";
  QFont font(family);
  font.setPixelSize(std::max(1, static_cast<int>(f.points * 96.0 / 72.0 * zoom + 0.5)));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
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
  if (shown_ && !picture_.isEmpty()) {
    const QImage img = artimage(picture_, size());
    if (dim_ && !isEnabled()) {
      // Disabled: the button's own pixels darkened and greyed.
      QImage dimmed = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QPainter d(&dimmed);
      d.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      d.fillRect(dimmed.rect(), QColor(40, 40, 48, 150));
      d.end();
      p.drawImage(QPoint(0, 0), dimmed);
    } else {
      p.drawImage(QPoint(0, 0), img);
    }
  }
}

void PictureBox::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange && dim_) update();
  QWidget::changeEvent(e);
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
  if (onDown) onDown(e);
  if (!onDown && !onClick) e->ignore();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
  if (onUp) onUp(e);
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

void ReelWindow::setTop(int twips) {
  if (twips == top_) return;
  top_ = twips;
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
  p.fillRect(rect(), Qt::black);
  if (!picturevisible_) return;
  const int cell = px(kCellTwips, zoom_);
  const QImage strip = artimage(QString("reel%1").arg(reel_), QSize(cell, cell * kCells));
  p.drawImage(QPoint(px(left_, zoom_), px(top_, zoom_)), strip);
}

MeterLabel::MeterLabel(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void MeterLabel::setMeter(const QString& t) {
  if (text() == t) return;
  setText(t);
  fit();
}

void MeterLabel::setMeterFont(const QFont& font, int maxwidth) {
  base_ = font;
  maxwidth_ = maxwidth;
  fit();
}

void MeterLabel::fit() {
  QFont f = base_;
  if (maxwidth_ > 0 && f.pixelSize() > 0) {
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(text()) > maxwidth_) f.setPixelSize(f.pixelSize() - 1);
  }
  if (font() != f) setFont(f);
  adjustSize();
  // A smaller size keeps the height of the meter's own, centred on its line.
  if (f != base_) resize(width(), height() + QFontMetrics(base_).height() - QFontMetrics(f).height());
}

}  // namespace zarn
