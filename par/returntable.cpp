/*
 * Exposes the build-generated return table as a span and finds one setting's row by scanning every
 * row.
 */
#include "returntable.h"

namespace zarn {

// Written by returntablegen when the program is built.
extern const TheoreticalReturn kReturnTable[];
extern const int kReturnTableSize;

std::span<const TheoreticalReturn> theoreticalreturns() {
  return {kReturnTable, static_cast<std::size_t>(kReturnTableSize)};
}

const TheoreticalReturn* theoreticalreturn(int lines, int bet, int machinepay) {
  // The first row matching all three fields is returned; any unlisted setting gives null.
  for (const TheoreticalReturn& r : theoreticalreturns())
    if (r.lines == lines && r.bet == bet && r.machinepay == machinepay) return &r;
  return nullptr;
}

}  // namespace zarn
