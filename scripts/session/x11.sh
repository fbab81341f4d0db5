# SPDX-License-Identifier: MIT
# Sourced by the tests and the bench: a private X server, bare or with a compositing manager
# painting the screen, for X11 clients. The compositors (start_compositor):
#   mutter    mutter --x11 --replace (GNOME on Xorg), on a session bus of its own
#   xfwm4     xfwm4 --compositor=on (Xfce's default)
#   picom     picom, xrender: paints at once on damage
#   picom-glx picom --backend glx
#   kwin      kwin_x11 --replace (KDE Plasma on X11; OpenGL 2 on Mesa's llvmpipe), on a session
#             bus and with a configuration of its own; only where kwin-x11 is installed
# Needs $work (a scratch folder); every process started here is in $xpid or $comppids, and
# stop_compositors ends the compositors by their PIDs.

comppids=""

# start_xvfb [SCREEN] [XVFB_OPTION...]: a private Xvfb (SCREEN 1280x1024x24 unless given) on a
# display number of its own, and DISPLAY exported for an X11 client. Sets $xpid.
start_xvfb() {
  local screen=${1:-1280x1024x24}
  [ $# -gt 0 ] && shift
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" "$@" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xpid=$!
  exec 3>&-
  # It names its display once it takes clients, its keymap compiled (xkbcomp) and all: as long
  # as Zorvan may take to show its window.
  local t0=${EPOCHREALTIME/[.,]/}
  until [ -s "$work/display" ]; do
    if [ $((${EPOCHREALTIME/[.,]/} - t0)) -ge 30000000 ]; then
      echo "Xvfb named no display within 30 s"
      ps -o pid,stat,wchan:24,time,etime,args --ppid "$xpid" -p "$xpid" 2>/dev/null || true
      cat "$work/xvfb.log"
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(head -1 "$work/display")"
  unset WAYLAND_DISPLAY XDG_SESSION_TYPE
  export QT_QPA_PLATFORM=xcb
}

# The same with GLX (Mesa's software rendering), which the compositors need.
start_xvfb_glx() { start_xvfb "${1:-1280x1024x24}" +extension GLX; }

# The window owning the selection $1 on $DISPLAY, in decimal; 0 when none does.
selection_owner() {
  python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
print(x.XGetSelectionOwner(d, x.XInternAtom(d, sys.argv[1].encode(), 0)))
EOF
}

# Waits up to $1 s until someone owns (or, with "none", nobody owns) _NET_WM_CM_S0.
wait_for_cm() {
  local deadline=$((SECONDS + $1)) want=${2:-owner} o
  while [ $SECONDS -lt $deadline ]; do
    o=$(selection_owner _NET_WM_CM_S0) || o=
    if [ "$want" = none ]; then [ "$o" = 0 ] && return 0
    else [ -n "$o" ] && [ "$o" != 0 ] && return 0; fi
    sleep 0.05
  done
  return 1
}

# Starts compositor $1 (see above) on $DISPLAY and waits until it owns the compositing
# selection; fails naming what it waited for.
start_compositor() {
  local name=$1
  case $name in
    mutter | xfwm4)
      # Both ask the session bus for their settings (mutter's GSettings kept in memory,
      # xfwm4's xfconfd started by the bus): a bus of their own.
      if [ ! -S "$work/comp-bus" ]; then
        dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/comp-bus" \
          >"$work/comp-dbus.log" 2>&1 &
        comppids="$comppids $!"
        local i
        for i in $(seq 100); do [ -S "$work/comp-bus" ] && break; sleep 0.05; done
      fi
      if [ "$name" = mutter ]; then
        DBUS_SESSION_BUS_ADDRESS=unix:path=$work/comp-bus GSETTINGS_BACKEND=memory \
          mutter --x11 --replace >"$work/compositor.log" 2>&1 &
      else
        DBUS_SESSION_BUS_ADDRESS=unix:path=$work/comp-bus \
          xfwm4 --compositor=on --replace >"$work/compositor.log" 2>&1 &
      fi
      ;;
    kwin)
      # Its configuration and the shortcuts of the kglobalaccel that its bus starts kept in $work:
      # a user's kwinrc may turn compositing off, and nothing is written to $HOME.
      mkdir -p "$work/kwin-config"
      XDG_CONFIG_HOME=$work/kwin-config dbus-daemon --session --nofork --nopidfile \
        --address="unix:path=$work/comp-bus" >"$work/comp-dbus.log" 2>&1 &
      comppids="$comppids $!"
      local i
      for i in $(seq 100); do [ -S "$work/comp-bus" ] && break; sleep 0.05; done
      # Xvfb tells no refresh rate (KWin would warn and take 60 Hz): 60 Hz, in mHz. Not
      # KWIN_COMPOSE=O: with it 5.27 does not composite here, yet keeps the selection.
      DBUS_SESSION_BUS_ADDRESS=unix:path=$work/comp-bus XDG_CONFIG_HOME=$work/kwin-config \
        KWIN_X11_REFRESH_RATE=60000 kwin_x11 --replace >"$work/compositor.log" 2>&1 &
      ;;
    picom) picom --backend xrender >"$work/compositor.log" 2>&1 & ;;
    picom-glx) picom --backend glx >"$work/compositor.log" 2>&1 & ;;
    *) echo "start_compositor: unknown compositor $name"; return 2 ;;
  esac
  comppids="$comppids $!"
  wait_for_cm 30 || {
    echo "start_compositor: $name did not take _NET_WM_CM_S0 within 30 s"
    tail -n 20 "$work/compositor.log"
    return 1
  }
  # KWin owns the selection also when its scene failed and it paints nothing: ask it.
  if [ "$name" = kwin ]; then
    local deadline=$((SECONDS + 30))
    until kwin_compositing; do
      if [ $SECONDS -ge $deadline ]; then
        echo "start_compositor: kwin owns _NET_WM_CM_S0 but reported no compositing within 30 s"
        tail -n 20 "$work/compositor.log"
        return 1
      fi
      sleep 0.05
    done
  fi
}

# Whether the KWin started above composites (its org.kde.kwin.Compositing "active").
kwin_compositing() {
  DBUS_SESSION_BUS_ADDRESS=unix:path=$work/comp-bus dbus-send --session --print-reply \
    --dest=org.kde.KWin /Compositor org.freedesktop.DBus.Properties.Get \
    string:org.kde.kwin.Compositing string:active 2>/dev/null | grep -q 'boolean true'
}

# Ends what start_compositor started, the compositor first.
stop_compositors() {
  local p
  for p in $(echo "$comppids" | tr ' ' '\n' | tac); do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  comppids=""
  rm -f "$work/comp-bus"
}
