// The menu's pay table and about window.
#include "about.h"
#include "zarn.h"

namespace zarn {

void Zarn::openpaytable() {
  // While a gamble is open its panel stays on top of everything: no entry of
  // the menu but Exit opens.
  if (st_.freespinmode == -1 || pandouble->isVisible()) return;
  effect(128);
  tmrlineflash->stop();
  pannomoney->hide();
  panfreespin->hide();
  for (int i = 1; i <= 25; ++i) {
    lin[i]->setEnabled(false);
    lin[i]->show();
    lin[i]->setPictureShown(true);
  }
  // Line 1's right-hand marker too: the win-line blink may have hidden its picture.
  lin[26]->show();
  lin[26]->setPictureShown(true);
  showreels(false);
  movetwips(jackpotframe, 1000, 675);
  jackpotframe->setPicture("paytable");
  jackpotframe->show();
  btnunloadpays->show();
  btnunloadpays->raise();
  menupic->hide();
  Btnreturn2game->hide();
}

void Zarn::closepaytable() {
  tmrlineflash->start();
  effect(128);
  pannomoney->hide();
  jackpotframe->hide();
  panfreespin->show();
  for (int r = 1; r <= 5; ++r) Picture[r]->setPictureVisible(true);
  showreels(true);
  menupic->show();
  menupic->raise();
  btnunloadpays->hide();
  Btnreturn2game->hide();
}

void Zarn::openabout() {
  if (st_.freespinmode == -1 || pandouble->isVisible()) return;
  effect(128);
  setEnabled(false);
  auto* box = new AboutZarn(this, zoom_);
  QObject::connect(box, &QObject::destroyed, this, [this] { setEnabled(true); });
  box->lblTitle->show();
  box->show();
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    box->move(geometry().center() - QPoint(box->width() / 2, box->height() / 2));
  menupic->hide();
}

void Zarn::openoptions() {
  if (st_.freespinmode == -1 || st_.autoplay == 10 || pandouble->isVisible()) return;
  effect(130);
  doublebutton->setEnabled(false);
  setEnabled(false);
  auto* options = new ZarnOptions(this, *this, sv_.settings, sv_.messages);
  options->setEnabled(true);
  options->opening();
}

}  // namespace zarn
