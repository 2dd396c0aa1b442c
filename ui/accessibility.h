// The machine for a screen reader: every button and meter of the window has
// an accessible name (and the meters their value in it: "Credit, $12.50"),
// the picture buttons are buttons with a press action, and what happens in
// the game is announced.
//
// Qt 6.4 has no announcement event. Announcements go to a status object of
// the window: its name becomes the text and its value counts the
// announcements, and each change raises the name-change and value-change
// events that a screen reader reads.
//
// Names the controls of the window; hears of the spins, and the features tell
// it what else happened.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "roles.h"
#include "shared.h"

namespace zarn {

// The status object: one pixel in the window's corner, painted by nobody.
class StatusLine : public QWidget {
 public:
  explicit StatusLine(QWidget* parent);
  // The text of the last announcement and how many were made.
  const QString& text() const { return text_; }
  int count() const { return count_; }
  void say(const QString& text);

 private:
  QString text_;
  int count_ = 0;
};

class Accessibility : public SpinListener {
 public:
  explicit Accessibility(Shared& m);
  // Names every control and meter of the window (once they are built).
  void name();

  // ---- What happened, in words ----
  void spinsettled(const Settlement& s, const MachineState& record) override;
  void spinrefused(Refusal why) override;
  void freespinswon();                          // three scatters: the award starts
  void offer(int spins);                        // the wheel offers these spins
  void seriesstarts();                          // spins and multiplier accepted: the series begins
  void seriesends();                            // the last free spin was played
  void tookwin(std::int32_t coins);             // take win paid a series
  void jackpottime();                           // the bell rings
  void jackpotprize();                          // the star stopped on its cell
  void gamblecard(int suit, bool won);          // a gamble card was revealed
  void gambletaken(std::int32_t coins);         // take win on the gamble
  void refused(const QString& why);             // any other refusal

  void announce(const QString& text);
  // Every announcement made, oldest first.
  const std::vector<QString>& said() const { return said_; }
  StatusLine* status() const { return status_; }

 private:
  Shared& m_;
  Controls& c_;
  StatusLine* status_;
  std::vector<QString> said_;
};

}  // namespace zarn
