#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Zorvan stopped (SIGSTOP) while a key is pressed, and its X server stopped under it:
# - a triple held, the key pressed during a stop of 1.5 s: the time recorded is the key's own
#   stamp, however old it is by the time the program runs again;
# - the dice running, the key pressed during a stop of several intervals, so that the tick
#   and the key are due at once: the key answers the throw that was on show when it was
#   pressed, a miss timed from that throw's onset, never a hit of the throw that follows;
# - the first key of the program's life pressed while it is stopped, no key before it (the
#   results file's name pasted by a middle click): on the measurement's first throw, with the
#   next throw drawn during the stop, and on a held triple across a stop of 2 s. The key's own
#   stamp times it, and it answers the throw on show when it was pressed;
# - the X server stopped mid-measurement, so that the event loop blocks: SIGTERM, SIGINT and
#   SIGHUP still end Zorvan, with the summary in the file and the signal's status.
# Usage: e2e_zastaveni.sh ZORVAN XHELPER
set -euo pipefail
zorvan=$1
pom=$2
. "$(dirname "$0")/xvfb.sh"
. "$(dirname "$0")/steps.sh"
e2e_init
start_xvfb
trap 'kill -CONT $zpid $xpid 2>/dev/null; kill $zpid $e2e_pids $xpid 2>/dev/null || true; rm -rf "$work"' EXIT

# Line $2 of file $1: "Trefil 330" or "Netrefil 12".
radek() { sed -n "$2p" "$1" | tr -d '\r' | sed 's/:\t/ /; s/ ms$//'; }


# Presses the key; sets $stisk to the middle of the time it took, in ms, and $sirka to half of
# that time: the X server stamped the key within it.
stiskni() {
  local a b
  a=$(now_ms)
  press p
  b=$(now_ms)
  stisk=$(((a + b) / 2))
  sirka=$(((b - a + 1) / 2))
}

passed=0

echo "== a key pressed while Zorvan is stopped on a held triple"
start_zorvan || fail "no window"
# Above 10 s every throw is a forced triple: the first is on show for one interval, the
# second is held. Each confirmation of it measures from the same onset, and the next tick is
# 10 s after the last.
set_interval 10001
results="$work/razitko.txt"
measure_into "$results"
await 10 "the first throw, a triple" shows_triple
prvni=$(dice_now)
druha_trojice() { shows_triple && [ "$(dice_now)" != "$prvni" ]; }
await 20 "the second throw, a held triple" druha_trojice
stiskni
p0=$stisk w0=$sirka
await 10 "the first confirmation" more_lines_than "$results" 0
kill -STOP "$zpid"
stiskni
p1=$stisk w1=$sirka
sleep 1.5 # the stop itself: the stamp more than a second old when the key is handled
kill -CONT "$zpid"
await 10 "the confirmation given while stopped" more_lines_than "$results" 1
stiskni
p2=$stisk w2=$sirka
await 10 "the third confirmation" more_lines_than "$results" 2
read -r v0 t0 < <(radek "$results" 1)
read -r v1 t1 < <(radek "$results" 2)
read -r v2 t2 < <(radek "$results" 3)
echo "recorded $v0 $t0, $v1 $t1, $v2 $t2 ms; keys $((p1 - p0)) (±$((w0 + w1))) and $((p2 - p1)) (±$((w1 + w2))) ms apart"
[ "$v0 $v1 $v2" = "Trefil Trefil Trefil" ] || fail "not three hits"
# Each confirmation measures from the same onset, so the times differ as the stamps do.
for d in "$((t1 - t0)) $((p1 - p0)) $((w0 + w1 + 2))" "$((t2 - t1)) $((p2 - p1)) $((w1 + w2 + 2))"; do
  read -r rozdil ocekavano tolerance <<<"$d"
  [ $((rozdil - ocekavano)) -le "$tolerance" ] && [ $((ocekavano - rozdil)) -le "$tolerance" ] ||
    fail "recorded times $rozdil ms apart, the keys $ocekavano ± $tolerance"
done
stop_and_close ""
[ "$status" -eq 0 ] || fail "exit status $status"
passed=$((passed + 1))

