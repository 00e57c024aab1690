#!/usr/bin/python3
"""The province map as a screen reader sees it over AT-SPI: the map's button pressed through
its action, then the map read as a list of the 81 provinces, each named "PLATE NAME" with its
extents inside the map's, the current one selected, and one chosen through its action.

Run like accessibility_tree.py, inside a session bus and on a display of its own:
    map_accessibility.py BINDIR
"""
import re
import sys
import time

import pyatspi

from accessibility_tree import RunningProgram, applications_of, descendants


def qt_nodes(pid):
    for app in applications_of(pid):
        if app.get_toolkit_name().startswith("Qt"):
            return list(descendants(app))
    return []


def wait_for(what, find, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.5)
    raise AssertionError(f"not found: {what}")


def press(node, action="press"):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i).lower() == action:
            actions.doAction(i)
            return
    raise AssertionError(f"{node.name!r} has no {action} action")


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def selected(node):
    return node.getState().contains(pyatspi.STATE_SELECTED)


def check(failures, condition, text):
    if not condition:
        failures.append(text)


def main():
    failures = []
    with RunningProgram(sys.argv[1]) as program:
        button = wait_for("the map's button", lambda: next(
            (n for n in qt_nodes(program.pid) if n.getRoleName() == "push button" and n.name == "Harita"), None))
        press(button)
        the_map = wait_for("the map", lambda: next(
            (n for n in qt_nodes(program.pid)
             if n.name == "Harita" and n.getRoleName() == "list" and n.childCount == 81), None))
        box = extents(the_map)
        provinces = [the_map.getChildAtIndex(i) for i in range(the_map.childCount)]
        names = {p.name: p for p in provinces}
        print(f"map at {box.x},{box.y} {box.width}x{box.height}, {len(names)} provinces")
        check(failures, len(names) == 81, f"{len(names)} distinct names")
        plates = set()
        for name, p in names.items():
            match = re.fullmatch(r"(\d+) (\S.*)", name)
            check(failures, match is not None, f"name {name!r} is not PLATE NAME")
            if match:
                plates.add(int(match.group(1)))
            e = extents(p)
            inside = (e.width > 0 and e.height > 0 and e.x >= box.x and e.y >= box.y
                      and e.x + e.width <= box.x + box.width and e.y + e.height <= box.y + box.height)
            check(failures, inside, f"{name!r} at {e.x},{e.y} {e.width}x{e.height}, outside the map")
            check(failures, p.getRoleName() == "list item", f"{name!r} is a {p.getRoleName()}")
        check(failures, plates == set(range(1, 82)), "the plates are not 1 to 81")
        for name in ("42 Konya", "34 İstanbul", "6 Ankara", "1 Adana"):
            check(failures, name in names, f"no {name!r}")
        now = [n for n, p in names.items() if selected(p)]
        check(failures, now == ["1 Adana"], f"selected at the start: {now}")
        if "6 Ankara" in names:
            press(names["6 Ankara"])
            deadline = time.time() + 10
            while time.time() < deadline and not selected(names["6 Ankara"]):
                time.sleep(0.2)
            now = [n for n, p in names.items() if selected(p)]
            check(failures, now == ["6 Ankara"], f"selected after pressing Ankara: {now}")
            # The province list follows: its current row is Ankara's.
            rows = [n for n in qt_nodes(program.pid) if n.name == "Ankara" and selected(n)]
            check(failures, bool(rows), "the province list did not follow")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
