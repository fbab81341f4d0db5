#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Zorvan on KDE's compositor (KWin of Plasma 6, headless, Qt on its wayland platform), keys and
# the pointer through KWin's fake input. Each window has the frame KWin draws (server-side
# decorations asked for and given, no frame of Qt's inside the window), seen on the screen. Each
# dialog (the file chooser, both settings dialogs, the About box, the refusal message box) opens
# with the keyboard and is told modal to KWin through xdg_wm_dialog_v1; each dialog of the main
# window keeps the keyboard after a click on that window. Then a whole measurement with the
# results file, and Alt+F4, KWin's close. KWin shows its screen here only as the picture of the Xvfb window it paints into
# (scripts/session/kwin.sh --xvfb).
# Usage: e2e_kwin.sh ZORVAN KWIN_HELPER [SCREENSHOT_FOLDER]
set -euo pipefail
zorvan=$(realpath "$1")
pom=$(realpath "$2")
shots=${3:+$(realpath "$3")}
here=$(realpath "$(dirname "$0")")
if [ -z "${ZORVAN_SESSION_LOGS:-}" ]; then
  exec "$here/../../scripts/session/kwin.sh" --xvfb "$0" "$@"
fi
. "$here/helper.sh"
start_test
logs() { kwin_logs; }

coproc POM { exec "$pom"; }

log=$work/zorvan.log
# The toplevel last titled TITLE, and the line of the log where it was made.
toplevel() {
  local t
  t=$(grep -aoP "xdg_toplevel[@#]\\K[0-9]+(?=\\.set_title\\(\"$1\"\\))" "$log" | tail -1)
  [ -n "$t" ] || return 1
  made=$(grep -anP "get_toplevel\\(new id xdg_toplevel[@#]$t\\)" "$log" | tail -1 | cut -d: -f1)
  tl=$t
}
# The log since TITLE's toplevel was made, read to its end (an early exit of grep -q would end a
# pipeline of pipefail's with SIGPIPE).
since() { awk -v n="$made" 'NR >= n' "$log"; }
# The id of the toplevel's object of INTERFACE, made by REQUEST.
object_for() { # object_for REQUEST INTERFACE (after toplevel TITLE)
  since | grep -aoP "$1\\(new id $2[@#]\\K[0-9]+(?=, xdg_toplevel[@#]$tl\\))" | sed -n 1p
}
told_modal() { # TITLE: Qt told KWin the window is a modal dialog
  local d
  toplevel "$1" && d=$(object_for get_xdg_dialog xdg_dialog_v1) && [ -n "$d" ] &&
    since | grep -aP -e "-> xdg_dialog_v1[@#]$d\\.set_modal\\(\\)" >/dev/null
}
framed_by_kwin() { # TITLE: server-side decorations asked for and KWin's answer "server side"
  local d
  toplevel "$1" && d=$(object_for get_toplevel_decoration zxdg_toplevel_decoration_v1) &&
    [ -n "$d" ] &&
    since | grep -aP "zxdg_toplevel_decoration_v1[@#]$d\\.configure\\(2\\)" >/dev/null
}
# The screen as KWin shows it, and the mean brightness (0 to 1) of a rectangle of it.
screen() { import -display "$ZORVAN_KWIN_SCREEN" -window root "$1"; }
brightness() { # brightness FILE X Y W H
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:mean]' info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

cd "$work"
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$zorvan" >"$log" 2>&1 &
zpid=$!
MAIN="Zorvan - měření reakční doby"
ask log "$log"
ask focus 30 "$MAIN"
ask where 5 640 512
read -r mx my mw mh _ <<<"$reply"
echo "     the main window: ${mw}x$mh at $mx,$my"
# The window geometry is the client area with the menu bar: Qt draws no frame of its own.
client_x=$mx client_y=$((my + mh - 554))
check "$MAIN: framed by KWin (server-side decoration)" framed_by_kwin "$MAIN"
check "$MAIN: no frame of Qt's in the window (692 wide: the client area's width)" test "$mw" = 692

# A shot of the window TITLE at X Y W H: the dark desktop around, KWin's title bar above its
# geometry (light Breeze), and the window's own top row below it.
framed_on_screen() { # framed_on_screen TITLE X Y W NAME
  local f=$work/$5.png bar
  screen "$f" || return 1
  [ -z "$shots" ] || cp "$f" "$shots/kwin-$5.png"
  bar=$(brightness "$f" "$(($2 + 4))" "$(($3 - 20))" "$(($4 - 8))" 12)
  echo "     $1: brightness of the band above its geometry $bar"
  above "$bar" 0.5
}
check "$MAIN: KWin's title bar on the screen above the window" \
  framed_on_screen "$MAIN" "$mx" "$my" "$mw" main
