#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The results file's name goes away mid-measurement. Deleted: a new file under the name gets
# every line, and the summary at the stop. Renamed: the renamed file keeps everything, to the
# summary, and the name gets it all too. Its folder renamed and a symbolic link to another
# folder put in its place: the file in the renamed folder keeps everything, and nothing is
# written into the other folder. Its folder removed: the write error box, once.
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
# What is done after two lines; the file that then holds everything (relative to the case's
# folder); another that must be the same, or -.
while read -r zasah cely_soubor stejny; do
  echo "== the results file: $zasah"
  start_zorvan || fail "no window"
  d="$work/$zasah"
  mkdir -p "$d/slozka" "$d/jina"
  results="$d/slozka/vysledky.txt"
  measure_into "$results"
  confirm_line "$results"
  confirm_line "$results"
  case $zasah in
    smazat) rm "$results" ;;
    prejmenovat) mv "$results" "$d/slozka/jine.txt" ;;
    slozka-odkazem) mv "$d/slozka" "$d/prejmenovana" && ln -s jina "$d/slozka" ;;
  esac
  # The next line brings the name back, with the two before it, or goes on in the file.
  press p
  await 10 "three attempts in $cely_soubor" more_lines_than "$d/$cely_soubor" 2
  confirm_line "$d/$cely_soubor"
  stop_and_close "$chyba"
  [ "$status" -eq 0 ] || fail "exit status $status"
  cat -A "$d/$cely_soubor" | sed 's/^/  /'
  cely "$d/$cely_soubor" 4 || fail "$cely_soubor is not whole"
  if [ "$stejny" != - ]; then
    cmp "$d/$cely_soubor" "$d/$stejny" || fail "$stejny does not hold everything"
  fi
  [ -z "$(ls -A "$d/jina")" ] || fail "written into the other folder: $(ls -A "$d/jina")"
  passed=$((passed + 1))
done <<'EOF'
smazat slozka/vysledky.txt -
prejmenovat slozka/vysledky.txt slozka/jine.txt
slozka-odkazem prejmenovana/vysledky.txt -
EOF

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
