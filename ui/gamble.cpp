// The gamble of the machine window.
#include "zarn.h"

namespace zarn {

void Zarn::gamblestart() { doublebutton->setPictureShown(false); }
void Zarn::betcolour(bool) {}
void Zarn::betsuit(int) {}
void Zarn::collect() {}

}  // namespace zarn
