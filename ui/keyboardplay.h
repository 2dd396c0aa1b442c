// Playing without a mouse: every picture button of the machine takes the
// focus from Tab in the order it stands on the screen, Return presses the
// focused button, Escape leaves the page or panel that is up, and a short
// list of letter keys presses the bar's buttons, the gamble's bets and the
// menu's entries. A panel that comes up takes the focus to its first button.
// The space bar stays the spin cycle's own.
//
// Drives the focus of the window's picture buttons; presses them as a click
// would, so every rule of the features that answer them holds.
#pragma once

#include <QObject>
#include <vector>

#include "shared.h"

class QKeyEvent;

namespace zarn {

class MenuPages;

struct LetterKey {
  char letter;       // the key, upper case
  const char* what;  // what it presses
};

class KeyboardPlay : public QObject {
 public:
  explicit KeyboardPlay(Shared& m);
  // The buttons take the focus, in the order of the screen.
  void setup();
  // A key the window got (or one its focused button passed on): true when it
  // was a key of keyboard play and is done with.
  bool key(QKeyEvent* e);
  // The letter keys, as the about window and the README list them.
  static const std::vector<LetterKey>& letters();
  // One line of them: "I insert credit, L lines, ...".
  static QString letterlist();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool handled(QKeyEvent* e);
  bool letter(int key);
  bool escape();
  Shared& m_;
  Controls& c_;
  bool keyboarding_ = false;  // the last press was a key, not the mouse
};

}  // namespace zarn
