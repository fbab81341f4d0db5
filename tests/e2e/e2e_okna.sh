#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The windows on a real X desktop (openbox with a tint2 task bar) and on a bare X server: every
# dialog, the file chooser and the message boxes transient for their owner; the settings
# dialogs centred on the work area and the About box over the main window, by their real
# frames; a settings dialog minimised takes the main window with it and comes back with it;
# on a screen smaller than the window, the window's top-left corner stays on the screen.
# Usage: e2e_okna.sh ZORVAN XHELPER [SCREENSHOT_FOLDER]
set -euo pipefail
zorvan=$1
pom=$2
shots=${3:-}
. "$(dirname "$0")/xvfb.sh"

failed=0
check() { # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; failed=$((failed + 1)); fi
}
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }

# Centred: the window's outer centre on the area's, halves truncated as the program does.
centred_on() { # centred_on WIN AX AY AW AH
  local x y w h
  read -r x y w h < <(frame_rect "$1")
  echo "     frame $x $y ${w}x$h on $2 $3 ${4}x$5"
  [ "$x" -eq $(($2 + ($4 - w) / 2)) ] && [ "$y" -eq $(($3 + ($5 - h) / 2)) ]
}
transient_for() { [ "$(wm_property "$1" WM_TRANSIENT_FOR)" = "$(printf '0x%x' "$2")" ]; }
allows() { wm_property "$1" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_$2\\b"; }
state_is() { xprop -id "$1" WM_STATE | grep -q "window state: $2"; }
both_normal() { state_is "$1" Normal && state_is "$2" Normal; }
# What a window manager does on a request comes a moment later: at most 5 s.
wait_for() {
  local t0=${EPOCHREALTIME/[.,]/}
  until "$@"; do
    [ $((${EPOCHREALTIME/[.,]/} - t0)) -lt 5000000 ] || return 1
    sleep 0.02
  done
}

# Ulož with the edit box emptied (focus starts on Ulož: Tab, Tab selects the value): the dialog
# refuses it with a message box, which it owns; sets $m.
refused_save() {
  wait_ready "$1" "the settings dialog"
  xdotool key Tab Tab BackSpace shift+Tab shift+Tab Return
  find_window m "Upozornění|Chyba"
  wait_ready "$m" "the message box"
}

desktop() { # desktop none|openbox
  local wm=$1 area main d about chooser
  echo "== $wm"
  e2e_init
  start_xvfb
  [ "$wm" = openbox ] && start_wm
  start_zorvan
  read -r -a area < <(work_area)
  check "main window centred on the work area" centred_on "$win" "${area[@]}"
  read -r -a main < <(frame_rect "$win")

  local n=0 title
  for title in "Nastavení intervalu" "Nastavení funkční klávesy"; do
    n=$((n + 1))
    menu_command 2 "$n"
    find_window d "$title"
    wait_ready "$d" "$title"
    check "$title: transient for the main window" transient_for "$d" "$win"
    check "$title: centred on the work area" centred_on "$d" "${area[@]}"
    shot "$wm-$n-dialog"
    if [ "$wm" = openbox ]; then
      check "$title: minimise and maximise offered" eval 'allows "$d" MINIMIZE && allows "$d" MAXIMIZE_HORZ'
      xdotool windowminimize "$d"
      check "$title: minimising it minimises the main window" wait_for state_is "$win" Iconic
      shot "$wm-$n-minimised"
      xdotool windowactivate "$d" 2>/dev/null || true
      check "$title: restoring it restores both" wait_for both_normal "$win" "$d"
    fi
    refused_save "$d"
    check "$title: its message box transient for it" transient_for "$m" "$d"
    shot "$wm-$n-message"
    xdotool key Return
    window_gone "$m" "the message box" "$d"
    "$pom" close "$d"
    window_gone "$d" "$title"
  done

  menu_command 3 1
  find_window about "O programu"
  wait_ready "$about" "the About box"
  check "About: transient for the main window" transient_for "$about" "$win"
  check "About: centred over the main window" centred_on "$about" "${main[@]}"
  shot "$wm-about"
  "$pom" close "$about"
  window_gone "$about" "the About box"

  click_browse
  find_window chooser "Uložit jako|Save As"
  wait_ready "$chooser" "the file chooser"
  check "file chooser: transient for the main window" transient_for "$chooser" "$win"
  shot "$wm-chooser"
  xdotool key Escape
  window_gone "$chooser" "the file chooser"
  close_and_wait
  [ "$status" -eq 0 ] || fail "exit status $status"
  end_display
}

# The display of one case ends with it, and so does its scratch folder.
end_display() {
  # shellcheck disable=SC2086
  end_pids $wmpids $xpid
  rm -rf "$work"
  trap - EXIT
}

small_screen() { # small_screen none|openbox
  echo "== 640x480, $1"
  e2e_init
  start_xvfb 640x480x24
  [ "$1" = openbox ] && start_wm
  start_zorvan
  local x y w h a
  read -r -a a < <(work_area)
  read -r x y w h < <(frame_rect "$win")
  echo "     frame $x $y ${w}x$h, work area ${a[*]}"
  check "a window larger than the screen at the work area's top-left" \
    test "$x" -eq "${a[0]}" -a "$y" -eq "${a[1]}"
  shot "small-$1"
  close_and_wait
  [ "$status" -eq 0 ] || fail "exit status $status"
  end_display
}

desktop none
desktop openbox
small_screen none
small_screen openbox
[ "$failed" -eq 0 ] || { echo "$failed failed"; exit 1; }
echo "all passed"
