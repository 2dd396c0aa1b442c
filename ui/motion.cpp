// Reduced motion: the preference and the desktop's wish.
#include "motion.h"

#include <QApplication>
#include <QCheckBox>
#include <QByteArray>


namespace zarn {

QCheckBox* motionoption(QWidget* parent, const QRect& place, std::function<void(bool)> changed) {
  auto* box = new QCheckBox("Reduce motion", parent);
  box->setGeometry(place);
  box->setToolTip("Still pictures, and reels that stop at once; sounds and wins stay the same");
  QObject::connect(box, &QCheckBox::toggled, box, [changed = std::move(changed)](bool on) { changed(on); });
  return box;
}

Motion::Motion(const PlayerText& player) : player_(player), desktop_(desktopwantsstill()) {}

bool Motion::desktopwantsstill() {
  // Without a desktop theme Qt reports the effects off as well: only the
  // desktop that sets them is believed.
  const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
  if (!desktop.contains("KDE") || !qApp) return false;
  return !QApplication::isEffectEnabled(Qt::UI_General);
}

}  // namespace zarn
