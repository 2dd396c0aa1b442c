/*
 * Keeps which bar buttons are open in a bitset and writes each change straight to the matching
 * widget, so the bits and the enabled states move together. Each event method names the buttons it
 * opens or closes. draw() repaints every button from the bits, and the three panels from shown_
 * and the machine mode. hold() saves the whole bitset so that a later release() can put five
 * buttons back as they were.
 */
#include "bar.h"

namespace zarn {

Bar::Bar(Controls& c, MachineMode& mode) : c_(c), mode_(mode) {
  // set() turns on all count bits, so every Button up to menu starts open.
  open_.set();
  open_[gamble] = false;
}

QWidget* Bar::widget(Button b) const {
  switch (b) {
    case insert: return c_.coinsin;
    case lines: return c_.payline;
    case bet: return c_.btnbet;
    case spin: return c_.btnspin;
    case startall: return c_.btnstartall;
    case gamble: return c_.doublebutton;
    case autoplay: return c_.autoplayon;
    case takewin: return c_.takewin;
    case options: return c_.btnoptions;
    case menu: return c_.btnopenmenu;
    case count: break;
  }
  // count, or any value outside the enum, has no widget; callers check for nullptr, and then only
  // the bit changes.
  return nullptr;
}

void Bar::draw() {
  for (int b = 0; b < count; ++b)
    if (QWidget* w = widget(static_cast<Button>(b))) w->setEnabled(open_[b]);
  c_.panfreespin->setVisible(shown_);
  c_.pannomoney->setVisible(mode_.in(Mode::nocredit));
  c_.takewin->setVisible(mode_.in(Mode::takewin));
}

void Bar::showbar(bool on) {
  shown_ = on;
  c_.panfreespin->setVisible(on);
}

void Bar::asknocredit(bool on) {
  mode_.set(Mode::nocredit, on);
  c_.pannomoney->setVisible(on);
  if (on) c_.pannomoney->raise();
}

void Bar::showtakewin(bool on) {
  mode_.set(Mode::takewin, on);
  c_.takewin->setVisible(on);
  if (on) c_.takewin->raise();
}

void Bar::set(std::initializer_list<Button> buttons, bool on) {
  for (Button b : buttons) {
    open_[b] = on;
    if (QWidget* w = widget(b)) w->setEnabled(on);
  }
}

void Bar::creditinserted() { set({autoplay, spin}, true); }
void Bar::affordable() { set({spin}, true); }

void Bar::nocredit() {
  set({insert, lines}, true);
  set({spin}, false);
}

void Bar::spinstarts() { set({spin, lines, options, insert, gamble}, false); }

void Bar::stakegivenback(bool gambleoffered) {
  set({options}, true);
  set({gamble}, gambleoffered);
}

void Bar::spindone() { set({spin, lines, insert}, true); }
void Bar::spacepressed() { set({autoplay}, true); }
void Bar::settled() { set({options}, true); }
void Bar::offergamble(bool on) { set({gamble}, on); }

void Bar::hold() {
  // held_ keeps all ten bits, but release() reads back only the five buttons closed here. A
  // release() with no hold() before it finds held_ all clear and closes those five.
  held_ = open_;
  set({spin, lines, options, insert, gamble}, false);
}

void Bar::release() {
  for (Button b : {spin, lines, options, insert, gamble}) set({b}, held_[b]);
}

void Bar::autoplaystarts() { set({spin, bet, options, menu}, false); }
void Bar::autoplayends() { set({spin, bet, lines, options, insert, menu}, true); }

void Bar::featureholds() { set({menu, options}, false); }
void Bar::featureends() { set({menu, options}, true); }
void Bar::offertakewin(bool on) { set({takewin}, on); }

void Bar::seriespaid(bool autoplaying) {
  set({autoplay, insert, lines, spin, bet, gamble}, true);
  set({takewin}, false);
  // OPTIONS is closed while autoplay goes on; otherwise it keeps whatever state it already had.
  if (autoplaying) set({options}, false);
}

void Bar::handplay() {
  set({options, menu, autoplay, insert, gamble}, true);
  set({takewin}, false);
}

void Bar::gambleopens() { set({gamble, autoplay, insert, lines, spin, bet, startall}, false); }

void Bar::gamblecloses() {
  set({gamble}, false);
  set({autoplay, insert, lines, spin, bet, startall}, true);
}

}  // namespace zarn
