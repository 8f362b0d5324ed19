#!/usr/bin/python3
"""Reads the sheet of the running program through the AT-SPI bus, as a
screen reader does, and checks its boxes' names, states and descriptions.

Usage: sheet_tree.py PROGRAM   (run inside a D-Bus session with the AT-SPI
bus started and an X display; see run_sheet_tree.sh)."""
import os
import struct
import subprocess
import sys
import tempfile
import time

import pyatspi


def wide(text):
    return struct.pack("<i", len(text)) + text.encode("utf-16-le")


def box(text, x, y, selected=False):
    face = "DejaVu Sans"
    font = (struct.pack("<Bi", 0, 0) + struct.pack("<B", len(face)) + face.encode("utf-16-le")
            + struct.pack("<Biib", 0, 96, 10, 0))
    fields = struct.pack("<Bddddii", 1 if selected else 0, x, y, 0, 0, 0, 0xFFFFFF)
    return wide(text) + font + fields


def project(path):
    """Five boxes in a row and a corner, connected with every kind of head."""
    boxes = [box("Anfang", 10, 10), box("Mitte", 60, 10, selected=True), box("Ende", 110, 10),
             box("Seite", 60, 50), box("", 110, 50)]
    links = [(0, 1, 2), (2, 1, 1), (1, 3, 0), (3, 2, 3)]
    data = struct.pack("<i", len(boxes)) + b"".join(boxes) + struct.pack("<i", len(links))
    data += b"".join(struct.pack("<iii", *link) for link in links)
    data += struct.pack("<ddddiBddd", 3, 0.2, 0.2, 30, 0, 1, 2, 1, 2)
    with open(path, "wb") as out:
        out.write(data)


def find_sheet(editor, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline and editor.poll() is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            found = pyatspi.findDescendant(
                app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LIST and a.name == "Zeichenblatt")
            if found:
                return found
        time.sleep(0.5)
    return None


def main():
    program = sys.argv[1]
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "fuenf.odx")
    project(path)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=folder,
               XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"))
    editor = subprocess.Popen([program, path], env=env)
    try:
        sheet = find_sheet(editor, 60)
        if sheet is None:
            ended = editor.poll()
            print("FAIL: no list named Zeichenblatt on the AT-SPI bus"
                  + ("" if ended is None else f" (the program ended with {ended})"))
            return 1
        seen = []
        for item in sheet:
            states = item.getState()
            seen.append((item.name, item.getRole() == pyatspi.ROLE_LIST_ITEM,
                         states.contains(pyatspi.STATE_SELECTED), item.description))
        for line in seen:
            print(line)
        expected = [
            ("Anfang", True, False, "nicht ausgewählt (1 Rahmen ausgewählt), verbunden mit: Mitte (Pfeil zu Mitte)"),
            ("Mitte", True, True, "ausgewählt, verbunden mit: Anfang (Pfeil von Anfang), Ende (Pfeil zu Ende), Seite"),
            ("Ende", True, False, "nicht ausgewählt (1 Rahmen ausgewählt), verbunden mit: Mitte (Pfeil von Mitte), Seite (Pfeile in beide Richtungen)"),
            ("Seite", True, False, "nicht ausgewählt (1 Rahmen ausgewählt), verbunden mit: Mitte, Ende (Pfeile in beide Richtungen)"),
            ("leerer Rahmen", True, False, "nicht ausgewählt (1 Rahmen ausgewählt), nicht verbunden"),
        ]
        if seen != expected:
            print("FAIL: expected", expected)
            return 1
        extents = sheet[1].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            print("FAIL: Mitte has no rectangle on the screen:", extents)
            return 1
        print("PASS: the sheet's five boxes read through AT-SPI")
        return 0
    finally:
        editor.terminate()
        editor.wait(timeout=20)


if __name__ == "__main__":
    sys.exit(main())
