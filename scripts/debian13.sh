#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Debian 13 root on a Debian 12 machine, for building and testing Zorvan on both releases.
# Usage: scripts/debian13.sh root            make or refresh the cached root, print its path
#        scripts/debian13.sh run CMD [ARG...]  run CMD in a throw-away copy of it, as root, with
#                                            this checkout at /src and its build/debian13 at
#                                            /src/build, in /src
# The root is cached outside the checkout (ZORVAN_CACHE, else ~/.cache/zorvan), one folder per
# package list; a root older than a week is upgraded, one that cannot be is made anew. Each run
# gets an overlay of its own over the cached root, so installing a package there or running
# beside another run leaves the cache as it was. Every mount lives in a mount namespace of the
# run's own, and every process in a PID namespace of its own: both go with the run, however it
# ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
suite=trixie
mirror=${ZORVAN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
# Raise when the recipe below changes what a root holds.
recipe=1
cache=${ZORVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvan}
max_age_days=7

packages() { "$here/setup-debian.sh" --list test 13; }
key() { { echo "$suite $mirror $recipe"; packages; } | sha256sum | cut -c1-16; }

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "The Debian 13 root needs root or sudo" >&2; exit 1; }
    exec sudo --preserve-env=ZORVAN_CACHE,ZORVAN_DEBIAN_MIRROR,CI "$0" "$@"
  fi
}

host_tools() {
  local missing=()
  for t in debootstrap:debootstrap unshare:util-linux flock:util-linux; do
    command -v "${t%%:*}" >/dev/null || missing+=("${t#*:}")
  done
  [ ${#missing[@]} -eq 0 ] && return
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Runs CMD chrooted in DIR with the kernel file systems mounted, in namespaces of its own.
# SRC, if given, is bound at /src and SRC/build/debian13 at /src/build, and the run gets a
# network namespace of its own too: X servers and D-Bus listen on abstract sockets, which would
# otherwise meet the machine's own.
in_root() {
  local dir=$1 bind=$2 net=()
  shift 2
  [ -n "$bind" ] && net=(--net)
  unshare --mount --propagation private --pid --fork --kill-child "${net[@]}" \
    bash -euc '
      dir=$1 bind=$2; shift 2
      mount -t proc proc "$dir/proc"
      mount -t sysfs sys "$dir/sys"
      mount --rbind /dev "$dir/dev"
      mount -t devpts -o newinstance,ptmxmode=0666 devpts "$dir/dev/pts"
      mount --bind "$dir/dev/pts/ptmx" "$dir/dev/ptmx"
      mount -t tmpfs -o mode=1777 shm "$dir/dev/shm"
      mount -t tmpfs -o mode=1777 tmp "$dir/tmp"
      mount -t tmpfs -o mode=755 run "$dir/run"
      cp /etc/resolv.conf "$dir/etc/resolv.conf"
      if [ -n "$bind" ]; then
        mkdir -p "$dir/src" "$bind/build/debian13"
        mount --bind "$bind" "$dir/src"
        mount --bind "$bind/build/debian13" "$dir/src/build"
      fi
      cd "$dir"
      exec chroot "$dir" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI="${CI:-}" ZORVAN_THROWAWAY_ROOT=1 \
        bash -c "cd \"\${0}\" && exec \"\$@\"" "$(if [ -n "$bind" ]; then echo /src; else echo /; fi)" "$@"
    ' in_root "$dir" "$bind" "$@"
}

fresh() { [ -f "$1/.zorvan-made" ] && [ -z "$(find "$1/.zorvan-made" -mtime +$max_age_days)" ]; }

make_root() {
  local dir=$1 new=$1.new
  rm -rf "$new"
  echo "Making the Debian 13 root in $dir"
  debootstrap --variant=minbase "$suite" "$new" "$mirror"
  # Packages installed there start no services.
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod 755 "$new/usr/sbin/policy-rc.d"
  echo "deb $mirror $suite main" >"$new/etc/apt/sources.list"
  cp /etc/apt/apt.conf.d/99artifact-registry "$new/etc/apt/apt.conf.d/" 2>/dev/null || true
  mkdir -p "$new/src"
  # /tmp is a tmpfs in a run, so the script goes in through the root's own /root.
  cp "$here/setup-debian.sh" "$new/root/setup-debian.sh"
  in_root "$new" "" bash /root/setup-debian.sh test 13
  in_root "$new" "" apt-get clean
  rm -f "$new/root/setup-debian.sh"
  date -u +%FT%TZ >"$new/.zorvan-made"
  rm -rf "$dir"
  mv "$new" "$dir"
}

update_root() {
  local dir=$1
  echo "Upgrading the Debian 13 root in $dir"
  if in_root "$dir" "" bash -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get -y dist-upgrade && apt-get clean'; then
    date -u +%FT%TZ >"$dir/.zorvan-made"
  else
    make_root "$dir"
  fi
}

# Makes sure the root for today's package list is there and fresh, in $root_dir; holds the
# cache's lock shared on descriptor 8 from then on. Runs share it, so they go side by side;
# making or upgrading a root takes it alone, once the runs on it have ended.
ensure_root() {
  local k dir
  k=$(key)
  dir=$cache/debian13-$k
  mkdir -p "$cache"
  exec 8>"$cache/debian13.lock"
  flock -s 8
  fresh "$dir" && { root_dir=$dir; return; }
  flock -u 8
  flock 8
  if [ ! -f "$dir/.zorvan-made" ]; then
    make_root "$dir" >&2
  elif ! fresh "$dir"; then
    update_root "$dir" >&2
  fi
  # Roots of older package lists go.
  for old in "$cache"/debian13-*; do
    [ "$old" = "$dir" ] || [ ! -d "$old" ] || rm -rf "$old"
  done
  flock -s 8
  root_dir=$dir
}

cmd=${1:-}
[ -n "$cmd" ] && shift
case $cmd in
  root)
    need_root root
    host_tools
    ensure_root
    echo "$root_dir"
    ;;
  run)
    [ $# -gt 0 ] || { echo "usage: $0 run CMD [ARG...]" >&2; exit 2; }
    need_root run "$@"
    host_tools
    ensure_root
    lower=$root_dir
    # A run's overlay layers, by its PID; those of runs that were killed go at the next run.
    for old in "$cache"/runs/*; do
      [ -d "$old" ] && ! kill -0 "${old##*/}" 2>/dev/null && rm -rf "$old"
    done
    scratch=$cache/runs/$$
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/upper" "$scratch/work" "$scratch/root"
    # The overlay is mounted inside the run's own namespace, so it goes with the run.
    unshare --mount --propagation private bash -euc '
      mount -t overlay overlay -o "lowerdir=$1,upperdir=$2/upper,workdir=$2/work" "$2/root"
      shift 2
      "$@"
    ' overlay "$lower" "$scratch" "$0" _inside "$scratch/root" "$src" "$@"
    ;;
  _inside)
    dir=$1 bind=$2
    shift 2
    in_root "$dir" "$bind" "$@"
    ;;
  *)
    echo "usage: $0 root | run CMD [ARG...]" >&2
    exit 2
    ;;
esac
