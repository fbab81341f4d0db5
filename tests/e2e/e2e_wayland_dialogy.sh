#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Zorvan's modal windows on GNOME's compositor (mutter headless, Qt on its wayland platform),
# twice: as mutter comes (attach-modal-dialogs off) and as a GNOME session sets it (on). Each
# settings dialog, the refusal message box, the About box and the file chooser opens with the
# keyboard, at the size it was shown at, and where mutter places a modal dialog over its window:
# centred across it, and a third of the way down (off) or centred (on); the fixed-size About box
# stays so when the maximise box of Qt's bradient frame is clicked. Dragging the main window by its title leaves the
# dialog over it; with the setting on, dragging the dialog by its title takes the main window
# along. After a click on the main window the keys still reach the settings dialogs: a refused
# interval, an accepted one, and a new confirm key that a measurement then takes instead of the
# old one. Places come from mutter's own mapping of the pointer onto the windows (through the
# WAYLAND_DEBUG log) and from the screen cast: the dice show the main window's, the About box's
# picture the box's; each dialog's title in GNOME's frame whole or ended with an ellipsis, clear of
# its close box. Each dialog is told modal once, through xdg_wm_dialog_v1 where mutter offers
# it (48), else through gtk_shell1 (43). The frame is Qt's own: GNOME's look (adwaita) where Qt
# has it (6.8), whose buttons follow GNOME's layout (the close box alone), else bradient. On Qt
# 6.4.0 to 6.4.2 every window, menus included, hides only once the compositor has answered its
# last frame (the same log).
# Usage: e2e_wayland_dialogy.sh ZORVAN MUTTER_HELPER [SCREENSHOT_FOLDER], with ZORVAN_QT_VERSION
# set to the Qt it runs on
set -euo pipefail
zorvan=$(realpath "$1")
pom=$(realpath "$2")
shots=${3:+$(realpath "$3")}
here=$(realpath "$(dirname "$0")")
source_dir=$(realpath "$here/../..")

