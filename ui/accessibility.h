// The machine for a screen reader: every button and meter of the window has
// an accessible name (and the meters their value in it: "Credit, $12.50"),
// the picture buttons are buttons with a press action, and what happens in
// the game is announced.
//
// Qt 6.4 has no announcement event. A screen reader speaks a name change
// only on the object that has the focus, so each announcement is a
// notification that shows: the window holds a few notification objects, and
// each announcement hides the one shown last and shows the next with the
// words as its name. Orca speaks a notification as it shows, wherever the
// focus is; the next one (or the next key) cuts it short. Each announcement
// also goes to a status object of the window, whose text becomes the words
// and whose value counts them, for a reader that follows the status bar.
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

// One notification: shown with its words for each announcement given to it,
// one pixel in the window's corner, painted by nobody.
class Notice : public QWidget {
 public:
  explicit Notice(QWidget* parent);
  const QString& text() const { return text_; }
  void say(const QString& text);

 private:
  QString text_;
};

// The pay table in words, a line for each paying symbol (its pays by run
// length), then the scatter's and the wild's rules.
QStringList paytablerows();

class Accessibility : public SpinListener, public Announcer {
 public:
  explicit Accessibility(Shared& m);
  // Names every control and meter of the window (once they are built).
  void name();

  // ---- What happened, in words ----
  void spinsettled(const Settlement& s, const MachineState& record) override;
  void spinrefused(Refusal why) override;
  void autoplaystarted() override;
  void autoplayended() override;
  void stakechanged(bool lines) override;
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

  void announce(const QString& text) override;
  // Every announcement made, oldest first.
  const std::vector<QString>& said() const { return said_; }
  StatusLine* status() const { return status_; }
  // The notification that shows the last announcement (none before the
  // first).
  Notice* notice() const { return shown_; }

 private:
  Shared& m_;
  Controls& c_;
  StatusLine* status_;
  // Each announcement takes the next of these in turn, so that a reader that
  // asks for the words late still finds them on the object it was shown.
  std::vector<Notice*> notices_;
  Notice* shown_ = nullptr;
  std::size_t next_ = 0;
  std::vector<QString> said_;
};

}  // namespace zarn
