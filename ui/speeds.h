// Every duration, tick and pause of the machine window, named for what it
// times. Intervals and waits are milliseconds; "ticks" count the ticks of the
// timer named beside them. The paces that are rules of the game itself (the
// win-line tick, the chase steps, the balloon flight, the reel frames) live
// with those rules: kLineTickMs in winrules.h, kChaseStartInterval,
// kChaseIntervalGrowth and kFlightFrameMs in chase.h, the reel delays in
// animation.h.
#pragma once

namespace zarn::speeds {

// ---- The spin cycle ----
constexpr int kTickMs = 50;                 // tmrtick: the ready flag, tick count and jackpot meters
constexpr int kShowButtonsMs = 200;         // tmrshowbuttons: the bar's buttons, saving, resuming
constexpr int kAutoSpinMs = 800;            // tmrautospin: autoplay looks for its next spin
constexpr int kAutoPauseTicks = 20;         // tmrtick ticks autoplay waits between spins
constexpr int kRespinMs = 200;              // Timerrespin: the next free spin of a series
constexpr int kRespinTicks = 60;            // tmrtick ticks between free spins
constexpr int kTakeWinAutoplayPauseMs = 500;  // after take win while autoplay runs
constexpr int kStillSpinMs = 500;           // reduced motion: the reels stand this long, then stop at once

// ---- The win presentation ----
constexpr int kWinCounterMs = 50;           // Timerwincounter: the roll-up
constexpr int kSeriesWinPauseTicks = 30;    // Timerwincounter ticks the series win stands before the next spin
constexpr int kWildFrameMs = 100;           // Timer4: the wild animation
constexpr int kScatterFrameMs = 100;        // Timerscatters: two scatters

// ---- The free-spin award ----
constexpr int kAwardFrameMs = 100;          // tmrccatforfrees: the scatter cells of the award
constexpr int kAwardTicks = 30;             // the award animation ends on the tick after these
constexpr int kChariotMs = 600;             // tmrchariot: from the palm beach to the balloon flight
constexpr int kDecideSpinsMs = 100;         // tmrdecidespins (its interval grows with the chase)
constexpr int kShowSpinsMs = 200;           // tmrshowspins: the offer display
constexpr int kReminderTicks = 30;          // the reminder comes on the tick after these
constexpr int kAutoAcceptTicks = 20;        // offer display ticks before autoplay accepts
constexpr int kMultiplierMs = 100;          // tmrmultiplier (its interval grows with the chase)
constexpr int kShowMultiplierFirstMs = 100; // tmrshowmultiplier: its first tick
constexpr int kShowMultiplierMs = 200;      // tmrshowmultiplier: the multiplier display
constexpr int kMultiplierShowTicks = 30;    // the multiplier display ends on this tick
constexpr int kWheelPauseMs = 1000;         // the wheel stands before the spins chase

// ---- Jackpot time ----
constexpr int kJackpotBannerMs = 2000;      // "JACKPOT TIME" before the board comes
constexpr int kBellMs = 100;                // tmrbell: the board slides in
constexpr int kBellStartPauseMs = 200;      // after the bell starts
constexpr int kBoardSlideTicks = 30;        // tmrtick ticks before the board starts to slide
constexpr int kBoardInTicks = 50;           // tmrtick ticks when the board is in place
constexpr int kDecideJackpotMs = 900;       // tmrdecidejackpot as made
constexpr int kDecideJackpotFirstMs = 100;  // tmrdecidejackpot: the first step of the star chase
constexpr int kStarStoppedPauseMs = 4000;   // the star rests before the prize shows
constexpr int kShowJackpotMs = 200;         // tmrshowjackpot: the prize display
constexpr int kShowJackpotTicks = 30;       // the prize display ends and pays on this tick

// ---- The gamble ----
constexpr int kRevealFrameMs = 50;          // each frame of the card peeling back
constexpr int kSlideFrames = 40;            // frames of the WIN / LOSE slide
constexpr int kSlideFrameMs = 16;           // each frame of the slide
constexpr int kLostPauseMs = 3000;          // the lost card stands before the panel closes

// ---- The autoplay limits ----
constexpr int kAwardStopShownMs = 2500;     // tmrstopped: free spins' stop is told while the award's scatters show

// ---- The session reminder ----
constexpr int kSessionCheckMs = 1000;       // tmrsession: whether the reminder is due and nothing runs

// ---- Saving ----
constexpr int kSaveRetryMs = 3000;          // tmrsaveretry: a failed save is tried again
constexpr int kStakeStoreWaitMs = 8;        // a press waits this long for its record's store before the reels turn

// ---- The window ----
constexpr int kSwitchLongestMs = 3000;      // input refused at most this long on the way to full screen
constexpr int kPlaceCheckMs = 50;           // the window's place is checked this often ...
constexpr int kPlaceCheckForMs = 2000;      // ... for this long at most
constexpr int kOwnSwitchMs = 1500;          // a state change this soon after the machine's own switch is its answer

}  // namespace zarn::speeds
