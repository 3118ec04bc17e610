#!/usr/bin/env python3
"""What a screen reader hears of the Linux program, beyond read_windows.py.

A window is named as read_windows.py names it: its title, or "#N" for the
template it was made from.

  read_accessibility.py labels WINDOW ROLE
        for each control of that role: its name, then the names of the
        controls that label it (the labelled-by relation): "name|label,..."
  read_accessibility.py layout WINDOW
        checks that nothing of the window is clipped or covered: each text's
        characters lie inside its control, no two controls overlap, and
        every control lies inside the window; says what is wrong and exits 1
  read_accessibility.py listen FILE
        until killed, writes each window the program opens and each name a
        window of it takes, as "create|ROLE|NAME" and "name|ROLE|NAME"
"""
import sys

import pyatspi

from read_windows import PROGRAM, window_named

# The controls a person sees as one thing each; a scroll pane holds its
# text, a panel (a group box, the window's area) holds controls.
LEAF_ROLES = {"label", "push button", "text", "scroll pane"}


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


def inside(inner, outer, slack=0):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack and
            inner[0] + inner[2] <= outer[0] + outer[2] + slack and
            inner[1] + inner[3] <= outer[1] + outer[3] + slack)


def overlap(a, b):
    return (a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and
            a[1] < b[1] + b[3] and b[1] < a[1] + a[3])


def nodes(node, found, parent_role=""):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        found.append((child, parent_role))
        nodes(child, found, child.getRoleName())
    return found


def labels(title, role):
    window = window_named(title)
    if window is None:
        return 1
    for node, _ in nodes(window, []):
        if node.getRoleName() != role:
            continue
        names = []
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    names.append(relation.getTarget(i).name or "")
        print("%s|%s" % ((node.name or "").replace("\n", "\\n"),
                         ",".join(names).replace("\n", "\\n")))
    return 0


def text_box(node):
    """The box around every character of the node's text, or None."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    boxes = []
    for i in range(text.characterCount):
        if text.getText(i, i + 1).isspace():
            continue
        x, y, width, height = text.getCharacterExtents(
            i, pyatspi.DESKTOP_COORDS)
        if width > 0 and height > 0:
            boxes.append((x, y, width, height))
    if not boxes:
        return None
    left = min(b[0] for b in boxes)
    top = min(b[1] for b in boxes)
    right = max(b[0] + b[2] for b in boxes)
    bottom = max(b[1] + b[3] for b in boxes)
    return (left, top, right - left, bottom - top)


def layout(title):
    window = window_named(title)
    if window is None:
        return 1
    whole = extents(window)
    wrong = []
    leaves = []
    for node, parent_role in nodes(window, []):
        role = node.getRoleName()
        if role not in LEAF_ROLES or parent_role == "scroll pane":
            continue
        place = extents(node)
        name = (node.name or role)[:30]
        leaves.append((name, place))
        if not inside(place, whole):
            wrong.append("%s %s is outside the window %s" %
                         (name, place, whole))
        # A label shows all of its text; a scrolled text needs not.
        if role == "label":
            shown = text_box(node)
            if shown is not None and not inside(shown, place, 1):
                wrong.append("the text of %s %s is cut by its box %s" %
                             (name, shown, place))
    for i, (name, place) in enumerate(leaves):
        for other, other_place in leaves[i + 1:]:
            if overlap(place, other_place):
                wrong.append("%s %s overlaps %s %s" %
                             (name, place, other, other_place))
    for line in wrong:
        print(line)
    return 1 if wrong else 0


def listen(path):
    out = open(path, "w", buffering=1)

    def heard(event):
        source = event.source
        try:
            if source.getApplication().name != PROGRAM:
                return
            role = source.getRoleName()
            if role not in ("frame", "dialog", "alert", "window"):
                return
            kind = "create" if event.type.startswith("window:") else "name"
            name = source.name if kind == "create" else event.any_data
            out.write("%s|%s|%s\n" % (kind, role, name))
        except Exception:  # a window gone meanwhile
            pass

    pyatspi.Registry.registerEventListener(
        heard, "window:create", "object:property-change:accessible-name")
    out.write("listening\n")
    pyatspi.Registry.start()
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "labels":
        return labels(argv[2], argv[3])
    if len(argv) == 3 and argv[1] == "layout":
        return layout(argv[2])
    if len(argv) == 3 and argv[1] == "listen":
        return listen(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
