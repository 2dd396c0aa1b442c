// The menu and its pages: the pay table, the paylines view with the marker
// hover, the about window, the options window and the History window.
#include "menupages.h"

#include "about.h"
#include "gamblepanel.h"
#include "historywindow.h"
#include "recording.h"
#include "spincycle.h"
#include "winpresentation.h"
#include "zarn.h"
#include "zarnoptions.h"

namespace zarn {

void MenuPages::openpaytable() {
  // While a gamble is open its panel stays on top of everything: no entry of
  // the menu but Exit opens.
  if (m_.st.freespinmode == -1 || m_.parts.gamble->open()) return;
  m_.effect(128);
  m_.parts.present->lineflash(false);
  c_.pannomoney->hide();
  c_.panfreespin->hide();
  for (int i = 1; i <= 25; ++i) {
    c_.lin[i]->setEnabled(false);
    c_.lin[i]->show();
    c_.lin[i]->setPictureShown(true);
  }
  // Line 1's right-hand marker too: the win-line blink may have hidden its picture.
  c_.lin[26]->show();
  c_.lin[26]->setPictureShown(true);
  c_.showreels(false);
  m_.stage.show("paytable");
  c_.btnunloadpays->show();
  c_.btnunloadpays->raise();
  c_.menupic->hide();
  c_.Btnreturn2game->hide();
}

void MenuPages::closepaytable() {
  m_.parts.present->lineflash(true);
  m_.effect(128);
  c_.pannomoney->hide();
  m_.stage.hide();
  c_.panfreespin->show();
  for (int r = 1; r <= 5; ++r) c_.Picture[r]->setPictureVisible(true);
  c_.showreels(true);
  c_.menupic->show();
  c_.menupic->raise();
  c_.btnunloadpays->hide();
  c_.Btnreturn2game->hide();
}

void MenuPages::openabout() {
  if (m_.st.freespinmode == -1 || m_.parts.gamble->open()) return;
  m_.effect(128);
  w_.setEnabled(false);
  auto* box = new AboutZarn(&w_, c_.zoom);
  QObject::connect(box, &QObject::destroyed, &w_, [this] { w_.setEnabled(true); });
  box->lblTitle->show();
  box->show();
  // Made at the machine's zoom already.
  w_.fitdialog(box, false);
  c_.menupic->hide();
}

QWidget* MenuPages::openhistory() {
  // Like OPTIONS: only while nothing runs.
  if (m_.parts.spin->spinning() || m_.st.freespinmode == -1 || m_.st.autoplay == 10 || m_.parts.gamble->open() || !w_.isEnabled() ||
      !c_.btnoptions->isEnabled())
    return nullptr;
  auto* w = new HistoryWindow(&w_, m_.player.history, QString::fromStdString(m_.player.currentplayer), c_.zoom);
  w->show();
  w_.fitdialog(w, false);
  return w;
}

void MenuPages::openhistory(QWidget* over) {
  auto* w = new HistoryWindow(over, m_.player.history, QString::fromStdString(m_.player.currentplayer), c_.zoom);
  w->show();
  w_.fitdialog(w, false);
}

void MenuPages::openoptions() {
  if (m_.st.freespinmode == -1 || m_.st.autoplay == 10 || m_.parts.gamble->open()) return;
  m_.effect(130);
  c_.doublebutton->setEnabled(false);
  w_.setEnabled(false);
  optionsopen_ = true;
  auto* options = new ZarnOptions(&w_, w_, m_.sv.settings, m_.sv.messages);
  options->setEnabled(true);
  // In the window at 930, 1305 twips from its corner, frame included; in
  // full screen scaled with the machine and centred over it.
  if (!w_.fullscreen()) options->move(w_.frameGeometry().topLeft() + QPoint(px(930, c_.zoom), px(1305, c_.zoom)));
  options->opening();
  if (w_.fullscreen()) {
    w_.fitdialog(options);
  } else if (c_.zoom < 1) {
    // A screen too small for the machine is too small for the options
    // window as well: it is scaled with the machine and centred over it.
    zoomwidgets(options, c_.zoom);
    w_.fitdialog(options, false);
  } else {
    w_.givefocus(options);
  }
}

void MenuPages::optionsclosed(bool stored) {
  optionsopen_ = false;
  if (stored) m_.parts.recording->stored();
}

// ---- Paylines view and marker hover ----

void MenuPages::markerhover(int i) {
  if (i == 26) {
    Controls::Segment& s = c_.Lineflash[1];
    s.a = QPoint(kMarker26Segment.x1, kMarker26Segment.y1);
    s.b = QPoint(kMarker26Segment.x2, kMarker26Segment.y2);
    s.colour = QColor::fromRgb(kMarker26Colour);
    s.visible = true;
    for (int k = 2; k <= 6; ++k) c_.Lineflash[k].visible = false;
    m_.window.update();
    return;
  }
  if (i < 1 || i > 25) return;
  m_.parts.present->drawline(i, true);
  for (std::size_t k = linegeometry[i].segs.size() + 1; k <= 6; ++k) c_.Lineflash[k].visible = false;
  m_.window.update();
}

void MenuPages::openpaylines() {
  if (m_.parts.gamble->open()) return;
  m_.effect(128);
  c_.takewin->hide();
  m_.parts.present->lineflash(false);
  m_.parts.spin->autospin(false);
  for (int k = 1; k <= 6; ++k) c_.Lineflash[k].visible = false;
  m_.window.update();
  m_.sv.clock.yield();
  m_.stage.hide();
  c_.panfreespin->hide();
  c_.showreels(false);
  for (int i = 1; i <= 26; ++i) {
    c_.lin[i]->setEnabled(true);
    c_.lin[i]->show();
    c_.lin[i]->setPictureShown(true);
  }
  m_.sv.clock.yield();
  m_.parts.present->lineflash(false);
  m_.parts.present->scatters(false);
  m_.st.spinready = false;
  c_.Btnreturn2game->show();
  c_.Btnreturn2game->raise();
  m_.sv.clock.yield();
  c_.btnunloadpays->hide();
  c_.menupic->hide();
}

void MenuPages::closepaylines() {
  m_.parts.present->lineflash(true);
  if (m_.st.autoplay > 0) m_.parts.spin->autospin(true);
  for (int k = 1; k <= 6; ++k) c_.Lineflash[k].visible = false;
  m_.window.update();
  for (int r = 1; r <= 5; ++r) c_.Picture[r]->setPictureVisible(true);
  c_.showreels(true);
  c_.hideflashers();
  m_.st.spinready = true;
  c_.panfreespin->show();
  c_.Btnreturn2game->hide();
  for (int i = 1; i <= 25; ++i) {
    c_.lin[i]->setEnabled(false);
    c_.lin[i]->show();
  }
  c_.lin[26]->show();
}

}  // namespace zarn
