// Reduced motion: the player's preference (stored with the player, off by
// default), on by itself when the desktop asks for still pictures. Then the
// reels stop at once after a short fixed spin, roll-ups show their end value,
// and the scatter, wild and star animations, and the blinking banners, stand
// still. Sounds and money are the same either way.
//
// The frame pacer asks it: reduced motion makes every duration of motion zero.
#pragma once

#include <QRect>
#include <functional>

#include "playerstore.h"

class QCheckBox;
class QWidget;

namespace zarn {

// The preference in the options window: a check box in its place, in the
// window's own face; changed(on) follows the player's clicks.
QCheckBox* motionoption(QWidget* parent, const QRect& place, std::function<void(bool)> changed);

class Motion {
 public:
  explicit Motion(const PlayerText& player);
  // Motion is reduced: by the player's preference or the desktop's.
  bool reduced() const { return player_.reducedmotion || desktop_; }
  // The desktop asks for reduced motion (as far as Qt tells).
  bool desktopasks() const { return desktop_; }
  void setdesktopasks(bool on) { desktop_ = on; }
  // What Qt tells of the desktop: Qt 6.4 has no reduced-motion setting; a
  // Plasma desktop set to no animations turns Qt's general UI effects off.
  static bool desktopwantsstill();

 private:
  const PlayerText& player_;
  bool desktop_ = false;
};

}  // namespace zarn
