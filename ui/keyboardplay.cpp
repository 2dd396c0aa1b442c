// Playing without a mouse: the focus order, Return, Escape and the letter keys.
#include "keyboardplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include "menupages.h"

namespace zarn {

bool HeldKeys::pressed(int key, bool autorepeat, quint64 timestamp) {
  const auto last = releasedat_.find(key);
  const bool pair = timestamp != 0 && last != releasedat_.end() && last->second == timestamp;
  const bool repeat = autorepeat || down_.count(key) > 0 || pair;
  down_.insert(key);
  return !repeat;
}

void HeldKeys::released(int key, bool autorepeat, quint64 timestamp) {
  if (autorepeat) return;
  down_.erase(key);
  releasedat_[key] = timestamp;
}

void HeldKeys::letgo() {
  down_.clear();
  releasedat_.clear();
}

KeyboardPlay::KeyboardPlay(Shared& m, MenuPages& menu) : m_(m), c_(m.c), menu_(menu) {}

bool KeyboardPlay::newpress(QKeyEvent* e) { return held_.pressed(e->key(), e->isAutoRepeat(), e->timestamp()); }

void KeyboardPlay::released(QKeyEvent* e) { held_.released(e->key(), e->isAutoRepeat(), e->timestamp()); }

void KeyboardPlay::setup() {
  // The order of the screen: top to bottom, left to right.
  const std::vector<PictureBox*> order = {
      c_.btnunloadpays, c_.suitbet[1],  c_.suitbet[2],   c_.suitbet[3],  c_.suitbet[4],   c_.betred,
      c_.cancelbet,     c_.betblack,    c_.btnaccept,    c_.btnreject,   c_.about,        c_.mnuviewpaytable,
      c_.viewpaylines,  c_.xit,         c_.btnoptions,   c_.btnopenmenu, c_.coinsin,      c_.payline,
      c_.btnbet,        c_.btnspin,     c_.takewin,      c_.doublebutton, c_.autoplayon,  c_.Btnreturn2game,
  };
  QWidget* before = &m_.window;
  for (PictureBox* b : order) {
    b->setButton(true);
    QWidget::setTabOrder(before, b);
    before = b;
    b->installEventFilter(this);
  }
  // The pay table's rows follow its Close button: Tab reads them.
  before = c_.btnunloadpays;
  for (ReadingRow* r : c_.payrows) {
    QWidget::setTabOrder(before, r);
    before = r;
  }
  // MENU opens its menu from the keyboard (the pointer opens it by passing over it).
  c_.btnopenmenu->onPress = [this] {
    if (!m_.bar.open(Bar::menu) || m_.st.freespinmode == -1) return;
    menu_.showmenu(true);
    c_.about->setFocus(Qt::TabFocusReason);
  };
  for (QWidget* panel : {static_cast<QWidget*>(c_.pandouble), static_cast<QWidget*>(c_.menupic)})
    panel->installEventFilter(this);
}

// Where the focus goes follows what the machine is in: the panel or page
// that waits for an answer has it, at its first button. The free-spin offer
// takes it however the machine is played; the others only while it is
// played from the keyboard (a press of the mouse ends that).
PictureBox* KeyboardPlay::awaited() const {
  if (m_.mode.in(Mode::offer)) return c_.btnaccept;
  if (!keyboarding_) return nullptr;
  if (m_.mode.in(Mode::gamble)) return c_.betred;
  if (m_.mode.in(Mode::paytable)) return c_.btnunloadpays;
  if (m_.mode.in(Mode::lineview)) return c_.Btnreturn2game;
  if (m_.mode.in(Mode::menu)) return c_.about;
  if (m_.mode.in(Mode::takewin)) return c_.takewin;
  return nullptr;
}

// The focus goes to the button that has it by the modes once that button
// comes up on the screen.
bool KeyboardPlay::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) keyboarding_ = false;
  if (e->type() == QEvent::Show) {
    auto* shown = static_cast<QWidget*>(o);
    PictureBox* b = awaited();
    if (b && (shown == b || shown->isAncestorOf(b)) && !b->hasFocus()) b->setFocus(Qt::OtherFocusReason);
  }
  return QObject::eventFilter(o, e);
}

bool KeyboardPlay::key(QKeyEvent* e) {
  keyboarding_ = true;
  if (!handled(e)) return false;
  // A key other than space holds spinning off until the next tick; a free
  // spin series and an open gamble are not the space bar's anyway.
  if (m_.st.freespinmode != -1 && !m_.mode.in(Mode::gamble)) m_.st.spinready = false;
  return true;
}

bool KeyboardPlay::handled(QKeyEvent* e) {
  const int k = e->key();
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != m_.window.window()) return false;
    // The panels' own push buttons (the session reminder's) answer Return too.
    if (auto* pb = qobject_cast<QAbstractButton*>(f)) {
      if (pb->isEnabled() && pb->isVisible()) pb->click();
      return true;
    }
    auto* b = dynamic_cast<PictureBox*>(f);
    if (!b || !b->button()) return false;
    b->press();
    return true;
  }
  if (k == Qt::Key_Escape) return escape();
  if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::KeypadModifier) return false;
  if (k < Qt::Key_A || k > Qt::Key_Z) return false;
  return letter(k);
}

bool KeyboardPlay::letter(int key) {
  switch (key) {
    case Qt::Key_I: c_.coinsin->press(); return true;
    case Qt::Key_L: c_.payline->press(); return true;
    case Qt::Key_B: c_.btnbet->press(); return true;
    case Qt::Key_P: c_.autoplayon->press(); return true;
    case Qt::Key_G: c_.doublebutton->press(); return true;
    case Qt::Key_R: c_.betred->press(); return true;
    case Qt::Key_K: c_.betblack->press(); return true;
    case Qt::Key_T:
      if (m_.mode.in(Mode::gamble)) c_.cancelbet->press();
      else c_.takewin->press();
      return true;
    case Qt::Key_A: c_.btnaccept->press(); return true;
    case Qt::Key_N: c_.btnreject->press(); return true;
    case Qt::Key_M:
      if (menu_.menushown()) escape();
      else c_.btnopenmenu->press();
      return true;
    case Qt::Key_O: c_.btnoptions->press(); return true;
    case Qt::Key_H: menu_.openhistory(); return true;
    default: return false;
  }
}

// Escape leaves what is up: the menu, a page of it, the gamble (taking the
// win), the panel that asks for credit.
bool KeyboardPlay::escape() {
  if (menu_.menushown()) {
    menu_.showmenu(false);
    c_.btnopenmenu->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (m_.mode.in(Mode::paytable)) {
    c_.btnunloadpays->press();
    return true;
  }
  if (m_.mode.in(Mode::lineview)) {
    c_.Btnreturn2game->press();
    return true;
  }
  if (m_.mode.in(Mode::gamble)) {
    c_.cancelbet->press();
    return true;
  }
  if (m_.mode.in(Mode::nocredit)) {
    m_.bar.asknocredit(false);
    return true;
  }
  return false;
}

}  // namespace zarn
