#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The results file's name goes away mid-measurement. Deleted: a new file under the name gets
# every line, and the summary at the stop. Renamed: the renamed file keeps everything, to the
# summary, and the name gets it all too. Its folder removed: the write error box, once.
# Usage: e2e_jmeno.sh ZORVAN XHELPER
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/steps.sh"
e2e_init
start_xvfb
chyba="Chyba při zápisu souboru"

# The file holds $2 attempts and a summary that counts them.
cely() {
  [ "$(attempt_lines "$1")" -eq "$2" ] && [ "$(wc -l <"$1")" -eq $(($2 + 5)) ] &&
    tail -2 "$1" | tr -d '\r' | awk -F'\t' '{ s += $2 } END { exit s != '"$2"' }'
}

passed=0
for zasah in smazat prejmenovat; do
  echo "== the results file: $zasah"
  start_zorvan || fail "no window"
  mkdir -p "$work/$zasah"
  results="$work/$zasah/vysledky.txt"
  measure_into "$results"
  confirm_line "$results"
  confirm_line "$results"
  if [ "$zasah" = smazat ]; then
    rm "$results"
  else
    mv "$results" "$work/$zasah/jine.txt"
  fi
  # The next line brings the name back, with the two before it.
  press p
  await 10 "the name back with three attempts" more_lines_than "$results" 2
  confirm_line "$results"
  stop_and_close "$chyba"
  [ "$status" -eq 0 ] || fail "exit status $status"
  cat -A "$results" | sed 's/^/  /'
  cely "$results" 4 || fail "the file under the name is not whole"
  if [ "$zasah" = prejmenovat ]; then
    cmp "$results" "$work/$zasah/jine.txt" || fail "the renamed file does not hold everything"
  fi
  passed=$((passed + 1))
done

echo "== the results file's folder removed"
start_zorvan || fail "no window"
mkdir "$work/slozka"
results="$work/slozka/vysledky.txt"
measure_into "$results"
confirm_line "$results"
rm -r "$work/slozka"
press p
await 10 "the write error box" window_shown "$chyba"
"$pom" close "$(visible_window "$chyba")"
await 5 "the write error box to close" window_not_shown "$chyba"
stop_and_close "$chyba"
[ "$status" -eq 0 ] || fail "exit status $status"
[ ! -e "$results" ] || fail "a file where the folder was"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
