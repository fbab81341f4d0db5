# SPDX-License-Identifier: MIT
# Sourced after xvfb.sh by the tests that wait for each step's effect: every wait has a
# deadline and fails naming what it waited for.

# cekej SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, or fails the test after
# SECONDS naming WHAT.
cekej() {
  local limit=$1 co=$2 konec
  konec=$((${EPOCHREALTIME/./} + limit * 1000000))
  shift 2
  until "$@"; do
    [ "${EPOCHREALTIME/./}" -lt "$konec" ] || fail "waited $limit s for $co"
    sleep 0.02
  done
}

# Milliseconds on the wall clock, for differences.
ted_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

attempt=$'^(Trefil|Netrefil):\t[0-9]+ ms\r$'

# The attempt lines in results file $1 (0 while it does not exist).
pokusu() {
  local n
  n=$(grep -caE "$attempt" "$1" 2>/dev/null) || true
  echo "${n:-0}"
}
vic_nez() { [ "$(pokusu "$1")" -gt "$2" ]; }

# The id of the visible window titled exactly $1, or nothing.
okno() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
je_okno() { [ -n "$(okno "$1")" ]; }

# Starts the measurement into file $1 and waits for it to be created.
mereni_do() {
  start_measurement "$1"
  cekej 10 "the results file $1 to be created" test -e "$1"
}

# Confirms with the key and waits for its line in file $1.
potvrd() {
  local pred
  pred=$(pokusu "$1")
  press p
  cekej 10 "attempt line $((pred + 1)) in $1" vic_nez "$1" "$pred"
}

# The three dice as they are on the screen, e.g. "4 4 4".
kostky() { "$pom" dice "$win" "$top"; }
# Whether they show a triple, or some other throw.
trojice() {
  local a b c
  read -r a b c < <(kostky) || return 1
  [ "$a" -ge 1 ] && [ "$a" = "$b" ] && [ "$b" = "$c" ]
}
netrojice() {
  local a b c
  read -r a b c < <(kostky) || return 1
  [ "$a" -ge 1 ] && [ "$b" -ge 1 ] && [ "$c" -ge 1 ] && ! { [ "$a" = "$b" ] && [ "$b" = "$c" ]; }
}

# "Konec měření", then the close request until the program has ended (a close during the
# measurement is refused); sets $status. A box still open after the stop fails the test.
konec_mereni() {
  klik_na Stop
  local box=$1
  cekej 20 "Zorvan to end after Konec měření" skonceno "$box"
  status=0
  wait "$zpid" || status=$?
  zpid=""
}
skonceno() {
  [ -n "$1" ] && je_okno "$1" && fail "the box \"$1\" after Konec měření"
  kill -0 "$zpid" 2>/dev/null || return 0
  "$pom" close "$win" 2>/dev/null || true
  return 1
}

# The interval dialog sets $1 ms; the main window has the focus again after it.
interval() {
  open_settings_dialog 1 || fail "no interval dialog"
  xdotool key --delay 50 Tab Tab $(echo "$1" | sed 's/./& /g') Tab Return
  cekej 5 "the interval dialog to close" dialog_closed
}
