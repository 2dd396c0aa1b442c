// The machine on the screen: its zoom, the framed window's place, full
// screen with the machine scaled and letterboxed, the switch between the
// two (with or without a window manager), and the dialogs placed over the
// machine.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controls.h"

class QEvent;
class QResizeEvent;
class QScreen;
class QWidget;

namespace zarn {

class Shared;
class Timer;

class Screen : public QObject {
 public:
  // window: the machine window. followed: the window manager switched full
  // screen on or off by itself, and the machine has followed it.
  Screen(QWidget& window, Shared& m, std::function<void()> followed);
  ~Screen() override;

  // Zoom (1 = the 800 x 600 machine); re-places every control.
  void setZoom(double zoom);
  bool fullscreen() const { return fullscreen_; }
  // 800 x 600: the machine fills the screen, scaled and letterboxed; 0 x 0:
  // the normal 800 x 600 window (smaller where the screen cannot hold it).
  void setdisplaymode(int width, int height);
  QSize screensize() const;
  // The machine's area in the window.
  QRect machinerect() const;
  // The frame at the screen's corner, or back where it stood before full
  // screen.
  void placemachine();
  // A dialog opened over the machine: scaled with it in full screen (when
  // scale), centred over it, and given the keyboard focus.
  void fitdialog(QWidget* dialog, bool scale);
  void givefocus(QWidget* dialog);

  // ---- What Qt tells of the window ----
  void painted();  // a switch to full screen ends once drawn at its size
  void resized(QResizeEvent* e);
  void shown();
  void statechanged();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void relayout();
  QRect screenrect() const;
  QRect availablerect() const;
  void fitmachine(QSize area);
  double windowzoom() const;
  std::vector<ArtRequest> pictures(double zoom, bool showing) const;
  void zoomto(double zoom);
  void beginswitch();
  void endswitch();
  void followscreen();
  void followwm();
  void watchscreen(QScreen* sc);
  void placestep();

  QWidget& w_;
  Shared& m_;
  std::function<void()> followed_;
  bool fullscreen_ = false;
  ArtAhead art_;
  long long switchstart_ = 0;            // clock time the switch began
  std::unique_ptr<Timer> tmrswitch;      // ends a switch that was never drawn
  std::optional<long long> lastswitch_;  // clock time the machine last changed its display
  std::unique_ptr<Timer> tmrplace;       // checks the window's place until it holds
  std::optional<QPoint> returnto_;       // the frame's place before the machine's own full screen
  long long placestart_ = 0;             // clock time the checks began
  bool screenwatch_ = false;
  QMetaObject::Connection screenchange_;
};

}  // namespace zarn
