#!/usr/bin/env python3
"""A desktop's notification service, for the scenarios: it shows nothing,
and notes each notification it is given, one line each in LOG:

  ID|APPLICATION|SUMMARY|BODY|ACTIONS    (line ends in a text as \\n)

SIGUSR1 is a click on the newest one, as a desktop's service tells of it:
the click's activation token, then its default action.

  notification_server.py LOG
"""
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = """
<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
    <arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
</interface></node>
"""

log = open(sys.argv[1], "a", buffering=1)
newest = [0, None]  # its number, and the connection of who sent it


def one_line(text):
    return text.replace("\n", "\\n")


def called(connection, sender, path, interface, method, parameters, invocation):
    if method == "Notify":
        app, _, _, summary, body, actions, _, _ = parameters.unpack()
        newest[0] += 1
        newest[1] = connection
        log.write("|".join([str(newest[0]), app, one_line(summary),
                            one_line(body), ",".join(actions)]) + "\n")
        invocation.return_value(GLib.Variant("(u)", (newest[0],)))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["actions", "body", "body-markup"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("test", "kestrine", "1", "1.2")))
    else:
        invocation.return_value(None)


def click():
    connection = newest[1]
    if connection is not None:
        for signal_name, value in (("ActivationToken", "kestrine-test-click"),
                                   ("ActionInvoked", "default")):
            connection.emit_signal(None, PATH, NAME, signal_name,
                                   GLib.Variant("(us)", (newest[0], value)))
        connection.flush_sync(None)
    return GLib.SOURCE_CONTINUE


def acquired(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object(PATH, node.interfaces[0], called, None, None)


def owned(connection, name):
    log.write("ready\n")


loop = GLib.MainLoop()
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, click)
Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE,
                 acquired, owned, lambda *_: loop.quit())
loop.run()
