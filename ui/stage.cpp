/*
 * Moves jackpotframe to kLeft and the given top, sets its picture only when it differs, masks any
 * part above the top, and hides it again.
 */
#include "stage.h"

#include <QRegion>

namespace zarn {

void Stage::show(const QString& picture, int top) {
  PictureBox* f = c_.jackpotframe;
  c_.movetwips(f, kLeft, top);
  if (f->picture() != picture) f->setPicture(picture);
  // With top at -300 twips the mask starts px(300, zoom) pixels down, so the frame's upper rows
  // stay undrawn.
  if (top < 0) f->setMask(QRegion(0, px(-top, c_.zoom), f->width(), f->height()));
  else f->clearMask();
  f->show();
}

void Stage::hide() {
  c_.jackpotframe->hide();
  // The mask is dropped so the next show at a non-negative top starts unclipped.
  c_.jackpotframe->clearMask();
}

}  // namespace zarn
