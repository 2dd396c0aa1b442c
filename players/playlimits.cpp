/*
 * Reads and writes the autoplay limits as keys of a slot's section under the application kApp.
 * loadlimits sends each numeric setting through oneof, which keeps a stored value only when it is
 * one of that setting's offered values and otherwise gives 0 (off). savelimits writes each value
 * as decimal text and folds every write result into one flag.
 */
#include "playlimits.h"

#include <algorithm>
#include <string>

#include "playerstore.h"

namespace zarn {

namespace {
const std::string kApp = "marivelslot";

template <std::size_t N>
int oneof(SettingsMedium& store, const std::string& section, const char* key, const std::array<int, N>& values) {
  // Example: autogames "25" reads 25; "30" is not in kGames and reads 0; text that toint32 rejects
  // also reads 0.
  const auto v = toint32(store.read(kApp, section, key));
  return v && std::find(values.begin(), values.end(), *v) != values.end() ? *v : 0;
}
}  // namespace

PlayLimits loadlimits(SettingsMedium& store, const std::string& section) {
  PlayLimits l;
  l.games = oneof(store, section, "autogames", PlayLimits::kGames);
  // On only for exactly -1, the value savelimits writes for on; any other number or unreadable
  // text reads off.
  l.feature = toint32(store.read(kApp, section, "autofeature")).value_or(0) == -1;
  l.bigwin = oneof(store, section, "autowin", PlayLimits::kBigWins);
  l.loss = oneof(store, section, "autoloss", PlayLimits::kLosses);
  l.gain = oneof(store, section, "autogain", PlayLimits::kGains);
  l.reminder = oneof(store, section, "reminder", PlayLimits::kReminders);
  return l;
}

bool savelimits(SettingsMedium& store, const std::string& section, const PlayLimits& l) {
  bool ok = true;
  // A setting that is off and was never stored is left out, so a slot
  // without limits keeps the plain record.
  auto put = [&](const char* key, int value) {
    // A key already stored is rewritten even when 0, so turning a limit off replaces its earlier
    // value instead of leaving it behind.
    if (value == 0 && store.read(kApp, section, key).empty()) return;
    // &= lets a failed write clear the result without stopping the writes after it.
    ok &= store.write(kApp, section, key, std::to_string(value));
  };
  put("autogames", l.games);
  put("autofeature", l.feature ? -1 : 0);
  put("autowin", l.bigwin);
  put("autoloss", l.loss);
  put("autogain", l.gain);
  put("reminder", l.reminder);
  return ok;
}

}  // namespace zarn