if [ -z "${ZORVAN_SESSION_LOGS:-}" ]; then
  # The session keeps its settings in memory, each process its own: mutter takes this one as the
  # default of its schema.
  schemas=$(mktemp -d)
  trap 'rm -rf "$schemas"' EXIT
  cp /usr/share/glib-2.0/schemas/*.xml /usr/share/glib-2.0/schemas/*.override "$schemas"/
  printf '[org.gnome.mutter]\nattach-modal-dialogs=true\n' >"$schemas/99_zorvan.gschema.override"
  glib-compile-schemas "$schemas"
  status=0
  for dir in "" "$schemas"; do
    env ${dir:+GSETTINGS_SCHEMA_DIR="$dir"} "$source_dir/scripts/session/wayland.sh" "$0" "$@" || status=1
  done
  [ "$status" -eq 0 ] && echo "all passed"
  exit "$status"
fi

attached=$(gsettings get org.gnome.mutter attach-modal-dialogs)
case $attached in
  true) setting=attached ;;
  false) setting=detached ;;
  *) echo "FAIL: cannot read attach-modal-dialogs: $attached"; exit 1 ;;
esac
echo "== attach-modal-dialogs $attached"
. "$here/wayland_logs.sh"
. "$here/helper.sh"
start_test
# Debian 12's Qt 6.4.2 may abort as a window or menu closes: its frame-callback thread and the
# main thread both destroy one callback (fixed upstream in qtwayland 6.4.3). Zorvan's windows
# wait for their last frame before they hide, so that abort is a failure too, named here.
qt_race() {
  qt_frame_race "$work/zorvan.log" || return 0
  echo "Zorvan aborted in Qt 6.4.2's frame-callback race (wl_proxy_unref): a window hid before its last frame was answered"
}
logs() {
  session_logs
  qt_race
}

coproc POM { exec "$pom"; }
shot() { [ -z "$shots" ] || ask shot "$shots/wayland-$setting-$1.png"; }

# Qt's frame: its side and its top, title bar included, in pixels, and the shadow around it,
# which is part of the surface (where mutter's mapping of the pointer puts a window) but not of
# the window's geometry (its size, and where mutter places it).
case ${ZORVAN_QT_VERSION:-} in
  6.[0-7].*) frame=bradient side=3 top=30 shadow=0 ;;
  *) frame=adwaita side=1 top=39 shadow=10 ;;
esac
echo "     Qt ${ZORVAN_QT_VERSION:-?}: the $frame frame"
if [ "$frame" = adwaita ]; then
  # The frame asks the desktop portal for GNOME's button layout.
  "$here/gnome_portal.py" >"$work/portal.log" 2>&1 &
  portal=$!
  pids=$portal
  deadline=$((SECONDS + 10))
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null |
    grep -q 'boolean true'; do
    kill -0 "$portal" 2>/dev/null && [ $SECONDS -lt $deadline ] ||
      { cat "$work/portal.log"; fail "the portal's stand-in is not on the bus"; }
    sleep 0.05
  done
fi

cd "$work"
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$zorvan" >"$work/zorvan.log" 2>&1 &
zpid=$!
MAIN="Zorvan - měření reakční doby"
ask log "$work/zorvan.log"
ask focus 30 "$MAIN"
ask where 5 640 512
read -r mx my mw mh _ <<<"$reply"
# Below the window's title bar and menu bar lies the client area, the frame's side above the
# window's lower edge.
client_x=$((mx + shadow + side))
client_y=$((my + shadow + mh - side - 554))
ask dice 10
check "the dice show the main window where mutter has it ($mx,$my ${mw}x$mh)" \
  test "$reply" = "$client_x $client_y"

# Where mutter puts a modal dialog of size w x h over a window at x y of size W x H.
expected() { # expected X Y W H w h
  local y=$(($2 + ($4 - $6) / 3))
  [ "$attached" = true ] && y=$(($2 + $4 / 2 - $6 / 2))
  echo "$(($1 + $3 / 2 - $5 / 2)) $y"
}
# The dialog TITLE open over the window at X Y W H: it has the keyboard and stands where
# mutter places it. Leaves its place in dx dy dw dh; the screenshot is NAME.
opened() { # opened TITLE X Y W H NAME
  local title=$1 ex ey t="(none)"
  ask focus 30 "$title"
  ask size 5 "$title"
  read -r dw dh dw0 dh0 <<<"$reply"
  read -r ex ey < <(expected "$2" "$3" "$4" "$5" "$dw" "$dh")
  # mutter moves a window back from where it was (maximised, say) only after the client has
  # answered with its size: until then the place reads as the old one.
  local until=$((SECONDS + 5))
  while :; do
    dx="" dy="" t="(none)"
    try where 5 $((ex + dw / 2)) $((ey + dh / 2)) && read -r dx dy _ _ t <<<"$reply"
    [ "$t/$dx/$dy" != "$title/$ex/$ey" ] && [ $SECONDS -lt $until ] || break
  done
  echo "     $title: ${dw}x$dh at ${dx:-?},${dy:-?} over $2,$3 ${4}x$5; mutter's place $ex,$ey"
  check "$title: over its window where mutter places a modal dialog" \
    test "$t" = "$title" -a "$dx" = "$ex" -a "$dy" = "$ey"
  [ "$t" = "$title" ] || fail "$title is not where it should be: '$t' is there"
  # Size limits with Qt's frame counted twice make mutter 48 grow a fixed-size box to them and
  # then centre it right: its place alone does not show that.
  check "$title: the size it was shown at (${dw0}x$dh0)" test "$dw" = "$dw0" -a "$dh" = "$dh0"
  # Told once, through the standard protocol where the compositor offers it (mutter 48), else
  # through mutter's own (43).
  ask modal 5 "$title"
  local told=${reply%% offered*} offered=${reply#* offered}
  local want=gtk_shell1
  [[ " $offered " == *" xdg_wm_dialog_v1 "* ]] && want=xdg_wm_dialog_v1
  check "$title: told modal through $want alone (told: $told; offered:$offered)" \
    test "$told" = "$want"
  if [ "$frame" = adwaita ]; then titled "$title"; fi
  shot "$6"
}
# GNOME's frame centres the title on its whole bar: one wider than the room the close box
# leaves ran under the box, cut with no ellipsis. The bar's 32 middle rows from its rounded
# corner (12 round) to the close box (24 round, 12 from the window's right edge, as the About
# box's checks below have it), once the dialog is active: its text clear of both ends, and
# whole, or ending in an ellipsis where this table says the dialog is too narrow for it in the
# session's fonts. The compositor still has the whole title: the helper finds the dialog by it.
declare -A ending=(["Nastavení funkční klávesy"]=ellipsis)
titled() { # titled TITLE: the dialog at dx dy of width dw
  local x=$((dx + shadow + 12)) close=$((dx + shadow + dw - 36)) want=${ending[$1]:-letter}
  local w=$((close - x)) l r e
  ask text 5 "$x" $((dy + shadow + 4)) "$w" 32
  read -r l r e <<<"$reply"
  check "$1: its title clear of the bar's end and the close box, ending in: $want ($l..$r of $w, $e)" \
    test "$l" -ge 1 -a "$r" -le $((w - 5)) -a "$e" = "$want"
}
# Menu M, item I: a click on the menu's title, then Down to the item once the menu has the
# keyboard. Right from one menu to the next is no way there: Qt 6.4 asks mutter to activate the
# main window as it closes the first menu, and under load that closes the second one too. The
# titles' left edges, as Liberation Sans sets them, are where Qt places their menus.
menu_x=($((side + 6)) $((side + 55)) $((side + 119)))
menu() {
  local x=${menu_x[$1 - 1]} i m
  ask click $((mx + shadow + x + 12)) $((my + shadow + top + 9))
  ask popup 5
  read -r _ m _ <<<"$reply"
  [ "$m" = "$x" ] || fail "menu $1 opened a menu at $m, not at $x"
  ask focus 5 @popup
  for ((i = 0; i < $2; i++)); do ask key Down; done
  ask key Return
}
closed() { # closed TITLE: it went, and the keyboard is back with the window under it
  ask gone 5 "$1"
  ask focus 5 "$2"
}

# The file chooser first, while the focus is on "Nové měření": Tab to "Procházet".
ask key Tab
ask key Tab
ask key Tab
ask key space
CHOOSER="Uložit jako"
opened "$CHOOSER" "$mx" "$my" "$mw" "$mh" chooser
ask key Escape
closed "$CHOOSER" "$MAIN"

INTERVAL="Nastavení intervalu"
KEY="Nastavení funkční klávesy"
ABOUT="O programu"
BOX="Upozornění"

menu 2 2
opened "$KEY" "$mx" "$my" "$mw" "$mh" key
ask key Tab
ask key Return # Zruš
closed "$KEY" "$MAIN"

menu 3 1
opened "$ABOUT" "$mx" "$my" "$mw" "$mh" about
ask load PICTURE "$source_dir/src/ui/Kostky.bmp"
# Its client area has a border of 1 pixel; the picture stands at 190,8 in it.
check "$ABOUT: its picture on the screen where mutter put the box" \
  try match 10 PICTURE $((dx + shadow + side + 1 + 190)) \
  $((dy + shadow + top + 1 + 8))
if [ "$frame" = adwaita ]; then
  # Buttons 24 pixels round, 12 apart, from 12 left of the box's right edge, centred 20 below
  # its top: the close box's grey disc, and the title's white where GNOME's layout names no
  # maximise or minimise box.
  check "$ABOUT: the close box on its title" try colour 5 ebebeb $((dx + shadow + dw - 34)) $((dy + shadow + 20))
  check "$ABOUT: no maximise box" try colour 5 ffffff $((dx + shadow + dw - 60)) $((dy + shadow + 20))
  check "$ABOUT: no minimise box" try colour 5 ffffff $((dx + shadow + dw - 96)) $((dy + shadow + 20))
else
  # The maximise box that Qt's frame draws whatever the window's flags: mutter maximises even
  # the fixed-size box to the monitor (1280x1024); Zorvan takes that back, and the box stays.
  ask configured 0 0 "$ABOUT"
  read -r n _ <<<"$reply"
  ask click $((dx + dw - 40)) $((dy + 15))
  ask configured 10 $((n + 1)) "$ABOUT"
  check "$ABOUT: its maximise box taken back" try configured 10 0 1280 1024 "$ABOUT"
  opened "$ABOUT" "$mx" "$my" "$mw" "$mh" about-maximise
fi
ask key Return # OK
closed "$ABOUT" "$MAIN"

menu 2 1
opened "$INTERVAL" "$mx" "$my" "$mw" "$mh" interval
ix=$dx iy=$dy iw=$dw ih=$dh
# Ulož with the box emptied: the message box stands over the dialog.
ask key Tab
ask key Tab
ask key BackSpace
ask key ISO_Left_Tab
ask key ISO_Left_Tab
ask key Return
opened "$BOX" "$ix" "$iy" "$iw" "$ih" message
ask key Return
closed "$BOX" "$INTERVAL"

# The main window dragged by its title, away from its dialog.
ask drag 10 $((mx + 150)) $((my + 15)) $((mx + 30)) $((my - 45))
echo "     the main window's title dragged: the compositor $([ "$reply" = kept ] && echo kept the press || echo moved the window)"
if [ "$reply" = asked ]; then
  mx=$((mx - 120)) my=$((my - 60)) client_x=$((client_x - 120)) client_y=$((client_y - 60))
fi
check "the main window, dragged, where the dice are" try dice 10 "$client_x" "$client_y"
opened "$INTERVAL" "$mx" "$my" "$mw" "$mh" main-dragged
if [ "$attached" = true ]; then
  ask drag 10 $((dx + 40)) $((dy + 15)) $((dx - 60)) $((dy - 35))
  check "the dialog dragged by its title: the compositor moved it" test "$reply" = asked
  mx=$((mx - 100)) my=$((my - 50)) client_x=$((client_x - 100)) client_y=$((client_y - 50))
  check "the dialog dragged: the main window along with it" try dice 10 "$client_x" "$client_y"
  opened "$INTERVAL" "$mx" "$my" "$mw" "$mh" dialog-dragged
fi

# A click on the main window, then keys: they reach the dialog. Ulož with 0 is refused, with
# 1000 accepted.
typed() { # typed TEXT: into the edit box (Tab, Tab from Ulož selects its text), then Ulož
  ask key Tab
  ask key Tab
  ask type "$1"
  ask key ISO_Left_Tab
  ask key ISO_Left_Tab
  ask key Return
}
clicked_main() { # clicked_main DIALOG: a click left of the dice, dealt with
  ask click $((client_x + 40)) $((client_y + 150))
  ask fence 5
  check "a click on the main window leaves the keyboard with $1" try focus 5 "$1"
}
clicked_main "$INTERVAL"
typed 0
check "0 typed after the click, Ulož: refused" try focus 30 "$BOX"
ask key Return
closed "$BOX" "$INTERVAL"
typed 1000
check "1000 typed after the click, Ulož: accepted" try gone 5 "$INTERVAL"
ask focus 5 "$MAIN"

# The confirm key the same way; then a measurement, which the new key confirms and the old one
# does not.
menu 2 2
opened "$KEY" "$mx" "$my" "$mw" "$mh" key-again
clicked_main "$KEY"
typed x
check "x typed after the click, Ulož: accepted" try gone 5 "$KEY"
ask focus 5 "$MAIN"
ask click $((client_x + 32 + 6)) $((client_y + 513 + 8))    # Ukládat výsledky
ask click $((client_x + 200 + 150)) $((client_y + 511 + 10)) # Soubor
ask type vysledky.txt
ask click $((client_x + 200 + 37)) $((client_y + 464 + 12)) # Nové měření
results=$work/vysledky.txt
until_true 10 "results file after Nové měření" test -f "$results"
ask key p
ask key x
until_true 10 "line in the results file after p and x" test -s "$results"
shot measurement
# "Konec měření" writes the summary; then mutter's close, and a clean exit.
ask click $((client_x + 424 + 37)) $((client_y + 464 + 12))
until_true 10 "summary after Konec měření" grep -qa '^Pocet neuspesnych' "$results"
attempts=$(grep -caP '^(Trefil|Netrefil):\t\d+ ms\r$' "$results" || true)
check "the new key confirmed, the old one did not: one attempt in the file ($attempts)" \
  test "$attempts" -eq 1
close_by_alt_f4
[ "$status" -eq 0 ] || grep -v '^\[' "$work/zorvan.log" | tail -20
check "Zorvan ended with status 0" test "$status" -eq 0
# Debian 12's Qt 6.4.2 aborts when a window hides as the answer to its last frame is being
# dispatched; Zorvan's windows wait for that answer before they hide.
check "every window hid after the answer to its last frame" frames_answered "$work/zorvan.log"

[ "$failed" -eq 0 ] || { echo "$failed failed ($setting)"; qt_race; exit 1; }
echo "passed ($setting)"
