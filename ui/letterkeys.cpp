/*
 * Keeps the keyboard-play letters in one fixed table and joins them into a single line of text.
 */
#include "letterkeys.h"

#include <QStringList>

namespace zarn {

const std::vector<LetterKey>& letterkeys() {
  // Built once on the first call; every caller gets the same vector.
  static const std::vector<LetterKey> letters = {
      {'I', "insert credit"}, {'L', "lines"},    {'B', "bet"},    {'P', "autoplay"}, {'G', "gamble"},  {'R', "red"},
      {'K', "black"},         {'T', "take win"}, {'A', "accept"}, {'N', "reject"},   {'M', "menu"},
      {'O', "options"},       {'H', "history"},
  };
  return letters;
}

QString letterlist() {
  QStringList keys;
  for (const LetterKey& k : letterkeys()) keys << QString("%1 %2").arg(QChar(k.letter), k.what);
  return keys.join(", ");
}

}  // namespace zarn