echo "== a key pressed while Zorvan is stopped on running dice"
start_zorvan || fail "no window"
set_interval 200
results="$work/bezi.txt"
measure_into "$results"
pokusy=0
drzene=0
# The dice must run when the program stops: a triple is confirmed, once, and the next throw
# awaited (a confirmation restarts the interval, and the next throw may be a triple again),
# until they show another throw.
jine() { [ "$(dice_now)" != "$1" ]; }
rozbehni() {
  local konec=$((SECONDS + 20)) tvare
  until shows_other_throw; do
    [ $SECONDS -lt $konec ] || fail "no throw other than a triple on the screen for 20 s"
    if shows_triple; then
      tvare=$(dice_now)
      confirm_line "$results"
      pokusy=$((pokusy + 1))
      await 10 "the next throw after the triple $tvare" jine "$tvare"
    fi
    sleep 0.02
  done
}
zkousek=0
for i in $(seq 16); do
  [ "$zkousek" -lt 8 ] || break
  rozbehni
  kill -STOP "$zpid"
  if ! shows_other_throw; then # the tick came between the look and the stop
    kill -CONT "$zpid"
    continue
  fi
  zkousek=$((zkousek + 1))
  zastaveno=$(now_ms)
  sleep 0.1 # the stop: the key pressed a while after it ...
  stiskni
  sleep 0.5 # ... and the next tick overdue, so that it and the key wait together
  kill -CONT "$zpid"
  await 10 "the confirmation given while stopped" more_lines_than "$results" "$pokusy"
  pokusy=$((pokusy + 1))
  read -r v t < <(radek "$results" "$pokusy")
  echo "trial $i: $v $t ms, the key $((stisk - zastaveno)) ms after the stop"
  [ "$v" = Netrefil ] || fail "the key answered a throw that was no triple, recorded $v $t ms"
  # Timed from the onset of the throw on show when it was pressed: not from the tick after.
  [ "$t" -ge $((stisk - sirka - zastaveno - 1)) ] ||
    fail "timed $t ms, less than the $((stisk - sirka - zastaveno)) ms from the stop to the key"
  # A triple thrown by the overdue tick is held for its own confirmation.
  if shows_triple; then
    drzene=$((drzene + 1))
    confirm_line "$results"
    pokusy=$((pokusy + 1))
    read -r v t < <(radek "$results" "$pokusy")
    echo "  the tick after it threw a triple, then confirmed: $v $t ms"
    [ "$v" = Trefil ] || fail "the triple after the stop was not held for its confirmation"
  fi
done
[ "$zkousek" -eq 8 ] || fail "only $zkousek of 16 stops on running dice"
stop_and_close ""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "$zkousek stops, $pokusy confirmations, $drzene triples held after a stop"
passed=$((passed + 1))

# The file name $1 into "Soubor" by a middle click, as text selected in another program: no key.
ended() { ! kill -0 "$1" 2>/dev/null; }
paste_path() {
  local spid x y
  "$pom" select "$1" >"$work/select.out" 2>&1 &
  spid=$!
  e2e_pids="$e2e_pids $spid"
  await 10 "the selection of the file name owned" grep -q owned "$work/select.out"
  read -r x y < <(pos_of Soubor)
  wait_ready "$win" "the main window"
  xdotool mousemove --window "$win" "$x" $((y + top)) click 2
  await 10 "the file name taken from the selection" ended "$spid"
  wait "$spid" || fail "the file name was not taken from the selection"
}

# Reads the dice until "$@" holds for what they show. It reached the screen after $od: set by
# the caller before the step that shows it, then moved on to each read that did not show it as
# the read began.
shown_between() {
  local limit=$((SECONDS + $1)) what=$2 a
  shift 2
  while a=$(now_ms) && ! "$@" >/dev/null; do
    od=$a
    [ $SECONDS -lt $limit ] || fail "waited for $what"
    sleep 0.02
  done
}
same_dice() { [ "$(dice_now)" = "$1" ]; }

