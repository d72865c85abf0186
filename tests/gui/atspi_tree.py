#!/usr/bin/python3
# Prints the accessibility tree of the program with process id PID as a
# screen reader reads it through AT-SPI: one JSON object per node, in tree
# order, with its role, name, description, place on the screen and the names
# of the nodes that label it.
#   atspi_tree.py PID
# Waits (up to 60 s) until the program has registered a window with the
# accessibility bus; exits 1 with a message when it never does.
import json
import sys
import time

import pyatspi


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() == pid and app.childCount > 0:
                return app
        except Exception:  # an application that went away while listed
            continue
    return None


def extents(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [box.x, box.y, box.width, box.height]
    except NotImplementedError:
        return [0, 0, 0, 0]


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
            continue
        for i in range(relation.getNTargets()):
            names.append(relation.getTarget(i).name)
    return names


def walk(node, depth, out):
    out.append({
        "depth": depth,
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "extents": extents(node),
        "labelledBy": labels_of(node),
    })
    # A list's entries (a drop-down's popup) are not controls of the window.
    if out[-1]["role"] == "list":
        return
    for child in node:
        if child is not None:
            walk(child, depth + 1, out)


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + 60
    app = find_application(pid)
    while app is None and time.monotonic() < deadline:
        time.sleep(0.2)
        app = find_application(pid)
    if app is None:
        print(f"atspi_tree: no application of process {pid} on the accessibility bus",
              file=sys.stderr)
        return 1
    nodes = []
    walk(app, 0, nodes)
    json.dump(nodes, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
