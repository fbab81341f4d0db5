# SPDX-License-Identifier: MIT
# Sourced by the tests of Zorvan at the compositors' output scales (e2e_wayland_meritka,
# e2e_kwin_meritka): the table of scales, each run in a session of its own with the window's size
# compared between them, and the checks of one scale: the one asked for given to the window, the
# dice drawn at the output's own resolution, a window's picture not resampled.

# each_scale SESSION ARG...: for each scale, SESSION SCALE MONITOR ARG... starts the test's session
# and the test in it, with ZORVAN_SCALE and ZORVAN_SCALE_120 (the scale in 120ths, as
# wp_fractional_scale_v1 says it) set; MONITOR is 1280x1024 logical pixels in the output's own. Its
# lines "     window size WxH" must say the same size at every scale.
each_scale() {
  local session=$1 status=0 size1="" scale n120 monitor out rc size
  shift
  while read -r scale n120; do
    monitor=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 1280 * s, 1024 * s }')
    out=$(mktemp)
    rc=0
    ZORVAN_SCALE=$scale ZORVAN_SCALE_120=$n120 "$session" "$scale" "$monitor" "$@" >"$out" 2>&1 ||
      rc=$?
    cat "$out"
    [ "$rc" -eq 0 ] || status=1
    size=$(sed -n 's/^     window size \(.*\)$/\1/p' "$out")
    rm -f "$out"
    [ -n "$size" ] || continue
    if [ -z "$size1" ]; then
      size1=$size
    elif [ "$size" != "$size1" ]; then
      echo "FAIL at $scale the window is $size logical pixels, at 1 $size1"
      status=1
    fi
  done <<'TABLE'
1    120
1.25 150
1.5  180
2    240
TABLE
  [ "$status" -eq 0 ] && echo "all passed"
  return "$status"
}

# offers_fractional LOG: the compositor offers wp_fractional_scale_manager_v1, through which Qt
# (6.5 on) draws a window at the output's own resolution at any scale.
offers_fractional() { grep -q "global([0-9]*, \"wp_fractional_scale_manager_v1\"" "$1"; }

# fractional_scale LOG: whether ZORVAN_SCALE is a fraction. One the compositor does not offer
# wp_fractional_scale_manager_v1 for (mutter 43) is left out, saying so: the test's exit status is
# 0. Else the window must be given that scale through it.
fractional_scale() {
  local at='[@#]'
  awk -v s="$ZORVAN_SCALE" 'BEGIN { exit s == int(s) }' || return 1
  if ! offers_fractional "$1"; then
    echo "     left out: the compositor offers no wp_fractional_scale_manager_v1"
    exit 0
  fi
  check "the compositor gives the window the scale $ZORVAN_SCALE" \
    grep -q "wp_fractional_scale_v1${at}[0-9]*\\.preferred_scale($ZORVAN_SCALE_120)" "$1"
}

# whole_pixels N: the range of device pixels that N logical pixels may take at ZORVAN_SCALE, as
# "LO HI": at 1.25, 150 of them are 187.5, and a window's edges fall on whole pixels as Qt
# rounds its place and its clip.
whole_pixels() {
  awk -v n="$1" -v s="$ZORVAN_SCALE" 'BEGIN { w = n * s; lo = int(w); print lo, (lo == w) ? lo : lo + 1 }'
}

# check_dice: the helper's answer to "scaled" in $reply, the dice on the screen: each 150
# logical pixels wide in the output's pixels, in white and black alone (a picture drawn at
# another scale and resampled by the compositor shows greys at every pip's edge).
check_dice() {
  local x y w grey lo hi
  read -r x y w grey <<<"$reply"
  read -r lo hi < <(whole_pixels 150)
  echo "     the dice from $x,$y, $w pixels wide; $grey pixels neither white nor black"
  check "each die 150 logical pixels wide: $w of the output's at the scale $ZORVAN_SCALE" \
    test "$w" -ge "$lo" -a "$w" -le "$hi"
  check "the dice in white and black alone" test "$grey" -eq 0
}

# buffer_of LOG SURFACE: the window's last picture as the program gave it to the compositor,
# "W H BW BH": its size in logical pixels and the buffer's own, from the WAYLAND_DEBUG log. The
# logical size is its viewport's destination (wp_fractional_scale_v1), else the buffer's size
# over its buffer scale. SURFACE as the helper names it (wl_surface@N).
buffer_of() {
  awk -v s="${2#wl_surface@}" '
    function id(t) { sub(/^[^#@]*[#@]/, "", t); sub(/[^0-9].*$/, "", t); return t }
    function args(t) { sub(/^[^(]*\(/, "", t); return split(t, a, /[,)] ?/) }
    BEGIN { n = 1 }
    # A surface of the same number made anew is another window.
    $0 ~ "create_surface\\(new id wl_surface[#@]" s "\\)" { v = w = h = cw = ""; n = 1 }
    match($0, /create_buffer\(new id wl_buffer[#@][0-9]+, [0-9]+, [0-9]+, [0-9]+/) {
      split(substr($0, RSTART, RLENGTH), f, ", ")
      b = id(f[1]); bw[b] = f[3]; bh[b] = f[4]
    }
    match($0, /get_viewport\(new id wp_viewport[#@][0-9]+, wl_surface[#@][0-9]+\)/) {
      split(substr($0, RSTART, RLENGTH), f, ", ")
      if (id(f[2]) == s) v = id(f[1])
    }
    v != "" && match($0, "wp_viewport[#@]" v "\\.set_destination\\([0-9]+, [0-9]+\\)") {
      args(substr($0, RSTART, RLENGTH)); w = a[1]; h = a[2]
    }
    match($0, "-> wl_surface[#@]" s "\\.set_buffer_scale\\([0-9]+\\)") {
      args(substr($0, RSTART, RLENGTH)); n = a[1]
    }
    match($0, "-> wl_surface[#@]" s "\\.attach\\(wl_buffer[#@][0-9]+") {
      t = substr($0, RSTART, RLENGTH); sub(/.*[#@]/, "", t); cw = bw[t]; ch = bh[t]
    }
    END {
      if (cw == "") exit 1
      if (w == "") { w = cw / n; h = ch / n }
      print w, h, cw, ch
    }' "$1"
}

# unresampled TITLE LOG SURFACE: the window TITLE (on SURFACE) drawn at the output's resolution:
# its buffer as many pixels as its logical size takes at ZORVAN_SCALE, which the compositor then
# shows pixel for pixel. One drawn at the next whole scale is larger and scaled down, which
# KWin's software compositor does by leaving pixels out: no grey in the dice shows that.
unresampled() {
  local w h bw bh wlo whi hlo hhi
  read -r w h bw bh < <(buffer_of "$2" "$3") || { echo "     $1: no buffer"; return 1; }
  read -r wlo whi < <(whole_pixels "$w")
  read -r hlo hhi < <(whole_pixels "$h")
  echo "     $1: ${w}x$h logical pixels, its buffer ${bw}x$bh"
  [ "$bw" -ge "$wlo" ] && [ "$bw" -le "$whi" ] && [ "$bh" -ge "$hlo" ] && [ "$bh" -le "$hhi" ]
}
