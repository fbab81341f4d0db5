#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A soak: throws every millisecond for a while, triples confirmed quickly and now and then a
# key on running dice. Nothing may be lost, the program must end cleanly, and its memory must
# stay flat. zorvan-bench plays the test person and does the counting.
# Usage: e2e_soak.sh ZORVAN ZORVAN-BENCH [SECONDS]
set -euo pipefail
zorvan=$1
bench=$2
seconds=${3:-20}
. "$(dirname "$0")/xvfb.sh"
e2e_init
start_xvfb
"$bench" --zorvan "$zorvan" --soak "$seconds" --soak-interval 1
