// The menu and its pages: the pay table, the paylines view with the marker
// hover, the about window, the options window and the History window.
#include "menupages.h"

#include "about.h"
#include "historywindow.h"
#include "recording.h"
#include "winpresentation.h"
#include "zarnoptions.h"

namespace zarn {

void MenuPages::showmenu(bool on) {
  m_.mode.set(Mode::menu, on);
  c_.menupic->setVisible(on);
  if (on) c_.menupic->raise();
}

void MenuPages::openpaytable() {
  // While a gamble is open its panel stays on top of everything: no entry of
  // the menu but Exit opens.
  if (m_.st.freespinmode == -1 || m_.mode.in(Mode::gamble)) return;
  m_.effect(128);
  present_.lineflash(false);
  m_.bar.asknocredit(false);
  m_.bar.showbar(false);
  for (int i = 1; i <= 25; ++i) {
    c_.lin[i]->setEnabled(false);
    c_.lin[i]->show();
    c_.lin[i]->setPictureShown(true);
  }
  // Line 1's right-hand marker too: the win-line blink may have hidden its picture.
  c_.lin[26]->show();
  c_.lin[26]->setPictureShown(true);
  c_.showreels(false);
  m_.mode.enter(Mode::paytable);
  showmenu(false);
  m_.mode.leave(Mode::lineview);
  c_.Btnreturn2game->hide();
  m_.stage.show("paytable");
  c_.paytable->show();
  c_.paytable->raise();
  c_.btnunloadpays->show();
  c_.btnunloadpays->raise();
}

void MenuPages::closepaytable() {
  present_.lineflash(true);
  m_.effect(128);
  m_.bar.asknocredit(false);
  m_.stage.hide();
  m_.bar.showbar(true);
  for (int r = 1; r <= 5; ++r) c_.Picture[r]->setPictureVisible(true);
  c_.showreels(true);
  showmenu(true);
  c_.paytable->hide();
  c_.btnunloadpays->hide();
  c_.Btnreturn2game->hide();
  m_.mode.leave(Mode::paytable);
}

void MenuPages::openabout() {
  if (m_.st.freespinmode == -1 || m_.mode.in(Mode::gamble)) return;
  m_.effect(128);
  m_.window.setEnabled(false);
  m_.mode.enter(Mode::dialog);
  auto* box = new AboutZarn(&m_.window, c_.zoom);
  QObject::connect(box, &QObject::destroyed, &m_.window, [this] {
    m_.window.setEnabled(true);
    m_.mode.leave(Mode::dialog);
  });
  box->lblTitle->show();
  box->show();
  // Made at the machine's zoom already.
  host_.fitdialog(box, false);
  showmenu(false);
}

QWidget* MenuPages::openhistory() {
  // Like OPTIONS: only while nothing runs.
  if (m_.mode.in(Mode::spinning) || m_.st.freespinmode == -1 || m_.st.autoplay == 10 || m_.mode.in(Mode::gamble) ||
      m_.mode.in(Mode::dialog) || m_.mode.in(Mode::options) || !m_.bar.open(Bar::options))
    return nullptr;
  auto* w = new HistoryWindow(&m_.window, m_.player.history, QString::fromStdString(m_.player.currentplayer), c_.zoom);
  w->show();
  host_.fitdialog(w, false);
  return w;
}

void MenuPages::openhistory(QWidget* over) {
  auto* w = new HistoryWindow(over, m_.player.history, QString::fromStdString(m_.player.currentplayer), c_.zoom);
  w->show();
  host_.fitdialog(w, false);
}

void MenuPages::openoptions() {
  if (m_.st.freespinmode == -1 || m_.st.autoplay == 10 || m_.mode.in(Mode::gamble)) return;
  m_.effect(130);
  m_.bar.offergamble(false);
  m_.window.setEnabled(false);
  m_.mode.enter(Mode::options);
  auto* options = new ZarnOptions(&m_.window, options_, m_.sv.settings, m_.sv.messages);
  options->setEnabled(true);
  // In the window at 930, 1305 twips from its corner, frame included; in
  // full screen scaled with the machine and centred over it.
  if (!host_.fullscreen()) options->move(m_.window.frameGeometry().topLeft() + QPoint(px(930, c_.zoom), px(1305, c_.zoom)));
  options->opening();
  if (host_.fullscreen()) {
    host_.fitdialog(options);
  } else if (c_.zoom < 1) {
    // A screen too small for the machine is too small for the options
    // window as well: it is scaled with the machine and centred over it.
    zoomwidgets(options, c_.zoom);
    host_.fitdialog(options, false);
  } else {
    host_.givefocus(options);
  }
}

void MenuPages::optionsclosed(bool stored) {
  m_.mode.leave(Mode::options);
  if (stored) recording_.stored();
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
  present_.drawline(i, true);
  for (std::size_t k = linegeometry[i].segs.size() + 1; k <= 6; ++k) c_.Lineflash[k].visible = false;
  m_.window.update();
}

void MenuPages::openpaylines() {
  if (m_.mode.in(Mode::gamble)) return;
  m_.effect(128);
  m_.bar.showtakewin(false);
  present_.lineflash(false);
  presses_.autospin(false);
  for (int k = 1; k <= 6; ++k) c_.Lineflash[k].visible = false;
  m_.window.update();
  m_.sv.clock.yield();
  m_.stage.hide();
  m_.bar.showbar(false);
  c_.showreels(false);
  for (int i = 1; i <= 26; ++i) {
    c_.lin[i]->setEnabled(true);
    c_.lin[i]->show();
    c_.lin[i]->setPictureShown(true);
  }
  m_.sv.clock.yield();
  present_.lineflash(false);
  present_.scatters(false);
  m_.st.spinready = false;
  m_.mode.enter(Mode::lineview);
  m_.mode.leave(Mode::paytable);
  showmenu(false);
  c_.Btnreturn2game->show();
  c_.Btnreturn2game->raise();
  m_.sv.clock.yield();
  c_.paytable->hide();
  c_.btnunloadpays->hide();
}

void MenuPages::closepaylines() {
  present_.lineflash(true);
  if (m_.st.autoplay > 0) presses_.autospin(true);
  for (int k = 1; k <= 6; ++k) c_.Lineflash[k].visible = false;
  m_.window.update();
  for (int r = 1; r <= 5; ++r) c_.Picture[r]->setPictureVisible(true);
  c_.showreels(true);
  c_.hideflashers();
  m_.st.spinready = true;
  m_.bar.showbar(true);
  c_.Btnreturn2game->hide();
  m_.mode.leave(Mode::lineview);
  for (int i = 1; i <= 25; ++i) {
    c_.lin[i]->setEnabled(false);
    c_.lin[i]->show();
  }
  c_.lin[26]->show();
}

}  // namespace zarn
