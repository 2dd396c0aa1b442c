#!/usr/bin/env bash
# The manual's KEYS section names exactly the keys the game handles:
#   test_manual_keys.sh <source folder> <zarn.6> [help page]
# The game's keys are read from the windows' code: every key it compares with
# or switches on (modifier keys aside, which are no key press of their own),
# and Tab with Shift+Tab wherever it sets a focus order. A key added to the game
# and not to the manual fails, and so does a key the manual lists that the game
# no longer handles. The help page, when given, names every one of them too.
set -euo pipefail

SRC=${1:?usage: test_manual_keys.sh <source> <zarn.6>}
MAN=${2:?}
HELP=${3:-}

fail() { echo "test_manual_keys: FAIL: $*" >&2; exit 1; }
note() { echo "test_manual_keys: $*"; }

# The names the manual uses for Qt's keys.
manname() {
  case "$1" in
    Backtab) echo Shift+Tab ;;
    *) echo "$1" ;;
  esac
}
modifiers=" Shift Control Alt AltGr Meta Super_L Super_R Hyper_L Hyper_R CapsLock NumLock ScrollLock "

sources=()
for f in "$SRC"/ui/*.cpp "$SRC"/app/*.cpp; do
  [ -f "$f" ] || continue
  case "$(basename "$f")" in test_*) continue ;; esac
  sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || fail "no window code under $SRC/ui"

game=$(
  grep -ohE '(case +|== *)Qt::Key_[A-Za-z0-9_]+' "${sources[@]}" | sed 's/.*Qt::Key_//' | sort -u |
    while read -r k; do
      case "$modifiers" in *" $k "*) continue ;; esac
      manname "$k"
    done
  if grep -qE 'setTabOrder|Qt::TabFocus|Qt::StrongFocus' "${sources[@]}"; then
    echo Tab
    echo Shift+Tab
  fi
)
game=$(echo "$game" | sort -u)
[ -n "$game" ] || fail "found no key in the window code"

# The tags of the KEYS section: the line after each .TP, with its formatting
# and the separators taken out.
manual=$(
  awk '/^\.SH /{ keys = ($2 == "KEYS") } keys && tag { print; tag = 0 } keys && /^\.TP/ { tag = 1 }' "$MAN" |
    sed -E 's/^\.[A-Z]+ //; s/"//g; s/,/ /g' | tr ' ' '\n' | sed '/^$/d' | sort -u
)
[ -n "$manual" ] || fail "$MAN has no KEYS section with tagged keys"

missing=$(comm -23 <(echo "$game") <(echo "$manual"))
extra=$(comm -13 <(echo "$game") <(echo "$manual"))
[ -z "$missing" ] || fail "keys the game handles that the manual's KEYS section lacks: $(echo $missing)"
[ -z "$extra" ] || fail "keys the manual lists that the game does not handle: $(echo $extra)"
if [ -n "$HELP" ]; then
  helpkeys=$(grep -o '<kbd>[^<]*</kbd>' "$HELP" | sed 's/<[^>]*>//g' | sort -u)
  for k in $game; do
    for part in ${k//+/ }; do
      echo "$helpkeys" | grep -qxF "$part" || fail "the help page $(basename "$HELP") does not name the key $k"
    done
  done
fi
note "PASS: $(echo "$game" | wc -l) keys, the same in the game and the manual: $(echo $game)"
