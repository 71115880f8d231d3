#!/usr/bin/python3
"""The menu on the accessibility bus as a screen reader finds it, through
pyatspi, the library Orca itself uses: its tree, names, roles, states,
shortcut and extents, its focus events, the click on each button and
menu entry, the About box, and D-Bus errors for what does not exist.

Usage: atspi_checks.py CASE MEDIUM RECORDS [-- COMMAND...]
  tree MEDIUM RECORDS         everything but the menu's own ending
  ende MEDIUM RECORDS         "Ende" in the context menu ends the program
  beenden MEDIUM RECORDS      so does Beenden
  registered MEDIUM RECORDS   only that the menu is on the bus, its tree
                              whole and its install button's click working
The menu is MEDIUM/cdstart, or where given, what COMMAND starts (with
the process id it ends up with: a chroot that execs it).
Prints "ok   NAME" or "FAIL NAME: WHY" a line; the exit code says whether
all passed. The menu runs with the test's DISPLAY and accessibility bus;
the medium holds cdstart, an INST.EXE that records into RECORDS, and
Handbuch.pdf only (no driver installer, no brochure)."""
import subprocess
import sys

import pyatspi
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

import atspi_client  # noqa: E402
from atspi_client import (FACE, WAIT, Events, Menu, child_named, children, pixel,  # noqa: E402
                          pump, records, report, role, states, wait_for, x_geometry, xdotool)


def check_tree(menu):
    app, frame = menu.app, menu.frame
    report("the menu's application is on the bus as QUENDAL",
           app is not None and app.name == "QUENDAL" and role(app) == "application",
           "no application" if app is None else f"{role(app)} {app.name!r}")
    if frame is None:
        report("the application holds the frame CD-ROM Tarvolin", False,
               f"children: {[(role(c), c.name) for c in children(app)] if app else None}")
        return False
    report("the application holds the frame CD-ROM Tarvolin, and only it",
           [(role(c), c.name) for c in children(app)] == [("frame", "CD-ROM Tarvolin")])
    report("the frame is active and showing",
           {"active", "showing", "visible", "enabled"} <= states(frame), str(states(frame)))
    seen = [(role(c), c.name) for c in children(frame)]
    report("the frame holds a push button for each visible button, in Tab order, and nothing else "
           "(no picture)",
           seen == [("push button", "Beenden"), ("push button", "Programm installieren"),
                    ("push button", "Handbuch lesen")], str(seen))
    expected = {"enabled", "sensitive", "focusable", "showing", "visible"}
    for button in children(frame):
        report(f"{button.name}: its states",
               expected <= states(button), str(states(button)))
        action = button.queryAction()
        report(f"{button.name}: one action, click",
               action.nActions == 1 and action.getName(0) == "click",
               f"{action.nActions} {[action.getName(i) for i in range(action.nActions)]}")
    report("the first button in Tab order has the focus",
           "focused" in states(menu.button("Beenden"))
           and "focused" not in states(menu.button("Programm installieren")))
    install = menu.button("Programm installieren")
    report("a button's description is its tooltip",
           install.description == "installieren Sie die Software", repr(install.description))
    quit_button = menu.button("Beenden")
    binding = quit_button.queryAction().getKeyBinding(0)
    label = Gtk.accelerator_get_label(*Gtk.accelerator_parse(binding))
    report("Beenden's shortcut is Alt+B", label == "Alt+B", f"{binding!r} reads {label!r}")
    report("... and so says its keyshortcuts attribute",
           quit_button.getAttributes().count("keyshortcuts:Alt+B") == 1,
           str(quit_button.getAttributes()))
    report("a button without '&' has no shortcut", install.queryAction().getKeyBinding(0) == "")
    return True


