// Playing without a mouse: every picture button of the machine takes the
// focus from Tab in the order it stands on the screen, Return presses the
// focused button, Escape leaves the page or panel that is up, and a short
// list of letter keys presses the bar's buttons, the gamble's bets and the
// menu's entries. A panel that comes up takes the focus to its first button.
// The space bar stays the spin cycle's own. A key held down presses once.
//
// Drives the focus of the window's picture buttons; presses them as a click
// would, so every rule of the features that answer them holds.
#pragma once

#include <QObject>
#include <map>
#include <set>
#include <vector>

#include "shared.h"

class QKeyEvent;

namespace zarn {

class MenuPages;

// One physical press of a key is one press, however long it is held. X11
// repeats a held key as a release and a press of the same moment, which Qt
// does not always mark as a repeat while the window is busy; both forms are
// folded here, for every key.
class HeldKeys {
 public:
  // True for a new press; false for a repeat of a key that is still down.
  bool pressed(int key, bool autorepeat, quint64 timestamp);
  void released(int key, bool autorepeat, quint64 timestamp);
  // The window lost the keyboard: a key let go elsewhere is never reported.
  void letgo();

 private:
  std::set<int> down_;
  std::map<int, quint64> releasedat_;  // window system time of the last release
};

class KeyboardPlay : public QObject {
 public:
  KeyboardPlay(Shared& m, MenuPages& menu);
  // The buttons take the focus, in the order of the screen.
  void setup();
  // A key the window got (or one its focused button passed on): true when it
  // was a key of keyboard play and is done with.
  bool key(QKeyEvent* e);
  // Every key press and release of the window passes here first: false for
  // a press that only repeats a key still held, which does nothing.
  bool newpress(QKeyEvent* e);
  void released(QKeyEvent* e);
  void letgo() { held_.letgo(); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  PictureBox* awaited() const;
  bool handled(QKeyEvent* e);
  bool letter(int key);
  bool escape();
  Shared& m_;
  Controls& c_;
  MenuPages& menu_;
  bool keyboarding_ = false;  // the last press was a key, not the mouse
  HeldKeys held_;
};

}  // namespace zarn
