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
  // Made at the machine's zoom already.
  fitdialog(box, false);
  menupic->hide();
}

QWidget* Zarn::openhistory() {
  // Like OPTIONS: only while nothing runs.
  if (spinning_ || st_.freespinmode == -1 || st_.autoplay == 10 || pandouble->isVisible() || !isEnabled() ||
      !btnoptions->isEnabled())
    return nullptr;
  auto* w = new HistoryWindow(this, player.history, QString::fromStdString(player.currentplayer), zoom_);
  w->show();
  fitdialog(w, false);
  return w;
}

void Zarn::openhistory(QWidget* over) {
  auto* w = new HistoryWindow(over, player.history, QString::fromStdString(player.currentplayer), zoom_);
  w->show();
  fitdialog(w, false);
}

void Zarn::fitdialog(QWidget* dialog, bool scale) {
  if (!dialog) return;
  if (scale && fullscreen_) zoomwidgets(dialog, zoom_);
  if (!(windowState() & Qt::WindowMinimized)) {
    dialog->adjustSize();
    const QPoint centre = mapToGlobal(machinerect().center());
    dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
  }
  givefocus(dialog);
}

void Zarn::givefocus(QWidget* dialog) {
  // Without a window manager nothing else hands out the focus.
  dialog->raise();
  dialog->activateWindow();
}

void Zarn::openoptions() {
  if (st_.freespinmode == -1 || st_.autoplay == 10 || pandouble->isVisible()) return;
  effect(130);
  doublebutton->setEnabled(false);
  setEnabled(false);
  optionsopen_ = true;
  auto* options = new ZarnOptions(this, *this, sv_.settings, sv_.messages);
  options->setEnabled(true);
  // In the window at 930, 1305 twips from its corner, frame included; in
  // full screen scaled with the machine and centred over it.
  if (!fullscreen_) options->move(frameGeometry().topLeft() + QPoint(px(930, zoom_), px(1305, zoom_)));
  options->opening();
  if (fullscreen_) fitdialog(options);
  else givefocus(options);
}

void Zarn::optionsclosed(bool stored) {
  optionsopen_ = false;
  if (stored) saved_ = recordsnapshot().values;
}

}  // namespace zarn
