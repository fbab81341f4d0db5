#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs a release build, installs the .deb as a user would, and starts the installed program:
# its timing report on each kind of desktop, and one whole measurement on Xvfb. It changes the
# system, so it runs only in a throw-away root.
# Usage: tests/packaging/installed.sh BUILD_DIR XHELPER
set -euo pipefail
build=$1
pom=$(realpath "$2")
tests=$(cd "$(dirname "$0")/.." && pwd)
[ -n "${ZORVAN_THROWAWAY_ROOT:-}" ] || { echo "installed.sh installs a package: only in a throw-away root" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$tests/packaging/package.sh" "$build" "$pom" "$work"
deb=$(echo "$work"/zorvan_*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"
[ "$(command -v zorvan)" = /usr/bin/zorvan ] || { echo "zorvan is not on the PATH after the install"; exit 1; }
bash "$tests/e2e/e2e_casovani.sh" /usr/bin/zorvan
bash "$tests/e2e/e2e_mereni.sh" /usr/bin/zorvan "$pom"
echo "installed $(dpkg-query -W -f='${Package} ${Version}' zorvan): it starts and measures"
