// The letter keys of keyboard play, as the about window, the README and the
// manual page list them.
#pragma once

#include <QString>
#include <vector>

namespace zarn {

struct LetterKey {
  char letter;       // the key, upper case
  const char* what;  // what it presses
};

const std::vector<LetterKey>& letterkeys();
// One line of them: "I insert credit, L lines, ...".
QString letterlist();

}  // namespace zarn