# Each case: Zorvan started anew and a measurement begun by clicks alone; then, a while after
# the throw was seen, the program is stopped, the first key of its life pressed during the stop,
# and the stop held on while the key's stamp grows old:
#   the throw on show                 seen to stop, stop to key, key to the end of the stop (s)
#   first: the measurement's first    0.1 0.2 1.5: the next tick due meanwhile
#   held: a held triple               0.1 0.2 2
for pripad in "first 0.1 0.2 1.5" "held 0.1 0.2 2"; do
  read -r pripad pred pauza stop <<<"$pripad"
  echo "== the first key of Zorvan's life, pressed while it is stopped ($pripad)"
  for pokus in 1 2 3; do
    start_zorvan || fail "no window"
    results="$work/prvni-$pripad-$pokus.txt"
    read_dice >/dev/null || fail "no dice to read"
    click_on Ukladat
    paste_path "$results"
    od=$(now_ms)
    click_on Start
    shown_between 10 "the first throw" dice_not "$dice"
    after=$dice
    if [ "$pripad" = held ]; then
      triple_changed=""
      shown_between 45 "a held triple" held_triple
    fi
    sleep "$pred"
    ukazane=$dice
    zastaveno=$(now_ms)
    kill -STOP "$zpid"
    same_dice "$ukazane" && break
    # The tick came before the stop: the key would answer a throw not timed by the test.
    kill -CONT "$zpid"
    echo "attempt $pokus: the dice changed before the stop; again"
    stop_and_close ""
    [ "$pokus" -lt 3 ] || fail "the dice changed before every stop"
  done
  sleep "$pauza"
  stiskni
  sleep "$stop" # the key's stamp grows old
  kill -CONT "$zpid"
  await 10 "the confirmation given while stopped" more_lines_than "$results" 0
  read -r v t < <(radek "$results" 1)
  read -r a b c <<<"$ukazane"
  ocekavano=Netrefil
  [ "$a" = "$b" ] && [ "$b" = "$c" ] && ocekavano=Trefil
  echo "recorded $v $t ms; the key $((stisk - zastaveno)) to $((stisk - od)) ms (±$sirka) after the onset of $ukazane"
  [ "$v" = "$ocekavano" ] || fail "recorded $v, the key answered $ukazane: $ocekavano"
  # From the onset of the throw on show to the key's stamp: the onset came before the stop, and
  # after the last look that did not see it.
  [ "$t" -ge $((stisk - sirka - zastaveno - 1)) ] && [ "$t" -le $((stisk + sirka - od + 1)) ] ||
    fail "recorded $t ms, not $((stisk - sirka - zastaveno)) to $((stisk + sirka - od)) ms"
  stop_and_close ""
  [ "$status" -eq 0 ] || fail "exit status $status"
  passed=$((passed + 1))
done

# The event loop waits for the X server in the throw's repaint, the main thread on a futex:
# seen there five times over a quarter of a second, it is no passing wait.
blokovana() {
  local i
  for i in 1 2 3 4 5; do
    grep -q futex "/proc/$zpid/wchan" 2>/dev/null || return 1
    [ "$i" = 5 ] || sleep 0.05
  done
}
# As from a terminal: a shell starts its background jobs with SIGINT ignored.
zorvan="$work/zorvan-spust"
printf '#!/bin/sh\nexec env --default-signal "%s" "$@"\n' "$1" >"$zorvan"
chmod +x "$zorvan"
for sig in TERM INT HUP; do
  echo "== SIG$sig while the X server is stopped"
  start_zorvan || fail "no window"
  results="$work/blokovana-$sig.txt"
  measure_into "$results"
  confirm_line "$results"
  confirm_line "$results"
  kill -STOP "$xpid"
  await 10 "the event loop to block on the stopped X server" blokovana
  zacatek=$(now_ms)
  kill -s "$sig" "$zpid"
  wait_exit 10 "SIG$sig"
  echo "ended $(($(now_ms) - zacatek)) ms after SIG$sig, exit status $status"
  kill -CONT "$xpid"
  [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail "exit status $status"
  cat -A "$results" | sed 's/^/  /'
  [ "$(attempt_lines "$results")" -eq 2 ] && [ "$(wc -l <"$results")" -eq 7 ] || fail "not 2 attempts and the summary"
  tail -1 "$results" | grep -qa $'^Pocet neuspesnych pokusu:\t[0-9]*\r$' || fail "no summary"
  passed=$((passed + 1))
done

echo "$passed passed, 0 failed"