# The dice where the window geometry says, in the same picture: the picture is KWin's output.
die=$(brightness "$work/main.png" $((client_x + 75 + 10)) $((client_y + 60 + 2)) 20 4)
check "the first die's top edge white on the screen where the window is ($die)" above "$die" 0.9

opened() { # opened TITLE NAME [over]: the keyboard on it, modal, framed by KWin; a dialog of
  # the main window keeps the keyboard after a click on that window
  local title=$1
  ask focus 30 "$title"
  ask where 5 640 512
  local dx dy dw dh t
  read -r dx dy dw dh t <<<"$reply"
  check "$title: told modal through xdg_wm_dialog_v1" told_modal "$title"
  check "$title: framed by KWin" framed_by_kwin "$title"
  [ "$t" = "$title" ] && check "$title: KWin's title bar on the screen above it" \
    framed_on_screen "$title" "$dx" "$dy" "$dw" "$2"
  # A click on the main window, left of the dice: KWin keeps the keyboard with the dialog. (A
  # message box over a dialog loses it to that dialog: KWin 6.3 activates the main window's own
  # modal dialog, not the one over it.)
  [ -z "${3:-}" ] || return 0
  ask click $((client_x + 30)) $((client_y + 150))
  ask fence 5
  check "$title: the keyboard kept after a click on the main window" try focus 5 "$title"
}
closed() { # closed TITLE UNDER: it went, and the keyboard is back with the window under it
  ask gone 5 "$1"
  ask focus 5 "$2"
}
# Menu M, item I: a click on the menu's title, then Down to the item once the menu has it. The
# titles' left edges in the window, as Liberation Sans sets them.
menu_x=(9 58 122)
menu() {
  ask click $((mx + ${menu_x[$1 - 1]} + 9)) $((my + 9))
  ask popup 5
  ask focus 5 @popup
  local i
  for ((i = 0; i < $2; i++)); do ask key Down; done
  ask key Return
}

# The file chooser first, while the focus is on "Nové měření": Tab to "Procházet".
ask key Tab
ask key Tab
ask key Tab
ask key space
CHOOSER="Uložit jako"
opened "$CHOOSER" chooser
ask key Escape
closed "$CHOOSER" "$MAIN"

INTERVAL="Nastavení intervalu"
KEY="Nastavení funkční klávesy"
ABOUT="O programu"
BOX="Upozornění"
menu 2 2
opened "$KEY" key
# Escape would be the key chosen: Tab to Zruš.
ask key Tab
ask key Return
closed "$KEY" "$MAIN"
menu 3 1
opened "$ABOUT" about
ask key Return
closed "$ABOUT" "$MAIN"
menu 2 1
opened "$INTERVAL" interval
# Ulož with the box emptied: the message box over the dialog.
ask key Tab
ask key Tab
ask key BackSpace
ask key ISO_Left_Tab
ask key ISO_Left_Tab
ask key Return
opened "$BOX" message over
ask key Return
closed "$BOX" "$INTERVAL"
# 750 typed into the box and Ulož: accepted, the dialog goes.
ask key Tab
ask key Tab
ask type 750
ask key ISO_Left_Tab
ask key ISO_Left_Tab
ask key Return
closed "$INTERVAL" "$MAIN"

# A measurement: results saved to a file, two confirmations, the end, and KWin's close.
results=$work/vysledky.txt
lines() { [ "$(grep -caP '^(Trefil|Netrefil):' "$results" 2>/dev/null || true)" -ge "$1" ]; }
ask click $((client_x + 32 + 6)) $((client_y + 513 + 8))    # Ukládat výsledky
ask click $((client_x + 200 + 150)) $((client_y + 511 + 10)) # Soubor
ask type vysledky.txt
ask click $((client_x + 200 + 37)) $((client_y + 464 + 12)) # Nové měření
until_true 15 "results file after Nové měření" test -f "$results"
until_true 15 "presented throw" grep -aqP 'wp_presentation_feedback[@#][0-9]+\.presented\(' "$log"
ask focus 5 "$MAIN"
ask key p
until_true 15 "first line in the results file" lines 1
ask key p
until_true 15 "second line in the results file" lines 2
ask click $((client_x + 424 + 37)) $((client_y + 464 + 12)) # Konec měření
until_true 15 "summary after Konec měření" grep -qa '^Pocet neuspesnych' "$results"
close_by_alt_f4
check "Zorvan ended with status 0 on Alt+F4" test "$status" -eq 0
printf 'file:\n'
cat -A "$results"
check "an attempt line" grep -qaP '^(Trefil|Netrefil):\t\d+ ms\r$' <(sed -n 1p "$results")
check "7 lines" test "$(wc -l <"$results")" -eq 7
check "two confirmations in the summary" \
  bash -c "sed -n '6,7p' '$results' | tr -d '\\r' | awk -F'\\t' '{n += \$2} END {exit n != 2}'"

[ "$failed" -eq 0 ] || fail "$failed checks failed"
echo "all passed"
