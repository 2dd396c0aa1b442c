// returntablegen FILE: writes the table of theoretical returns (returntable.h)
// as C++ source: the exact whole return of every line setting, bet and payout
// setting, from one solution of the par sheet.
#include <cstdio>
#include <string>

#include "parsheet.h"
#include "slotmachine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: returntablegen FILE\n");
    return 2;
  }
  std::string out =
      "// Written by returntablegen from the exact solver; do not edit.\n"
      "#include \"returntable.h\"\n\nnamespace zarn {\n\nextern const TheoreticalReturn kReturnTable[];\n"
      "extern const int kReturnTableSize;\n\nconst TheoreticalReturn kReturnTable[] = {\n";
  int n = 0;
  char row[256];
  for (int lines : zarn::sim::kLineSettings)
    for (int level = 1; level <= 6; ++level)
      for (int pay = 1; pay <= 5; ++pay) {
        const int bet = zarn::kBetPerLevel[static_cast<std::size_t>(level)];
        const zarn::sim::WholeReturn w = zarn::sim::wholereturn(lines, bet, pay);
        std::snprintf(row, sizeof row, "    {%d, %d, %d, %.12g, %.12g, %.12g, %.12g},\n", lines, bet, pay, w.base_rtp,
                      w.free_spins_rtp, w.jackpot_rtp, w.total_rtp);
        out += row;
        ++n;
      }
  out += "};\nconst int kReturnTableSize = " + std::to_string(n) + ";\n\n}  // namespace zarn\n";
  // Written whole or not at all: a half-written table must not be compiled.
  const std::string tmp = std::string(argv[1]) + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
