// Jackpot time: a press of spin that draws 1 in 110 rings the bell, slides in
// the board, chases the star round it to the drawn cell and pays its prize.
//
// Drives spinsleft (the "JACKPOT TIME" line), jackpotframe (the board),
// jackpotpicture, lbljackpotwon, the stars jackpotball11, jackpotball21 and
// jackpotball31, the reels (hidden meanwhile), panfreespin, btnopenmenu and
// btnoptions. It asks the win presentation to stop, and holds autoplay. The
// bell and the board's slide are the machine's jackpot time mode.
#pragma once

#include <cstdint>
#include <memory>

#include "bonus.h"
#include "roles.h"
#include "shared.h"

namespace zarn {

class JackpotTime {
 public:
  JackpotTime(Shared& m, const FeatureUses& uses);

  void startjackpottime();  // the press drew 1 in 110
  // The board with the star on the decided cell and the prize, for the time
  // the prize is shown after a chase; the show pays it (a restart with the
  // prize decided).
  void showjackpotprize();
  // One tick of tmrtick: the board waits for these.
  void boardtick();

  void belltick();           // tmrbell
  void decidejackpottick();  // tmrdecidejackpot
  void showjackpottick();    // tmrshowjackpot

  // The bell rings: the board is on its way.
  bool ringing() const { return m_.mode.in(Mode::jackpottime); }
  const StarChase& chase() const { return star; }

 private:
  void movestar(PictureBox* star, int cell);
  Shared& m_;
  Controls& c_;
  FeatureUses u_;
  std::unique_ptr<Timer> tmrbell, tmrshowjackpot, tmrdecidejackpot;
  std::int16_t boardticks = 0;
  std::int16_t jackpotticks = 0;
  std::int16_t starpose = 0;
  std::int16_t wonframe = 0;
  StarChase star;
  int jackpotcellshown_ = 0;
};

}  // namespace zarn
