#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and runs every test: the debug build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh test
jobs=$(nproc)
for preset in debug asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" -DZORVAN_WERROR=ON -DZORVAN_ALL_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
