#!/usr/bin/env bash
# Builds the Debian package from the built tree and checks it:
#   test_package.sh <build folder> <application id> <version>
# control fields (name, version, section, architecture, the library
# dependencies found by dpkg-shlibdeps and the soundfont and fonts), the exact
# file list in the Debian layout, stripped programs, and lintian without an
# error or a warning.
set -euo pipefail

BUILD=${1:?usage: test_package.sh <build> <id> <version>}
ID=${2:?}
VERSION=${3:?}

fail() { echo "test_package: FAIL: $*" >&2; exit 1; }
# grep that reads all of its input (grep -q would end a pipe early under pipefail).
has() { grep "$@" >/dev/null; }
note() { echo "test_package: $*"; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/zarn-package.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

(cd "$BUILD" && cpack -G DEB -B "$TMP" --config CPackConfig.cmake >"$TMP/cpack.log" 2>&1) \
  || { cat "$TMP/cpack.log" >&2; fail "cpack -G DEB"; }
arch=$(dpkg --print-architecture)
DEB="$TMP/zarn_${VERSION}_${arch}.deb"
[ -f "$DEB" ] || fail "no $(basename "$DEB") made"

# ---- Control fields ----
field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = zarn ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer has no address"
description=$(field Description)
[[ "${description%%$'\n'*}" == "video slot machine"* ]] || fail "Description synopsis: ${description%%$'\n'*}"
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "Description has no long text"
depends=$(field Depends)
for dep in 'libc6 (>=' 'libqt6widgets6 (>=' 'libqt6svg6 (>=' 'libsdl2-mixer-2.0-0 (>=' 'libfluidsynth3 (>=' \
           timgm6mb-soundfont fonts-dejavu-core fonts-liberation2 fonts-comic-neue fonts-urw-base35; do
  [[ ", $depends," == *", $dep"* ]] || fail "Depends lacks $dep: $depends"
done
dpkg-deb -I "$DEB" | has ' md5sums ' || fail "no md5sums"
note "control: $(field Package) $(field Version) $(field Section) $(field Architecture)"

# ---- Files, in the Debian layout ----
expected=(
  ./usr/games/zarn
  ./usr/games/zarnsim
  "./usr/share/applications/$ID.desktop"
  "./usr/share/metainfo/$ID.metainfo.xml"
  "./usr/share/icons/hicolor/scalable/apps/$ID.svg"
  "./usr/share/icons/hicolor/symbolic/apps/$ID-symbolic.svg"
  ./usr/share/man/man6/zarn.6.gz
  ./usr/share/man/man6/zarnsim.6.gz
  ./usr/share/doc/zarn/copyright
  ./usr/share/doc/zarn/changelog.gz
  ./usr/share/help/C/zarn/index.html
)
for px in 16 22 24 32 48 64 128 256 512; do expected+=("./usr/share/icons/hicolor/${px}x${px}/apps/$ID.png"); done
dpkg-deb -c "$DEB" >"$TMP/contents"
diff <(printf '%s\n' "${expected[@]}" | sort) <(grep -v '^d' "$TMP/contents" | awk '{print $6}' | sort) \
  || fail "package files differ from the expected set (< expected, > packaged)"
if awk '{print $2}' "$TMP/contents" | grep -v -x root/root; then fail "files not owned by root"; fi

mkdir "$TMP/x"
dpkg-deb -x "$DEB" "$TMP/x"
for prog in zarn zarnsim; do
  file "$TMP/x/usr/games/$prog" | has ", stripped" || fail "$prog is not stripped"
done
zcat "$TMP/x/usr/share/man/man6/zarn.6.gz" | has '^\.TH ZARN 6' || fail "zarn.6.gz is no manual page"
note "${#expected[@]} files in the Debian layout"

# ---- lintian: no error, no warning, no hardening tag at any level (the others are listed) ----
lintian --info --display-info "$DEB" >"$TMP/lintian.log" 2>&1 || true
grep -v -e '^N:' -e 'running with root privileges' "$TMP/lintian.log" || true
if grep -q -e '^E:' -e '^W:' "$TMP/lintian.log"; then fail "lintian reports errors or warnings"; fi
if grep -e '^[EWIPX]: [^ ]*: hardening-' "$TMP/lintian.log"; then fail "lintian reports missing hardening"; fi
# The fortified calls lintian looks for are really there.
for prog in zarn zarnsim; do
  readelf --dyn-syms -W "$TMP/x/usr/games/$prog" | has '__[a-z_]*_chk@' || fail "$prog calls no fortified libc function"
done
note "PASS"