def check_extents(menu):
    frame = menu.frame
    extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    actual = (extents.x, extents.y, extents.width, extents.height)
    expected = x_geometry(menu.window)
    report("the frame's extents are its window's place on the screen", actual == expected,
           f"{actual} against {expected}")
    for button in children(frame):
        box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        inside = (box.x >= extents.x and box.y >= extents.y and box.width > 20 and box.height > 20
                  and box.x + box.width <= extents.x + extents.width
                  and box.y + box.height <= extents.y + extents.height)
        face = pixel(box.x + 5, box.y + box.height // 2)
        report(f"{button.name}: its extents lie on the button as drawn",
               inside and face == FACE, f"{(box.x, box.y, box.width, box.height)}, pixel {face}")
        local = button.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        report(f"{button.name}: its extents relative to the window",
               (local.x, local.y) == (box.x - extents.x, box.y - extents.y),
               f"{(local.x, local.y)}")
        at = frame.queryComponent().getAccessibleAtPoint(box.x + box.width // 2,
                                                         box.y + box.height // 2,
                                                         pyatspi.DESKTOP_COORDS)
        report(f"{button.name}: the frame finds it at its own place",
               at is not None and at.name == button.name, str(at and at.name))


def check_focus_follows_tab(menu, events):
    events.clear()
    xdotool("key", "Tab")
    heard = events.wait("object:state-changed:focused", "Programm installieren")
    report("Tab moves the focus, and the focus event names Programm installieren", heard,
           str(events.heard))
    report("... whose state is focused now",
           "focused" in states(menu.button("Programm installieren"))
           and "focused" not in states(menu.button("Beenden")))
    xdotool("key", "Tab")
    report("the next Tab's event names Handbuch lesen",
           events.wait("object:state-changed:focused", "Handbuch lesen"), str(events.heard))


def check_click(menu, record_folder):
    before = records(record_folder)
    done = menu.button("Programm installieren").queryAction().doAction(0)
    started = wait_for(lambda: records(record_folder) > before)
    report("doAction(0) on Programm installieren starts INST.EXE", done and started,
           f"doAction said {done}, {records(record_folder) - before} starts")
    report("... and the menu stays", menu.process.poll() is None and
           wait_for(lambda: "active" in states(menu.frame)) is not None)


def open_context_menu(menu):
    """A right click on the picture, where no button is."""
    xdotool("mousemove", "--window", menu.window, "375", "100", "click", "3")
    return wait_for(lambda: next((c for c in children(menu.frame) if role(c) == "popup menu"),
                                 None))


def check_about_box(menu, events, record_folder):
    events.clear()
    popup = open_context_menu(menu)
    report("a right click on the picture shows the context menu as a popup menu",
           popup is not None, str([(role(c), c.name) for c in children(menu.frame)]))
    if popup is None:
        return
    entries = [(role(c), c.name) for c in children(popup)]
    report("... with its two entries", entries == [("menu item", "Info"), ("menu item", "Ende")],
           str(entries))
    report("... showing", {"showing", "visible"} <= states(popup), str(states(popup)))
    report("... and an event says it appeared",
           events.wait("object:state-changed:showing", None, role_name="popup menu"),
           str(events.heard))
    info = child_named(popup, "Info")
    report("doAction(0) on Info is done", info.queryAction().doAction(0))
    box = wait_for(lambda: child_named(menu.app, "About", "dialog"))
    report("Info opens the About box: a dialog beside the frame", box is not None,
           str([(role(c), c.name) for c in children(menu.app)]))
    if box is None:
        return
    report("the context menu has gone", wait_for(
        lambda: all(role(c) != "popup menu" for c in children(menu.frame))) is not None)
    report("the About box is modal and active",
           wait_for(lambda: {"modal", "active", "showing"} <= states(box)) is not None,
           str(states(box)))
    report("window:create and window:activate events name the About box",
           events.wait("window:create", "About") and events.wait("window:activate", "About"),
           str(events.heard))
    # (By the time the event is read, the menu is no more: its source has
    # no name or role left to ask.)
    report("an event says the context menu went",
           events.wait("object:state-changed:showing", None, 0), str(events.heard))
    texts = [(role(c), c.name) for c in children(box)]
    report("its texts are readable, three labels and OK",
           texts == [("label", "CD-Quendal 98"), ("label", "Copyright 1998 Tarvolin Software GmbH"),
                     ("label", "Internet: www.tarvolin.example"), ("push button", "OK")],
           str(texts))
    ok = menu.button("OK", box)
    report("OK is the default button, and focused",
           ok is not None and {"is-default", "focused"} <= states(ok), str(ok and states(ok)))
    report("the frame is no longer active", "active" not in states(menu.frame))
    before = records(record_folder)
    done = menu.button("Programm installieren").queryAction().doAction(0)
    pump(1.0)
    report("a click on the main window under the modal box does nothing",
           not done and records(record_folder) == before, f"doAction said {done}")
    events.clear()
    report("doAction(0) on OK closes the box", ok.queryAction().doAction(0) and wait_for(
        lambda: child_named(menu.app, "About") is None) is not None)
    report("... and a window:destroy event says so", events.wait("window:destroy", None),
           str(events.heard))
    report("... and the frame is active again",
           wait_for(lambda: "active" in states(menu.frame)) is not None
           and events.wait("window:activate", "CD-ROM Tarvolin"), str(events.heard))


def check_errors(menu):
    """Calls on objects and methods that do not exist, and with wrong
    arguments: D-Bus errors, and the menu carries on."""
    import dbus  # python3-dbus: the calls pyatspi would never make
    address = subprocess.run(["xprop", "-root", "AT_SPI_BUS"], capture_output=True,
                             text=True).stdout.split('"')[1]
    bus = dbus.bus.BusConnection(address)
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    name = next(n for n in daemon.ListNames(dbus_interface="org.freedesktop.DBus")
                if n.startswith(":") and daemon.GetConnectionUnixProcessID(
                    n, dbus_interface="org.freedesktop.DBus") == menu.process.pid)
    root = "/org/a11y/atspi/accessible/root"

    def error_of(path, interface, method, *arguments):
        try:
            bus.call_blocking(name, path, interface, method, "" if not arguments else arguments[0],
                              arguments[1:] if arguments else (), timeout=10)
        except dbus.DBusException as error:
            return error.get_dbus_name()
        return None

    cases = [
        ("an unknown object", "/org/a11y/atspi/accessible/window/Nobody",
         "org.a11y.atspi.Accessible", "GetRole", "org.freedesktop.DBus.Error.UnknownObject"),
        ("an unknown method", root, "org.a11y.atspi.Accessible", "Explode",
         "org.freedesktop.DBus.Error.UnknownMethod"),
        ("an unknown interface", root, "org.a11y.atspi.Text", "GetText",
         "org.freedesktop.DBus.Error.UnknownMethod"),
        ("no Action on the application", root, "org.a11y.atspi.Action", "DoAction",
         "org.freedesktop.DBus.Error.UnknownMethod", "i", 0),
        ("a child index past the end", root, "org.a11y.atspi.Accessible", "GetChildAtIndex",
         "org.freedesktop.DBus.Error.InvalidArgs", "i", 7),
        ("a string for an index", root, "org.a11y.atspi.Accessible", "GetChildAtIndex",
         "org.freedesktop.DBus.Error.InvalidArgs", "s", "first"),
        ("an unknown property", root, "org.freedesktop.DBus.Properties", "Get",
         "org.freedesktop.DBus.Error.UnknownProperty", "ss", "org.a11y.atspi.Accessible", "Mood"),
    ]
    for label, path, interface, method, expected, *arguments in cases:
        got = error_of(path, interface, method, *arguments)
        report(f"{label}: {expected.rsplit('.', 1)[1]}", got == expected, str(got))
    report("the menu carries on, and answers",
           menu.process.poll() is None and menu.frame.name == "CD-ROM Tarvolin")


def check_beenden(menu):
    done = menu.button("Beenden").queryAction().doAction(0)
    try:
        code = menu.process.wait(WAIT)
    except subprocess.TimeoutExpired:
        code = "still running"
    report("doAction(0) on Beenden ends the program with 0, as a click does", done and code == 0,
           f"doAction said {done}, exit code {code}")


def check_ende(menu):
    popup = open_context_menu(menu)
    ende = popup and child_named(popup, "Ende")
    report("the context menu shows Ende", ende is not None)
    if ende is None:
        return
    report("doAction(0) on Ende is done", ende.queryAction().doAction(0))
    try:
        code = menu.process.wait(WAIT)
    except subprocess.TimeoutExpired:
        code = "still running"
    report("... and the program ends with 0, as after a click on Ende", code == 0, str(code))


def main():
    case, medium, record_folder = sys.argv[1:4]
    command = sys.argv[5:] if sys.argv[4:5] == ["--"] else None
    events = Events("object:state-changed:focused", "object:state-changed:showing",
                    "window:activate", "window:deactivate", "window:create", "window:destroy")
    menu = Menu(medium, command)
    try:
        if case == "registered":
            report("the menu is on the bus, its frame there",
                   menu.frame is not None and check_tree(menu) is not False)
            if menu.frame is not None:
                check_click(menu, record_folder)
        elif menu.frame is None:
            check_tree(menu)
        elif case == "tree":
            check_tree(menu)
            check_extents(menu)
            check_focus_follows_tab(menu, events)
            check_click(menu, record_folder)
            check_about_box(menu, events, record_folder)
            check_errors(menu)
        elif case == "ende":
            check_ende(menu)
        elif case == "beenden":
            check_beenden(menu)
    finally:
        events.stop()
        menu.end()
    sys.exit(1 if atspi_client.FAILED else 0)


if __name__ == "__main__":
    main()
