// Reduced motion: the preference, the desktop's wish, and the reels' stop.
#include "motion.h"

#include <QApplication>
#include <QCheckBox>
#include <QByteArray>

#include "speeds.h"

namespace zarn {

QCheckBox* motionoption(QWidget* parent, const QRect& place, std::function<void(bool)> changed) {
  auto* box = new QCheckBox("Reduce motion", parent);
  box->setGeometry(place);
  box->setToolTip("Still pictures, and reels that stop at once; sounds and wins stay the same");
  QObject::connect(box, &QCheckBox::toggled, box, [changed = std::move(changed)](bool on) { changed(on); });
  return box;
}

Motion::Motion(Shared& m) : m_(m), desktop_(desktopwantsstill()) {}

bool Motion::desktopwantsstill() {
  // Without a desktop theme Qt reports the effects off as well: only the
  // desktop that sets them is believed.
  const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
  if (!desktop.contains("KDE") || !qApp) return false;
  return !QApplication::isEffectEnabled(Qt::UI_General);
}

void Motion::stopreels(const ReelAnimation& a) {
  m_.sv.clock.wait(speeds::kStillSpinMs);
  std::array<std::int32_t, kReels + 1> top{};
  std::uint8_t set = 0;
  std::vector<int> stops;
  for (const ReelFrame& f : a.frames) {
    if (f.stopped) stops.push_back(f.stopped);
    for (int r = 1; r <= kReels; ++r)
      if (f.set & (1u << r)) top[r] = f.top[r];
    set |= f.set;
  }
  for (int r = 1; r <= kReels; ++r)
    if (set & (1u << r)) m_.c.Picture[r]->setTop(top[r]);
  for (int reel : stops)
    for (int id : reelstopsounds(m_.st, reel)) m_.effect(id);
  for (int r = 1; r <= kReels; ++r) m_.c.Picture[r]->repaint();
}

}  // namespace zarn
