#!/usr/bin/python3
"""Reads the game through the accessibility bus, as a screen reader would.

  access.py buttons          every push button: "name<TAB>showing"; fails on one without a name
  access.py name PREFIX      the name of the first object whose name starts with PREFIX
  access.py showing NAME     exit 0 when a push button of that name is showing
  access.py focused          the name of the object that has the keyboard focus
  access.py rows LIST        the names of the items of the showing list named LIST, one a line;
                             fails when there is no such list
  access.py unnamed          every showing object without a name ("role<TAB>parent's name");
                             fails when there is one
  access.py listen           prints each announcement (the status bar's new text) as it comes,
                             until SIGTERM, SIGINT or SIGHUP, the end of the process that
                             started it, or 15 minutes

The game must run on the same D-Bus session with its accessibility on.
"""
import ctypes
import os
import signal
import sys

import pyatspi
from gi.repository import GLib

PR_SET_PDEATHSIG = 1
LISTEN_LIMIT_S = 900


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "zarn":
            return app
    sys.exit("no application 'zarn' on the accessibility bus")


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def buttons():
    unnamed = 0
    for node in walk(application()):
        if node.getRole() != pyatspi.ROLE_PUSH_BUTTON:
            continue
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        print(f"{node.name}\t{'showing' if showing else 'hidden'}")
        if not node.name:
            unnamed += 1
    if unnamed:
        sys.exit(f"{unnamed} buttons without a name")


def name(prefix):
    for node in walk(application()):
        if node.name and node.name.startswith(prefix):
            print(node.name)
            return
    sys.exit(f"nothing named '{prefix}...'")


def showing(wanted):
    for node in walk(application()):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == wanted:
            sys.exit(0 if node.getState().contains(pyatspi.STATE_SHOWING) else 1)
    sys.exit(2)


def focused():
    for node in walk(application()):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            print(node.name)
            return
    sys.exit("nothing has the focus")


def rows(wanted):
    for node in walk(application()):
        if node.getRole() == pyatspi.ROLE_LIST and node.name == wanted \
           and node.getState().contains(pyatspi.STATE_SHOWING):
            for i in range(node.childCount):
                item = node.getChildAtIndex(i)
                if item is not None and item.getRole() == pyatspi.ROLE_LIST_ITEM:
                    print(item.name)
            return
    sys.exit(f"no showing list named '{wanted}'")


def unnamed():
    found = 0
    for node in walk(application()):
        if node.getRole() == pyatspi.ROLE_APPLICATION:
            continue
        if node.getState().contains(pyatspi.STATE_SHOWING) and not node.name:
            parent = node.parent
            print(f"{node.getRoleName()}\t{parent.name if parent is not None else ''}")
            found += 1
    if found:
        sys.exit(f"{found} showing objects without a name")


def end_with_parent():
    """Asks the kernel for SIGTERM when the process that started this one ends,
    so that a listener never outlives its scenario, however that ends."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass
    if os.getppid() == 1:  # the parent was gone already
        sys.exit("the scenario that started the listener has ended")


def status_object(app):
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_STATUS_BAR:
            return node
    sys.exit("no status object on the accessibility bus")


def listen():
    # A busy machine answers slowly: a question is waited for, not given up
    # after the library's usual 0.8 s (which reads as an empty answer).
    pyatspi.setTimeout(60000, 60000)
    status = status_object(application()).path

    def replaced(event):
        # Each announcement replaces the status object's text, and the event
        # carries the new words: nothing is asked of the game afterwards, so
        # a listener that runs behind still hears every one, in order.
        if event.source.path == status and isinstance(event.any_data, str) and event.any_data:
            print(event.any_data, flush=True)

    def stop(*_):
        pyatspi.Registry.stop()
        return GLib.SOURCE_REMOVE

    end_with_parent()
    # The registry runs a GLib main loop, which Python's own signal handlers
    # do not interrupt: the loop itself watches for the end.
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        GLib.unix_signal_add(GLib.PRIORITY_HIGH, signum, stop)
    # A listener forgotten by its scenario ends by itself.
    GLib.timeout_add_seconds(LISTEN_LIMIT_S, stop)
    pyatspi.Registry.registerEventListener(replaced, "object:text-changed:insert")
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "buttons":
        buttons()
    elif what == "name":
        name(sys.argv[2])
    elif what == "showing":
        showing(sys.argv[2])
    elif what == "focused":
        focused()
    elif what == "rows":
        rows(sys.argv[2])
    elif what == "unnamed":
        unnamed()
    elif what == "listen":
        listen()
    else:
        sys.exit(__doc__)
