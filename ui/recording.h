// Recording the play: the record saved at every change between spins and at
// once where a feature decides what it pays; while the store cannot save,
// pansave says why, no new stake is taken and tmrsaveretry tries again every
// few seconds.
//
// Drives pansave. It ends autoplay when a stake is refused, and tells the
// screen reader why.
#pragma once

#include <QString>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "roles.h"
#include "shared.h"

namespace zarn {

class Accessibility;

// The player's words for a save that failed ("Your game cannot be saved: ...").
QString savefailuretext(SaveProblem p);

class Recording {
 public:
  Recording(Shared& m, Presses& presses, Accessibility& access);

  void saverecord();
  // Saves when the record differs from the one last handed to the store.
  void saveifchanged();
  // The record as it is now counts as handed to the store.
  void stored();
  // Shows or hides pansave for the store's state.
  void checksave();
  // Whether a new stake may be taken, by the store's state (not by what the
  // window shows); refuses (sound, autoplay off) when not.
  bool recordable();
  // A stake is taken only once its record is on the disk: the record given
  // (the running one by default) is stored now, and the call returns whether
  // it reached the disk. pansave shows when it did not.
  bool savenow();
  bool savenow(const MachineState& record, const PlayerText& player);
  // A stake whose record could not be stored is not taken: the record goes
  // back to what it was before it (and is handed to the store so, for the
  // retries), and the press is refused as recordable() refuses.
  void stakerefused(const MachineState& before, const PlayerText& playerbefore);
  // The same for a spin, without holding up its first frame: the record is
  // handed to the store at once and stored by a helper thread. The caller
  // waits a little for the answer (storeknown), lets the reels turn, and
  // takes the answer (stakestored) before any reel comes to rest.
  void beginstore(const MachineState& record, const PlayerText& player);
  // Waits up to ms for the answer; whether it is known.
  bool storeknown(int ms);
  // Waits for the answer: whether the record reached the disk. pansave shows
  // when it did not. True when nothing was begun.
  bool stakestored();
  // The store finishes at exit; when it cannot, ask lets the player try again
  // or quit. Returns whether the record is stored.
  bool savedatexit(bool ask);
  void stop() { tmrsaveretry->stop(); }

 private:
  // The record as it would be stored.
  MemorySettings recordsnapshot() const;
  // The refusal of a stake: a sound, the reason told, autoplay ended.
  void refuse(SaveProblem p);
  Shared& m_;
  Controls& c_;
  Presses& presses_;
  Accessibility& access_;
  std::unique_ptr<Timer> tmrsaveretry;
  std::map<std::tuple<std::string, std::string, std::string>, std::string> saved_;
  std::future<bool> storing_;
};

}  // namespace zarn
