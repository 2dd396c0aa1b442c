// The menu's pay table and about window.
#include "about.h"
#include "historywindow.h"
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

QWidget* Zarn::openhistory() {
  // Like OPTIONS: only while nothing runs.
  if (spinning_ || st_.freespinmode == -1 || st_.autoplay == 10 || pandouble->isVisible() || !isEnabled() ||
      !btnoptions->isEnabled())
    return nullptr;
  auto* w = new HistoryWindow(this, player.history, QString::fromStdString(player.currentplayer), zoom_);
  w->show();
  return w;
}

void Zarn::openhistory(QWidget* over) {
  auto* w = new HistoryWindow(over, player.history, QString::fromStdString(player.currentplayer), zoom_);
  w->show();
}

void Zarn::openoptions() {
  if (st_.freespinmode == -1 || st_.autoplay == 10 || pandouble->isVisible()) return;
  effect(130);
  doublebutton->setEnabled(false);
  setEnabled(false);
  optionsopen_ = true;
  auto* options = new ZarnOptions(this, *this, sv_.settings, sv_.messages);
  options->setEnabled(true);
  // At 930, 1305 twips from the machine's corner (scaled with it in full
  // screen), frame included.
  const QPoint corner = fullscreen_ ? mapToGlobal(origin_) : frameGeometry().topLeft();
  options->move(corner + QPoint(px(930, zoom_), px(1305, zoom_)));
  options->opening();
}

void Zarn::optionsclosed(bool stored) {
  optionsopen_ = false;
  if (stored) saved_ = recordsnapshot().values;
}

}  // namespace zarn
