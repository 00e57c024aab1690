#!/usr/bin/python3
"""The window's accessibility tree as a screen reader sees it over AT-SPI, under Qt's gtk3
platform theme with GTK's dark Adwaita theme.

Run inside a session bus of its own, on a display (CTest: dbus-run-session -- xvfb-run -a ...):
    accessibility_tree.py BINDIR
Starts the accessibility bus, makes a sample data file, starts the program and waits until its
application (Qt's) shows the window with its controls. The GTK that the platform theme sets up
registers an application of its own for the same process, always empty (as for any Qt program
under that theme); it is listed but not the program's.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

WANTED = {("push button", "İl Detayları"), ("push button", "Kayıt Düzeni"), ("push button", "Yazdır")}


def descendants(node, depth=0, limit=12):
    if depth > limit:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child, depth + 1, limit)


def applications_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                yield app
        except Exception:   # an application going away meanwhile
            pass


class RunningProgram:
    """The accessibility bus, a sample data file and the program on it, ended on leaving."""

    def __init__(self, bindir):
        self.bindir = bindir

    def __enter__(self):
        self.bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.work = tempfile.TemporaryDirectory()
        data = os.path.join(self.work.name, "data.dat")
        db = os.path.join(self.bindir, "velora-db")
        subprocess.run([db, "create", data], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([db, "seed", data], check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME="Adwaita:dark",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        time.sleep(0.5)
        self.program = subprocess.Popen([os.path.join(self.bindir, "velora")], cwd=self.work.name, env=env)
        return self.program

    def __exit__(self, *exc):
        self.program.terminate()
        self.program.wait()
        self.bus.terminate()
        self.work.cleanup()


def main():
    found, listing = set(), []
    with RunningProgram(sys.argv[1]) as program:
        deadline = time.time() + 30
        while time.time() < deadline and not WANTED <= found:
            time.sleep(0.5)
            listing = []
            for app in applications_of(program.pid):
                nodes = list(descendants(app))
                listing.append(f"{app.name!r} ({app.get_toolkit_name()} {app.get_toolkit_version()}): "
                               f"{app.childCount} windows, {len(nodes)} nodes")
                if app.get_toolkit_name().startswith("Qt"):
                    found = {(n.getRoleName(), n.name) for n in nodes}
    print("\n".join(listing))
    missing = WANTED - found
    if missing:
        print("not in the program's accessibility tree:", sorted(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
