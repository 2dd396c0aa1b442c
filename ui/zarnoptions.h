// The options window `zarnoptions`: player slots, statistics and preferences.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "playerstore.h"
#include "qtplatform.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zarn {

class PlayLimitsOptions;

// What the options window needs of the machine window.
class OptionsHost {
 public:
  virtual ~OptionsHost() = default;
  virtual MachineState& record() = 0;
  virtual PlayerText& playertext() = 0;
  virtual int& slot() = 0;
  // Credit meters and title ("Current Player       " + name in capitals).
  virtual void showplayer() = 0;
  virtual void blankcredit() = 0;
  virtual void hideboxes() = 0;
  virtual void disablegamble() = 0;
  virtual void setmachineenabled(bool on) = 0;
  // The window has closed. The machine saves the record itself again from
  // now on; stored tells whether the store now holds the record in memory
  // (false when the save failed).
  virtual void optionsclosed(bool stored) = 0;
  // The display: 800 x 600 fills the screen, 0 x 0 is the normal window.
  virtual void setdisplaymode(int width, int height) = 0;
  virtual QSize screensize() const = 0;
  virtual void placemachine() = 0;  // at the top-left corner
  // The History window of the player in use, over the given window.
  virtual void openhistory(QWidget* over) = 0;
  // The window has closed: a feature in progress in the record of the slot
  // chosen continues, once the machine runs again.
  virtual void resumelater() {}
};

// The label texts of the statistics; opening is true while the window opens,
// false when a slot is chosen.
struct StatTexts {
  QString currentplayer, games, wager, totalwon, winlose, returned, invested, freespins, grandwon, majorwon, minorwon;
};
StatTexts stattexts(const MachineState& s, const PlayerText& t, bool opening, const QString& previousReturned);

class ZarnOptions : public QDialog {
 public:
  ZarnOptions(QWidget* parent, OptionsHost& host, SettingsMedium& store, Messages& messages);

  // The opening sequence (run by open()).
  void opening();
  void chooseslot(int n);     // machine(n) click
  void entername();           // Enter in player1
  void okclose();             // btnokplayer
  void deletedetails();       // Btndeletedetails
  void setspeed(int k);       // setspeed(0..4)
  void wincounter(int k);     // wincounter(1..2)
  void sounds(int k);         // sounds(1..2)
  void amtpayout(int k);      // Amtpayout(0..2)
  void largescreen();         // cmdlargescreen
  void origonalscreen();      // cmdorigonal

  QLineEdit* player1;
  QLabel *lblplayername, *lblcurrentplayer, *lblgames, *lblwager, *lbltotalwon, *lblwinlose, *lblreturned, *lblinvested,
      *lblfreespins, *lblgrandwon, *lblmajorwon, *lblminorwon, *speedlab;
  std::array<QRadioButton*, 7> machine{};  // 1..6
  std::array<QRadioButton*, 5> setspeedbtn{};
  std::array<QRadioButton*, 3> wincounterbtn{};  // 1..2
  std::array<QRadioButton*, 3> soundsbtn{};      // 1..2
  QCheckBox* reducedmotion = nullptr;            // the player's reduced motion
  std::array<QRadioButton*, 3> amtpayoutbtn{};   // 0..2
  QPushButton *btnokplayer, *Btndeletedetails, *cmdlargescreen, *cmdorigonal, *btnhistory;
  // Beneath the machine's options: the autoplay limits, the session reminder
  // and the return of each payout setting.
  PlayLimitsOptions* playlimits = nullptr;

 protected:
  // Every way of closing ends in the close sequence: O.K. and the other
  // buttons (close), Escape (reject), the close box and Alt+F4 (close event).
  void done(int result) override;
  void closeEvent(QCloseEvent* e) override;
  // Never left minimised: the machine waits disabled while it is open.
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void closesequence();
  void showprefs();
  void filllabels(bool opening);
  QString slotcaption(int n);
  void setslottext(int n, const QString& text);
  OptionsHost& host_;
  SettingsMedium& store_;
  Messages& messages_;
  bool closed_ = false;
  bool filling_ = false;
  // The slot chosen last: whether it was vacant, and its record as read.
  bool vacantchosen_ = false;
  MachineState chosenrecord_;
  PlayerText chosentext_;
};

}  // namespace zarn
