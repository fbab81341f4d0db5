#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts Zorvan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh run
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/src/app/zorvan "$@"
