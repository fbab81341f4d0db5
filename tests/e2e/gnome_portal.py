#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The desktop portal's settings as GNOME's portal gives them to a program on the session bus:
# the window buttons' layout and the title font from the session's GSettings, the light colour
# scheme. Qt's GNOME-like frame (adwaita) draws the buttons that layout names and none without
# a portal. Runs until killed.
# Usage: gnome_portal.py
import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import Gio, GLib

WM = "org.gnome.desktop.wm.preferences"
APPEARANCE = "org.freedesktop.appearance"


def settings():
    wm = Gio.Settings.new(WM)
    return {
        WM: {
            "button-layout": dbus.String(wm.get_string("button-layout")),
            "titlebar-font": dbus.String(wm.get_string("titlebar-font")),
        },
        APPEARANCE: {"color-scheme": dbus.UInt32(0)},
    }


class Settings(dbus.service.Object):
    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="as",
                         out_signature="a{sa{sv}}")
    def ReadAll(self, namespaces):
        return {k: v for k, v in settings().items() if not namespaces or k in namespaces}

    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="ss", out_signature="v")
    def ReadOne(self, namespace, key):
        return settings()[namespace][key]

    @dbus.service.method("org.freedesktop.portal.Settings", in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        return dbus.Struct((settings()[namespace][key],), signature="v", variant_level=1)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
Settings(bus, "/org/freedesktop/portal/desktop")
GLib.MainLoop().run()
