// The progressive jackpot meters over a long run, and the prize of jackpot time.
#pragma once

namespace zarn::sim {

// The long-run meter levels at a jackpot time (a meter grows on every paid
// spin and returns to its floor when won).
struct Meters {
  double grand = 0, major = 0, minor = 0;
};
Meters longrunmeters();

// The mean prize of one jackpot time in coins: the board's sixteen cells at
// the total bet and meter levels given.
double jackpotprize(int totalbet, const Meters& m);

}  // namespace zarn::sim
