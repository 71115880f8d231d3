"""The menu's application on the accessibility bus, reached as a screen
reader reaches it, through pyatspi: the menu started on a medium, its
objects and their states, the events the bus sends, and the X server's
view of the same window to hold them against. Used by atspi_checks.py."""

import os
import subprocess
import time

import pyatspi
from gi.repository import GLib

FAILED = 0  # how many checks failed so far
WAIT = 30  # seconds, generous: a busy machine starts things slowly
FACE = "D4D0C8"


def report(name, ok, why=""):
    global FAILED
    if ok:
        print("ok   " + name, flush=True)
    else:
        FAILED += 1
        print("FAIL " + name + (": " + why if why else ""), flush=True)
    return ok


def pump(seconds=0.0):
    """Handles the bus's events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(predicate, seconds=WAIT):
    end = time.monotonic() + seconds
    while True:
        try:
            value = predicate()
        except Exception:  # an object that went away meanwhile
            value = None
        if value:
            return value
        if time.monotonic() >= end:
            return None
        pump(0.05)


def states(accessible):
    return {state.value_nick for state in accessible.getState().getStates()}


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def role(accessible):
    return accessible.getRoleName()


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def child_named(parent, name, role_name=None):
    for child in children(parent):
        if child.name == name and (role_name is None or role(child) == role_name):
            return child
    return None


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=False)


def pixel(x, y):
    tools = os.environ["TOOLS"]
    return subprocess.run([os.path.join(tools, "xpixel"), "root", str(x), str(y)],
                          capture_output=True, text=True).stdout.strip()


def x_geometry(window_id):
    """The window's client area on the screen, as the X server has it."""
    info = subprocess.run(["xwininfo", "-id", str(window_id)], capture_output=True,
                          text=True).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def records(folder):
    return len(os.listdir(folder))


class Events:
    """What the bus told since the listener started: (type, source name,
    source role, detail1)."""

    def __init__(self, *types):
        self.heard = []
        self.types = types
        pyatspi.Registry.registerEventListener(self.on_event, *types)

    def on_event(self, event):
        try:
            name, role_name = event.source.name, role(event.source)
        except Exception:
            name, role_name = None, None
        self.heard.append((event.type, name, role_name, event.detail1))

    def clear(self):
        pump(0.1)
        self.heard.clear()

    def wait(self, kind, name, detail1=None, seconds=WAIT, role_name=None):
        """Whether such an event comes from an object of that name (or
        role); a state's is about gaining it."""
        if detail1 is None and kind.startswith("object:state-changed:"):
            detail1 = 1
        return wait_for(lambda: any(e[0] == kind and (name is None or e[1] == name)
                                    and (role_name is None or e[2] == role_name)
                                    and detail1 in (None, e[3]) for e in self.heard), seconds)

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self.on_event, *self.types)


class Menu:
    """The menu started on the medium, and its application on the bus."""

    def __init__(self, medium, command):
        self.process = subprocess.Popen(command or ["./cdstart"], cwd=medium)
        self.app = wait_for(lambda: application_of(self.process.pid))
        self.frame = self.app and wait_for(
            lambda: child_named(self.app, "CD-ROM Tarvolin", "frame"))
        self.window = None
        if self.frame:
            found = wait_for(lambda: subprocess.run(
                ["xdotool", "search", "--all", "--pid", str(self.process.pid), "--onlyvisible",
                 "--name", "^CD-ROM Tarvolin$"], capture_output=True, text=True).stdout.split())
            self.window = found[0] if found else None

    def button(self, name, parent=None):
        return child_named(parent or self.frame, name, "push button")

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
