#include "pictures.h"
namespace zarn::art::detail {
void addBonus(Catalogue&) {}
}
