/*
 * Builds every picture into one registry on first use and answers lookups, rendering and export
 * from it. The five add functions fill the catalogue in a fixed order, which names() follows; the
 * index then maps names to positions, so a repeated name points at its last entry. A picture's
 * compose function, if set, makes the image; otherwise its draw function paints on a transparent
 * image scaled from the design size.
 */
#include "art.h"

#include <QDir>
#include <QHash>
#include <QPainter>

#include "pictures.h"

namespace zarn::art {

namespace detail {

namespace {

struct Registry {
  Catalogue pictures;
  QHash<QString, std::size_t> index;
  Registry() {
    addSymbols(pictures);
    addMachine(pictures);
    addBoard(pictures);
    addBonus(pictures);
    addAbout(pictures);
    for (std::size_t i = 0; i < pictures.size(); ++i) index.insert(pictures[i].name, i);
  }
};

const Registry& registry() {
  static const Registry r;
  return r;
}

const Picture* find(const QString& name) {
  const Registry& r = registry();
  auto it = r.index.constFind(name);
  return it == r.index.constEnd() ? nullptr : &r.pictures[*it];
}

}  // namespace

QImage renderPicture(const QString& name, QSize size) {
  const Picture* pic = find(name);
  if (!pic || size.isEmpty()) return {};
  if (pic->compose) return pic->compose(size);
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  // Each axis is scaled separately, so a different aspect ratio stretches the picture; for
  // example, 371x127 rendered at 742x127 doubles only x.
  p.scale(static_cast<double>(size.width()) / pic->size.width(),
          static_cast<double>(size.height()) / pic->size.height());
  pic->draw(p);
  p.end();
  return img;
}

}  // namespace detail

QStringList names() {
  QStringList out;
  for (const detail::Picture& pic : detail::registry().pictures) out << pic.name;
  return out;
}

QSize designSize(const QString& name) {
  const detail::Picture* pic = detail::find(name);
  return pic ? pic->size : QSize();
}

QImage render(const QString& name, QSize size) { return detail::renderPicture(name, size); }

QImage render(const QString& name, double scale) {
  const QSize s = designSize(name);
  if (!s.isValid() || scale <= 0) return {};
  // Each side is rounded and kept at least 1 pixel, so a tiny scale yields 1x1 rather than an
  // empty size, which renderPicture refuses.
  return render(name, QSize(std::max(1, qRound(s.width() * scale)), std::max(1, qRound(s.height() * scale))));
}

int writeAll(const QString& dir, double scale) {
  if (!QDir().mkpath(dir)) return 0;
  QDir d(dir);
  int written = 0;
  for (const QString& n : names()) {
    const QImage img = render(n, scale);
    // Null renders and failed saves are skipped; only files that were saved are counted.
    if (!img.isNull() && img.save(d.filePath(n + ".png"), "PNG")) ++written;
  }
  return written;
}

}  // namespace zarn::art
