#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build tree into a scratch prefix and checks that a desktop finds everything there.
# Usage: tests/packaging/install.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cmake --install "$build" --prefix "$root" >/dev/null

fail=0
for f in bin/zorvan \
  share/applications/cz.zorvan.Zorvan.desktop \
  share/metainfo/cz.zorvan.Zorvan.metainfo.xml \
  share/icons/hicolor/32x32/apps/cz.zorvan.Zorvan.png \
  share/icons/hicolor/scalable/apps/cz.zorvan.Zorvan.svg \
  share/doc/zorvan/copyright \
  share/doc/zorvan/changelog.Debian.gz \
  share/man/man1/zorvan.1.gz; do
  [ -f "$root/$f" ] || { echo "not installed: $f"; fail=1; }
done
[ -x "$root/bin/zorvan" ] || { echo "bin/zorvan is not executable"; fail=1; }

# desktop-file-validate reports warnings but exits 0 on them.
out=$(desktop-file-validate "$root/share/applications/cz.zorvan.Zorvan.desktop" 2>&1) || fail=1
[ -n "$out" ] && echo "$out"
if grep -qE ': (error|warning): ' <<<"$out"; then fail=1; fi

exit $fail
