/*
 * Turns a speed setting and the five resting picture tops into spin frames, and picks the sounds
 * for a reel coming to rest. Reel 1 runs six passes with every reel moving alongside it. Each
 * later reel then runs its passes while the reel before it settles, and a last settle brings reel
 * 5 to rest.
 */
#include "animation.h"

namespace zarn {

ReelSpeed reelspeedparams(int reelspeed) {
  // Speeds 3 to 5 share one setting and 6 to 8 another; anything above 8 takes the fastest.
  if (reelspeed <= 1) return {1875, 11, 10};
  if (reelspeed == 2) return {1000, 12, 6};
  if (reelspeed <= 5) return {800, 13, 6};
  if (reelspeed <= 8) return {600, 14, 7};
  return {400, 15, 3};
}

namespace {
constexpr int kStartOffset = 4050;
constexpr int kSettle = 600;
constexpr int kSettleStep = 20;
}  // namespace

ReelAnimation animationframes(int reelspeed, const Reels32& reeltop) {
  const ReelSpeed sp = reelspeedparams(reelspeed);
  ReelAnimation a;
  a.delay = sp.delay;
  a.frames.reserve(400);
  // A pass stands at `places` tops, step apart, from reeltop - kStartOffset.
  const int places = kStartOffset / sp.step + 1;
  const auto running = [&](ReelFrame& f, int r, int p, int passtop) {
    f.top[r] = p;
    f.seen[r] = passtop - kStartOffset + (places - 1) * sp.step / 2;
    f.smear[r] = places * sp.step;
    f.set |= static_cast<std::uint8_t>(1u << r);
  };
  const auto settling = [&](ReelFrame& f, int r, int p) {
    f.top[r] = f.seen[r] = p;
    f.smear[r] = p - reeltop[r];
    f.set |= static_cast<std::uint8_t>(1u << r);
  };

  // Reel 1 phase: six passes; every reel moves with reel 1.
  for (int pass = 0; pass < 6; ++pass) {
    for (int p = reeltop[1] - kStartOffset; p <= reeltop[1]; p += sp.step) {
      ReelFrame f;
      for (int r = 1; r <= kReels; ++r) running(f, r, p, reeltop[1]);
      a.frames.push_back(f);
    }
  }
  // Every speed's phase lasts at least 30 frames (3 places times 10 passes at the slowest), so
  // reel r-1 drops its full 600 twips, 20 a frame, before reel r ends.
  int s = reeltop[1] + kSettle;
  int b = 0;
  std::int8_t stoppedreel = 1;
  for (int r = 2; r <= kReels; ++r) {
    for (int pass = 0; pass < sp.passes; ++pass) {
      for (int p = reeltop[r] - kStartOffset; p <= reeltop[r]; p += sp.step) {
        ReelFrame f;
        f.stopped = stoppedreel;
        stoppedreel = 0;
        if (b < kSettle) {
          b += kSettleStep;
          settling(f, r - 1, s - b);
        }
        for (int q = r; q <= kReels; ++q) running(f, q, p, reeltop[r]);
        a.frames.push_back(f);
      }
    }
    s = reeltop[r] + kSettle;
    b = 0;
    stoppedreel = static_cast<std::int8_t>(r);
  }
  // Reel 5 settles over 31 frames, from 600 twips above its top down to it, and its smear reaches
  // 0 on the last.
  for (b = 0; b <= kSettle; b += kSettleStep) {
    ReelFrame f;
    f.stopped = stoppedreel;
    stoppedreel = 0;
    settling(f, 5, s - b);
    a.frames.push_back(f);
  }
  return a;
}

std::vector<int> reelstopsounds(const MachineState& s, int reel) {
  std::vector<int> ids;
  // Free spins (freespinmode -1) and reels outside 1..5 get no sounds.
  if (s.freespinmode == -1 || reel < 1 || reel > kReels) return ids;
  ids.push_back(104);
  if (s.scatterbox[reel] >= 1) {
    if (reel <= 3 || s.scattercount >= 2) ids.push_back(141 + reel);
  }
  return ids;
}

}  // namespace zarn
