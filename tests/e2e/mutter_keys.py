#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Types on mutter's keyboard through its remote-desktop interface, as a test person would on
# GNOME. The session lives as long as this process holds the bus connection.
# Usage: mutter_keys.py ACTION...
#   key:NAME          press and release the X keysym NAME (Tab, space, p, F4, ...)
#   combo:MOD+NAME    hold MOD (Alt_L, Shift_L, ...) while pressing NAME
#   type:TEXT         each character of TEXT (letters, digits, '.', '/', '-')
#   sleep:SECONDS
#   signal:NAME:PID   send signal NAME (STOP, CONT, ...) to process PID
#   wait:FILE:REGEX   until a line of FILE matches REGEX (at most 30 s)
#   lines:N:FILE:REGEX  until N lines of FILE match REGEX (at most 30 s)
#   exists:FILE       until FILE is there (at most 30 s)
import os
import re
import signal
import sys
import time

import dbus

KEYSYMS = {
    "Tab": 0xFF09, "Return": 0xFF0D, "space": 0x20, "F4": 0xFFC1,
    "Alt_L": 0xFFE9, "Shift_L": 0xFFE1, "ISO_Left_Tab": 0xFE20,
}


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1 and 0x20 < ord(name) < 0x7F:
        return ord(name)
    raise SystemExit(f"unknown key {name}")


def matching(path, regex):
    """How many lines of the file match; a file not yet there has none."""
    try:
        with open(path, errors="replace") as f:
            return sum(1 for line in f if re.search(regex, line))
    except FileNotFoundError:
        return 0


def main():
    bus = dbus.SessionBus()
    # mutter takes its bus names a moment after its socket appears.
    for _ in range(200):
        if bus.name_has_owner("org.gnome.Mutter.RemoteDesktop"):
            break
        time.sleep(0.1)
    rd = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
    path = dbus.Interface(rd, "org.gnome.Mutter.RemoteDesktop").CreateSession()
    session = dbus.Interface(bus.get_object("org.gnome.Mutter.RemoteDesktop", path),
                             "org.gnome.Mutter.RemoteDesktop.Session")
    session.Start()

    def press(sym, down):
        session.NotifyKeyboardKeysym(dbus.UInt32(sym), dbus.Boolean(down))

    def tap(sym):
        press(sym, True)
        time.sleep(0.03)
        press(sym, False)
        time.sleep(0.05)

    # The session's first key event goes nowhere.
    tap(KEYSYMS["Shift_L"])
    for action in sys.argv[1:]:
        kind, _, arg = action.partition(":")
        if kind == "key":
            tap(keysym(arg))
        elif kind == "combo":
            mod, _, name = arg.partition("+")
            press(keysym(mod), True)
            time.sleep(0.03)
            tap(keysym(name))
            press(keysym(mod), False)
            time.sleep(0.05)
        elif kind == "type":
            for c in arg:
                tap(keysym(c))
        elif kind == "sleep":
            time.sleep(float(arg))
        elif kind == "signal":
            name, _, pid = arg.partition(":")
            os.kill(int(pid), getattr(signal, "SIG" + name))
        elif kind == "exists":
            deadline = time.monotonic() + 30
            while not os.path.exists(arg):
                if time.monotonic() > deadline:
                    raise SystemExit(f"no {arg} in 30 s")
                time.sleep(0.05)
        elif kind in ("wait", "lines"):
            n = 1
            if kind == "lines":
                count, _, arg = arg.partition(":")
                n = int(count)
            path, _, regex = arg.partition(":")
            deadline = time.monotonic() + 30
            while matching(path, regex) < n:
                if time.monotonic() > deadline:
                    raise SystemExit(
                        f"{path}: {matching(path, regex)} lines, not {n}, matched {regex} in 30 s")
                time.sleep(0.05)
        else:
            raise SystemExit(f"unknown action {action}")
    session.Stop()


if __name__ == "__main__":
    main()
