#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs a build tree as a .deb, lints it, unpacks it and checks what a user would get.
# Usage: tests/packaging/package.sh BUILD_DIR XHELPER [KEEP_DIR]   (KEEP_DIR: where the .deb is
# left for an install)
set -euo pipefail
build=$1
pom=$2
keep=${3:-}
xvfb_sh=$(dirname "$0")/../e2e/xvfb.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
problem() { echo "$*"; fail=1; }

# The unpacked program starts under Xvfb, and closing its window from outside, as a window
# manager's close box would, ends it with status 0.
check_binary_runs() {
  [ -f "$1" ] && [ -x "$1" ] || { problem "usr/bin/zorvan is missing or not executable"; return; }
  . "$xvfb_sh"
  start_xvfb || { problem "no Xvfb"; return; }
  "$1" >"$work/zorvan.log" 2>&1 &
  local zpid=$! win status=0
  win=$(main_window 20) || true
  if [ -z "$win" ]; then
    problem "the unpacked zorvan shows no window within 20 s"; kill "$zpid"
  else
    "$pom" close "$win"
    if timeout 10 tail -s 0.05 --pid="$zpid" -f /dev/null; then
      wait "$zpid" || status=$?
      [ "$status" -eq 0 ] || problem "the unpacked zorvan exited with $status: $(cat "$work/zorvan.log")"
    else
      problem "the unpacked zorvan still ran 10 s after the close request: $(cat "$work/zorvan.log")"
      kill -KILL "$zpid"
    fi
  fi
  kill "$xpid" 2>/dev/null || true
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/out/zorvan_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single .deb"; ls -R "$work/out"; exit 1; }
deb=${debs[0]}
echo "built $(basename "$deb")"
field() { dpkg-deb --field "$deb" "$1"; }

# Lintian grumbles on stderr when run as root; that is no finding.
lint=$(lintian --display-info "$deb" 2>/dev/null) || true
[ -n "$lint" ] && echo "$lint"
if grep -q '^[EW]: ' <<<"$lint"; then problem "lintian found errors or warnings"; fi

# The version names the release it was built on, so that both can stand in one archive.
release=$(. /etc/os-release && echo "${VERSION_ID%%.*}")
[[ "$(field Version)" == *"~deb$release" ]] || problem "Version not for Debian $release: $(field Version)"

grep -q 'libqt6widgets6' <<<"$(field Depends)" || problem "Depends not computed from the binary: $(field Depends)"
grep -q 'fonts-liberation' <<<"$(field Depends)" || problem "Depends lacks the font: $(field Depends)"
# The exact Qt the build used, by the name its core library's package provides for it
# (qt6-base-abi on Debian 12, qt6-base-private-abi on 13).
qtcore=$(ldd "$build/src/app/zorvan" | awk '/libQt6Core/ { print $3 }')
owner=$(dpkg-query --search "$(realpath "$qtcore")" | cut -d: -f1)
abi=$(dpkg-query -W -f='${Provides}' "$owner" | grep -oE 'qt6-base-(private-)?abi \(= [^)]*\)' | head -1) || true
[ -n "$abi" ] && grep -qF "$abi" <<<"$(field Depends)" || problem "Depends lacks ${abi:-the Qt ABI} of $owner: $(field Depends)"
grep -q 'qt6-wayland' <<<"$(field Depends)" || problem "Depends lacks qt6-wayland: $(field Depends)"
[ "$(field Recommends)" = "qt6-translations-l10n" ] || problem "Recommends: $(field Recommends)"

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/share/applications/cz.zorvan.Zorvan.desktop \
  usr/share/metainfo/cz.zorvan.Zorvan.metainfo.xml \
  usr/share/icons/hicolor/32x32/apps/cz.zorvan.Zorvan.png \
  usr/share/icons/hicolor/scalable/apps/cz.zorvan.Zorvan.svg \
  usr/share/doc/zorvan/copyright \
  usr/share/doc/zorvan/changelog.Debian.gz \
  usr/share/man/man1/zorvan.1.gz; do
  [ -f "$root/$f" ] || problem "not in the package: $f"
done
bin=$root/usr/bin/zorvan
if ldd "$bin" 2>&1 | grep -q 'not found'; then problem "unresolved libraries: $(ldd "$bin")"; fi
check_binary_runs "$bin"
[ -z "$keep" ] || cp "$deb" "$keep/"

exit $fail
