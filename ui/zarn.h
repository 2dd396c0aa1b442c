// The machine window `zarn`. It is made of parts: the named controls
// (machinecontrols.h), the record and meters they share (shared.h), and one
// class per feature, each owning its state and timers: the spin cycle, the win
// presentation, the free spins, jackpot time, the gamble panel, the menu pages,
// resume and recording. The window composes them, giving each the roles it
// uses of the others (roles.h) and the machine's modes (machinemode.h), routes
// the events of Qt (keys, mouse, paint, resize) to them; the screen (zoom, full
// screen, the letterbox, the frame's place) is the Screen's (screen.h).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accessibility.h"
#include "autoplaylimits.h"
#include "controls.h"
#include "freespins.h"
#include "gamblepanel.h"
#include "jackpottime.h"
#include "keyboardplay.h"
#include "shared.h"
#include "machinecontrols.h"
#include "menupages.h"
#include "motion.h"
#include "recording.h"
#include "screen.h"
#include "resume.h"
#include "sessionreminder.h"
#include "spincycle.h"
#include "winpresentation.h"
#include "zarnoptions.h"

namespace zarn {

class Zarn : public QWidget, public OptionsHost, public DialogHost {
 public:
  explicit Zarn(Services services, QWidget* parent = nullptr);
  ~Zarn() override;

  MachineState& state() { return m_.st; }
  const MachineState& state() const { return m_.st; }
  Controls& controls() { return c_; }
  const Controls& controls() const { return c_; }
  Bar& bar() { return m_.bar; }
  const MachineMode& mode() const { return m_.mode; }

  // ---- The features ----
  SpinCycle& spin() { return spin_; }
  WinPresentation& present() { return present_; }
  FreeSpins& freespins() { return freespins_; }
  JackpotTime& jackpot() { return jackpot_; }
  GamblePanel& gamble() { return gamble_; }
  MenuPages& menu() { return menu_; }
  Recording& recording() { return recording_; }
  AutoplayLimits& limits() { return limits_; }
  SessionReminder& reminder() { return reminder_; }
  Accessibility& access() { return access_; }
  Motion& motion() { return m_.motion; }
  Pacer& pacer() { return m_.pacer; }

  // Zoom (1 = the 800 x 600 machine); re-places every control.
  void setZoom(double zoom) { screen_.setZoom(zoom); }
  double zoom() const { return c_.zoom; }
  // Fills the meters, bet and markers from the state record.
  void showstate() { m_.showstate(); }

  // Start-up: player slot 1 read from the store, meters, bet and markers set,
  // the start-up sound; what was in progress resumes at the next tick.
  void startup();
  // The end of the program: music closed and its file removed, the closing
  // click (whatever the sound preference), the record saved, timers stopped.
  // When the record cannot be saved, ask lets the player try again or quit;
  // returns whether the record is stored.
  bool shutdown(bool ask = true);
  // The music file written at start-up (opened by free spins), and how to
  // remove it at the end.
  void setmusicpath(const std::string& path) { m_.musicpath = path; }
  std::function<void()> removemusic;

  // ---- What the options window needs of the machine ----
  MachineState& record() override { return m_.st; }
  PlayerText& playertext() override { return m_.player; }
  int& slot() override { return m_.currentslot; }
  void showplayer() override;
  void blankcredit() override { m_.blankcredit(); }
  void hideboxes() override { c_.hideflashers(); }
  void disablegamble() override { m_.bar.offergamble(false); }
  void setmachineenabled(bool on) override { setEnabled(on); }
  void optionsclosed(bool stored) override { menu_.optionsclosed(stored); }
  // 800 x 600: the machine fills the screen, scaled and letterboxed; 0 x 0:
  // the normal 800 x 600 window.
  void setdisplaymode(int width, int height) override { screen_.setdisplaymode(width, height); }
  QSize screensize() const override { return screen_.screensize(); }
  void placemachine() override { screen_.placemachine(); }
  void openhistory(QWidget* over) override { menu_.openhistory(over); }
  void resumelater() override { m_.mode.enter(Mode::resuming); }

  // ---- The machine on the screen ----
  bool fullscreen() const override { return screen_.fullscreen(); }
  // Where the machine starts inside the window (the letterbox's corner).
  QPoint origin() const { return c_.origin; }
  // The machine's area in the window.
  QRect machinerect() const { return screen_.machinerect(); }
  // A dialog opened over the machine: scaled with it in full screen, centred
  // over it, and given the keyboard focus.
  void fitdialog(QWidget* dialog, bool scale = true) override { screen_.fitdialog(dialog, scale); }
  void givefocus(QWidget* dialog) override { screen_.givefocus(dialog); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // The controls' mouse events to the features that answer them.
  void wire();
  void paintpages(QPainter& p);

  // The parts, in the order they are made: the controls, what the features
  // share, then the features (each makes its timers as it is made).
  Controls c_;
  Shared m_;
  Recording recording_;
  SpinCycle spin_;
  WinPresentation present_;
  JackpotTime jackpot_;
  FreeSpins freespins_;
  GamblePanel gamble_;
  MenuPages menu_;
  Resume resume_;
  AutoplayLimits limits_;
  SessionReminder reminder_;
  Accessibility access_;
  KeyboardPlay keys_;
  Screen screen_;  // the machine on the screen
};

}  // namespace zarn
