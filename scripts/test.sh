#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test on Debian 12 and on Debian 13: on each, the debug build,
# then the sanitizer build. Debian 13 runs in a root made on this machine (scripts/debian13.sh),
# where the release build is also packed as a .deb, installed, and started.
# Usage: scripts/test.sh [--release 12|13]   (default: both, 12 first)
set -euo pipefail
cd "$(dirname "$0")/.."

releases=(12 13)
case "${1:-}" in
  "") ;;
  --release)
    case "${2:-}" in 12 | 13) releases=("$2") ;; *) echo "usage: $0 [--release 12|13]" >&2; exit 2 ;; esac ;;
  *) echo "usage: $0 [--release 12|13]" >&2; exit 2 ;;
esac
here=$(. /etc/os-release && echo "${VERSION_ID%%.*}")

# The presets, and in a throw-away root the package, on the release this runs on.
leg() {
  scripts/setup-debian.sh test
  local jobs preset
  jobs=$(nproc)
  for preset in debug asan; do
    echo "=== Debian $here: $preset ==="
    cmake --preset "$preset" -DZORVAN_WERROR=ON -DZORVAN_ALL_TESTS=ON >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    # Under the sanitizers every allocation's stack is unwound the slow way (eight frames), which
    # the leak suppressions need: Zorvan then starts several times slower, and a test per core
    # left its windows waiting for the CPU past their deadlines.
    local tests=$jobs
    [ "$preset" = asan ] && tests=$(((jobs + 1) / 2))
    ctest --preset "$preset" -j "$tests"
  done
  [ -n "${ZORVAN_THROWAWAY_ROOT:-}" ] || return 0
  echo "=== Debian $here: the package ==="
  cmake --preset release -DZORVAN_WERROR=ON >/dev/null
  cmake --build --preset release -j "$jobs"
  tests/packaging/installed.sh build/release build/debug/tests/e2e/xhelper
}

for r in "${releases[@]}"; do
  if [ "$r" = "$here" ]; then
    leg
  elif [ "$r" = 13 ] && [ "$here" = 12 ]; then
    echo "=== Debian 13, in a root of its own ==="
    scripts/debian13.sh run scripts/test.sh --release 13
  else
    echo "Debian $r cannot be tested on Debian $here" >&2
    exit 1
  fi
done
