/*
 * Works out an outcome's pay from copies of the machine's tables. shown reads one cell of a reel
 * strip, and evaluate uses it to count scatters over all fifteen visible cells and to follow each
 * played line from reel 1, pricing runs through pay. The caller keeps the linecount array between
 * calls, and evaluate updates it. The other functions are range-checked lookups for the bonus
 * wheel, the jackpot board and the gamble.
 */
#include "soakrules.h"


namespace soak {

namespace {

// Cells 0..28 of each reel strip, top to bottom; at stop k a reel shows cells
// k, k+1 and k+2.
constexpr Strip kStrips[6] = {
    "",
    "BPJKBAJUBQDBXJDQCJPKAKSBAUQKA",
    "KBWKQBJQDXUPQJCKBACQJSDBUWKQJ",
    "ASBQAPXUADPWBAJQUSCBUJKPBUQAC",
    "XUPDKBDXUPQWJBKABJSCBUQASWKUJ",
    "KBAKQPUJSXUBDQPJAUCSDKJBAQSDQ",
};

// The row each line crosses on reels 1..5.
constexpr int kLineRows[26][5] = {
    {},
    {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
    {0, 0, 1, 0, 0}, {2, 2, 1, 2, 2}, {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {1, 1, 0, 1, 1},
    {1, 1, 2, 1, 1}, {0, 1, 1, 1, 0}, {2, 1, 1, 1, 2}, {0, 1, 0, 1, 0}, {1, 0, 1, 0, 1},
    {2, 1, 2, 1, 2}, {1, 2, 1, 2, 1}, {0, 2, 0, 2, 0}, {2, 0, 2, 0, 2}, {1, 0, 2, 0, 1},
    {1, 2, 0, 2, 1}, {1, 0, 1, 2, 1}, {1, 2, 1, 0, 1}, {0, 0, 0, 1, 2}, {2, 2, 2, 1, 0},
};

// Pays per coin on a line for runs of 2, 3, 4 and 5.
struct Pay {
  char symbol;
  // Indexed by the run length itself, so entries 0 and 1 stay zero; of these symbols only B pays a
  // run of 2.
  int run[6];
};
constexpr Pay kPays[] = {
    {'S', {0, 0, 0, 300, 600, 1500}}, {'C', {0, 0, 0, 100, 250, 800}}, {'P', {0, 0, 0, 100, 250, 800}},
    {'A', {0, 0, 0, 50, 75, 150}},    {'U', {0, 0, 0, 20, 40, 125}},   {'D', {0, 0, 0, 20, 50, 150}},
    {'B', {0, 0, 2, 10, 20, 100}},    {'K', {0, 0, 0, 15, 50, 175}},   {'Q', {0, 0, 0, 10, 20, 100}},
    {'J', {0, 0, 0, 5, 20, 100}},
};

// Scatter pay in multiples of the total bet for 0..5 scatters.
constexpr int kScatterPay[6] = {0, 0, 1, 5, 10, 20};

// A symbol not in kPays, such as W or X, or a run outside 2..5 pays 0; pay('S', 5) is 1500 and
// pay('S', 1) is 0.
int pay(char symbol, int run) {
  for (const Pay& p : kPays)
    if (p.symbol == symbol) return run >= 2 && run <= 5 ? p.run[run] : 0;
  return 0;
}

}  // namespace

char shown(int reel, int stop, int row) {
  // Out-of-range arguments give '?', which matches no symbol, so it never pays or counts as a
  // scatter.
  if (reel < 1 || reel > 5 || stop < 1 || stop > 22 || row < 0 || row > 2) return '?';
  return kStrips[reel][stop + row];
}

std::vector<int> scatterstops(int reel) {
  std::vector<int> stops;
  for (int stop = 1; stop <= 22; ++stop)
    for (int row = 0; row < 3; ++row)
      if (shown(reel, stop, row) == 'X') {
        stops.push_back(stop);
        // The break lists each stop once even when two rows show the scatter.
        break;
      }
  return stops;
}

Evaluation evaluate(const std::array<int, 6>& stops, int lines, int betperline,
                    std::array<std::int16_t, 26>& linecount) {
  Evaluation e;
  e.stops = stops;
  for (int r = 1; r <= 5; ++r)
    for (int row = 0; row < 3; ++row)
      if (shown(r, stops[r], row) == 'X') ++e.scatters;
  const int totalbet = betperline * lines;
  // Factors above five are capped at the fifth entry; three scatters at 25 lines and 2 a line pay
  // 50 x 5 = 250 coins.
  e.scattercoins = totalbet * kScatterPay[e.scatters > 5 ? 5 : e.scatters];
  for (int L = 1; L <= lines && L <= 25; ++L) {
    const char first = shown(1, stops[1], kLineRows[L][0]);
    // Only the leftmost symbol decides a line, so a line led by the scatter or a wild never pays.
    if (first == 'X' || first == 'W') continue;
    int run = 1;
    for (int r = 2; r <= 5; ++r) {
      const char c = shown(r, stops[r], kLineRows[L][r - 1]);
      // Wilds extend the run on reels 2..5; the run ends at the first other symbol.
      if (c != first && c != 'W') break;
      ++run;
    }
    const int perline = pay(first, run);
    if (perline == 0) continue;
    // Two balloons do not pay on a line that paid a longer run since the
    // spin started.
    if (run == 2 && linecount[L] > 2) continue;
    e.lineresult[L] = static_cast<std::int16_t>(L);
    // After a run of 3, linecount[L] is 3, so a later run of two balloons on this line is held
    // back.
    linecount[L] = static_cast<std::int16_t>(run);
    e.pays[L] = LinePay{L, first, run, betperline * perline};
    e.linecoins += betperline * perline;
  }
  return e;
}

int ballspins(int ball) {
  constexpr int spins[9] = {0, 30, 5, 10, 5, 15, 5, 10, 5};
  return ball >= 1 && ball <= 8 ? spins[ball] : 0;
}

int ballmultiplier(int ball) {
  constexpr int multipliers[9] = {0, 10, 2, 3, 2, 5, 2, 3, 2};
  return ball >= 1 && ball <= 8 ? multipliers[ball] : 0;
}

Cell boardcell(int cell) {
  constexpr Cell cells[17] = {Cell::bet10, Cell::bet20, Cell::bet10, Cell::bet20, Cell::grand, Cell::bet10,
                              Cell::minor, Cell::bet10, Cell::bet30, Cell::bet20, Cell::bet10, Cell::minor,
                              Cell::bet10, Cell::major, Cell::bet10, Cell::bet20, Cell::bet30};
  return cell >= 1 && cell <= 16 ? cells[cell] : Cell::bet10;
}

bool gamblewon(int bet, int suit) {
  // Suits 1 and 3 are red: bet 5 wins on them, bet 6 wins on 2 and 4, and bets 1..4 win only on
  // that exact suit.
  const bool red = suit == 1 || suit == 3;
  if (bet == 5) return red;
  if (bet == 6) return !red;
  return bet == suit;
}

int gamblefactor(int bet) { return bet >= 5 ? 2 : 4; }

}  // namespace soak
