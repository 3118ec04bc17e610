#!/usr/bin/env python3
"""Reads the Linux program's windows back through the accessibility bus.

  read_windows.py windows            one line per window: role, then title
  read_windows.py has ROLE WINDOW    exits 0 when that window is open with
                                     that role ("*" for any)
  read_windows.py show WINDOW        every control of that window, one a line:
                                     role|name|text|x|y|width|height|states|id
  read_windows.py title WINDOW       the window's title now
  read_windows.py place WINDOW       the window's place with its frame:
                                     "x y width height"
  read_windows.py centre WINDOW ID   the centre of the control of that
                                     number: "x y"
  read_windows.py text WINDOW ID     that control's text, exactly
  read_windows.py states WINDOW ID   that control's states, as in "show"
  read_windows.py find WINDOW ROLE NAME
                                     the centre of a control by its role and
                                     name, for GTK's own windows, whose
                                     controls have no numbers

A window is found by its exact title, or as "#N" by the number of the
dialog template it was made from (IDD_...), the newest when several match. A
control of the program's windows is found by its number, the accessible
id that the GTK display gives it (the numbers of resources/resource_ids.h,
-1 for a static text, and a message box's buttons by their answers:
1 OK, 6 Yes, 7 No); for "find", NAME may be "*" for the first control of
that role. Exits 1 when there is no such thing.
"""
import sys

import pyatspi

PROGRAM = "kestrine"
WINDOW_ROLES = {"frame", "dialog", "alert", "file chooser", "window"}


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == PROGRAM:
            return app
    return None


def windows():
    app = program()
    if app is None:
        return []
    found = []
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is None:
            continue
        states = window.getState()
        if window.getRoleName() in WINDOW_ROLES and states.contains(
                pyatspi.STATE_SHOWING):
            found.append(window)
    return found


def window_named(name, role="*"):
    """The newest window of that title or, for "#N", of that template: a
    box over a window of the same title comes after it."""
    found = None
    for window in windows():
        if name.startswith("#"):
            matches = window.get_accessible_id() == name[1:]
        else:
            matches = window.name == name
        if matches and role in ("*", window.getRoleName()):
            found = window
    return found


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def one_line(text):
    """Line ends as \\n, whether Windows or Linux ones."""
    return text.replace("\r\n", "\n").replace("\n", "\\n")


def states_of(node):
    states = node.getState()
    names = []
    for state, name in ((pyatspi.STATE_FOCUSED, "focused"),
                        (pyatspi.STATE_SENSITIVE, "sensitive"),
                        (pyatspi.STATE_EDITABLE, "editable")):
        if states.contains(state):
            names.append(name)
    return ",".join(names)


def controls(node, found):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        try:
            extents = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            place = (extents.x, extents.y, extents.width, extents.height)
        except NotImplementedError:
            place = (0, 0, 0, 0)
        found.append((child.getRoleName(), child.name or "", text_of(child),
                      place, states_of(child),
                      child.get_accessible_id() or ""))
        controls(child, found)
    return found


def main(argv):
    if len(argv) >= 2 and argv[1] == "windows":
        for window in windows():
            print("%s|%s" % (window.getRoleName(), window.name))
        return 0
    if len(argv) >= 4 and argv[1] == "has":
        return 0 if window_named(argv[3], argv[2]) is not None else 1
    if len(argv) >= 4 and argv[1] == "active":
        window = window_named(argv[3], argv[2])
        return 0 if window is not None and window.getState().contains(
            pyatspi.STATE_ACTIVE) else 1
    if len(argv) >= 3 and argv[1] == "title":
        window = window_named(argv[2])
        if window is None:
            return 1
        sys.stdout.write(window.name)
        return 0
    if len(argv) >= 3 and argv[1] == "place":
        window = window_named(argv[2])
        if window is None:
            return 1
        extents = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("%d %d %d %d" % (extents.x, extents.y, extents.width,
                               extents.height))
        return 0
    if len(argv) >= 3 and argv[1] in ("show", "find"):
        window = window_named(argv[2])
        if window is None:
            return 1
        found = controls(window, [])
        if argv[1] == "show":
            for role, name, text, place, states, number in found:
                print("%s|%s|%s|%d|%d|%d|%d|%s|%s" %
                      ((role, one_line(name), one_line(text)) + place +
                       (states, number)))
            return 0
        role, name = argv[3], argv[4]
        for found_role, found_name, _, place, _, _ in found:
            if found_role == role and (name == "*" or found_name == name):
                print("%d %d" % (place[0] + place[2] // 2,
                                 place[1] + place[3] // 2))
                return 0
        return 1
    if len(argv) >= 4 and argv[1] in ("centre", "text", "states"):
        window = window_named(argv[2])
        if window is None:
            return 1
        for role, name, text, place, states, number in controls(window, []):
            if number != argv[3]:
                continue
            if argv[1] == "centre":
                print("%d %d" % (place[0] + place[2] // 2,
                                 place[1] + place[3] // 2))
            elif argv[1] == "text":
                # A button's or a frame's text is its name; a field's name
                # is its label's.
                sys.stdout.write(text if text or role == "text" else name)
            else:
                print(states)
            return 0
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
