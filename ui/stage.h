// The panel over the reels (jackpotframe): the pay table, the palms of the
// award's flight, the bonus wheel, and jackpot time's board, which slides in
// from the top.
// Its one writer: every feature shows and hides it through here.
#pragma once

#include <QString>

#include "machinecontrols.h"

namespace zarn {

class Stage {
 public:
  // Where the panel rests, in twips of the machine.
  static constexpr int kLeft = 1000;
  static constexpr int kTop = 675;

  explicit Stage(Controls& c) : c_(c) {}
  // Shows PICTURE with the panel's top at TOP. A panel partly above the
  // machine's top edge (sliding in) shows only its part on the machine, so
  // on a letterboxed screen nothing is drawn in the black bar above it.
  void show(const QString& picture, int top = kTop);
  void hide();

 private:
  Controls& c_;
};

}  // namespace zarn
