#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building, running and testing Zorvan needs on Debian 12 or 13.
# Usage: scripts/setup-debian.sh [--list] [run|test|kwin] [12|13]
#   run, test (the default, a superset of run), kwin (KDE's kwin_x11 alone, for the bench's kwin
#   stack, too heavy for the tests); the release is this machine's unless given; --list prints
#   the packages instead of installing them.
set -euo pipefail

list=false
[ "${1:-}" = --list ] && { list=true; shift; }
what=${1:-test}
release=${2:-$(. /etc/os-release && echo "${VERSION_ID%%.*}")}
case $release in
  12) clang_rt=libclang-rt-14-dev; plasma=() ;;
  # KWin headless for the tests, with its Breeze frame, and the protocols its fake input and
  # screen cast speak.
  13) clang_rt=libclang-rt-19-dev; plasma=(kwin-wayland kwin-common kwin-style-breeze plasma-wayland-protocols wayland-utils) ;;
  *) echo "Zorvan is built on Debian 12 or 13, not on release '$release'" >&2; exit 1 ;;
esac

run_pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libxcb-sync-dev libxcb-xfixes0-dev libxcb-damage0-dev libxcb-randr0-dev
  fonts-liberation qt6-wayland qt6-translations-l10n
  libwayland-client0 libwayland-dev libwayland-bin wayland-protocols qt6-base-private-dev
  libx11-data
)
test_pkgs=(
  xvfb xauth xdotool x11-utils imagemagick openbox tint2 x11-xkb-utils xkb-data x11-xserver-utils
  ibus dbus-daemon
  libx11-dev libxext-dev libxtst-dev
  clang $clang_rt
  desktop-file-utils appstream lintian fakeroot dpkg-dev file valgrind
  qt6-svg-dev
  mutter dbus python3-dbus gsettings-desktop-schemas libglib2.0-bin picom xfwm4 xwayland
  pipewire pipewire-bin wireplumber dbus-daemon dbus-bin
  libpipewire-0.3-dev libspa-0.2-dev libglib2.0-dev libxkbcommon-dev gnuplot-nox
  "${plasma[@]}"
)

pkgs=("${run_pkgs[@]}")
[ "$what" = test ] && pkgs+=("${test_pkgs[@]}")
[ "$what" = kwin ] && pkgs=(kwin-x11)
if $list; then printf '%s\n' "${pkgs[@]}"; exit 0; fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
