// The options window's group for play beyond the machine: the autoplay
// limits and the session reminder of the player in use (PlayLimits), and the
// machine's theoretical return beside each payout setting at the current
// lines and coins a line (from the table the exact solver worked out when
// the program was built).
#pragma once

#include <QGroupBox>
#include <array>

#include "playerstore.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace zarn {

// "Loose, payout 3 — return 1010.5%" and, beneath it, the shares of the
// reels with free spins and of jackpot time; empty for a setting without
// figures.
QString returntext(int lines, int bet, int machinepay);

class PlayLimitsOptions : public QWidget {
 public:
  // Two groups side by side in the area given (pixels of the parent): the
  // limits, and the returns. The payout buttons get the return as their
  // tooltip.
  PlayLimitsOptions(QWidget* parent, const QRect& area, PlayerText& player, MachineState& record,
                    const std::array<QRadioButton*, 3>& payoutbuttons);
  // The player's limits and the returns shown again (a slot chosen, the
  // payout changed).
  void refresh();

  QComboBox *autogames, *autowin, *autoloss, *autogain, *reminder;
  QCheckBox* autofeature;
  QLabel* returns;

 private:
  void take();  // the controls into the player's limits
  PlayerText& player_;
  MachineState& record_;
  std::array<QRadioButton*, 3> payoutbuttons_;
  bool filling_ = false;
};

}  // namespace zarn
