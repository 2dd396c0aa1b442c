// The session reminder: after the minutes the player chose in the options
// window (PlayLimits::reminder), as soon as nothing runs (no spin, feature,
// gamble or roll-up), a panel over the machine shows the time played in this
// session, the credit at its start and now, and the games played, with
// CONTINUE and STOP AUTOPLAY (QUIT when autoplay is off). Autoplay waits
// until the player answers, and no spin starts meanwhile. The next reminder
// comes the same number of minutes after the answer.
//
// The session begins when the machine starts and again when another player
// slot is chosen. Drives its own panel (pansession) and tmrsession, and
// holds or ends autoplay. The panel up is the machine's reminder mode.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <cstdint>
#include <memory>

#include "roles.h"
#include "shared.h"

namespace zarn {

class SessionReminder : public SpinListener {
 public:
  SessionReminder(Shared& m, Presses& presses);
  // Makes the panel, once the machine's controls are made.
  void build();
  // The session begins; tmrsession runs from now on.
  void begin();
  void tick();  // tmrsession
  // A record was read (start-up): the session counts from it.
  void newsession() { startsession(); }

  // The panel is up (the reminder mode): no spin starts.
  bool showing() const { return m_.mode.in(Mode::reminder); }
  // Whether nothing runs on the machine now.
  bool idle() const;
  // Shows the panel when it is due and nothing runs; true while it is up.
  // Autoplay asks before each press: between its spins the machine rests
  // only briefly.
  bool showifdue();
  bool holdautopress() override { return showifdue(); }
  // The panel now (for the pictures and tests); tick() shows it when due.
  void show();
  void answercontinue();  // CONTINUE
  void answerstop();      // STOP AUTOPLAY or QUIT

  // The panel's text, for tests.
  QString text() const { return body_ ? body_->text() : QString(); }
  QPushButton* continuebutton() const { return btncontinue_; }
  QPushButton* stopbutton() const { return btnstop_; }

  // "1 h 05 min", "30 min", "under a minute".
  static QString timeplayed(long long ms);

 private:
  void startsession();
  Shared& m_;
  Controls& c_;
  Presses& presses_;
  std::unique_ptr<Timer> tmrsession;
  QWidget* cover_ = nullptr;  // over the whole machine: clicks stop there
  QLabel* panel_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* body_ = nullptr;
  QPushButton* btncontinue_ = nullptr;
  QPushButton* btnstop_ = nullptr;
  int slot_ = 0;                  // the slot the session belongs to
  long long sessionstart_ = 0;    // clock time
  long long lastanswer_ = 0;      // the session's start or the last answer
  std::int32_t creditstart_ = 0;
  std::int32_t gamesstart_ = 0;
  bool autoplaywaits_ = false;    // autoplay was running when the panel came up
};

}  // namespace zarn
