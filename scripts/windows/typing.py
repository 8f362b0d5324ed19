#!/usr/bin/env python3
"""Types AltGr characters and dead keys into the real window with a German
keyboard layout, as a user would, on an X display that has it set.

    typing.py [--qt-dead-keys-under-wine] WORKDIR PROBE PROGRAM [ARGS...]

WORKDIR must hold plan.odx (an empty project). Double-clicks on the sheet
and types four boxes (Enter starts each next one), the last one in the
text dialog (Ctrl+Enter):
    info@norvane.de        AltGr+Q
    Preis: 5 € für Größe   AltGr+E, the umlaut and ß keys
    {[]}\\~|µ² éôàû         every other AltGr character, then dead keys
    @€ éôàû                the same in Qt's line edit of the text dialog
saves with Ctrl+S and compares the saved texts (read with PROBE dump)
with what was typed. Exits 0 when they are equal. Under Wine, Qt's own
line edit turns the dead keys "´e ^o ⇧´a ^u" into "éééé" (Qt's key
mapper meets Wine's dead keys); with --qt-dead-keys-under-wine the
dead-key letters are shown, not compared.
"""
import os
import subprocess
import sys
import time

from smoke import page_corner, screenshot, wait_for, xdotool

CAPTION = "Norvane Ordanix 1.0 - [plan.odx]"
DEAD = "éôàû"
EXPECTED = ["info@norvane.de", "Preis: 5 € für Größe", "{[]}\\~|µ² " + DEAD, "@€ " + DEAD]
# Keys as the German layout has them: AltGr is ISO_Level3_Shift.
ALTGR = {"@": "q", "€": "e", "{": "7", "[": "8", "]": "9", "}": "0", "\\": "ssharp", "~": "plus",
         "|": "less", "µ": "m", "²": "2"}


def type_plain(text):
    xdotool("type", "--delay", "80", text)


def type_altgr(character):
    xdotool("key", "--delay", "80", "ISO_Level3_Shift+" + ALTGR[character])


def type_dead_keys():
    # ´ e  ^ o  ⇧´ a  ^ u
    xdotool("key", "--delay", "120", "dead_acute", "e", "dead_circumflex", "o", "shift+dead_acute", "a",
            "dead_circumflex", "u")


def main():
    arguments = sys.argv[1:]
    dead_keys_as_qt_under_wine = arguments[0] == "--qt-dead-keys-under-wine"
    if dead_keys_as_qt_under_wine:
        arguments = arguments[1:]
    workdir, probe, program = arguments[0], arguments[1], arguments[2:]
    plan = os.path.join(workdir, "plan.odx")
    before = open(plan, "rb").read()
    process = subprocess.Popen(program + ["plan.odx"], cwd=workdir)
    try:
        def window():
            return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Norvane Ordanix"],
                                  capture_output=True, text=True).stdout.split()
        wait_for(window, 120, f'the window "{CAPTION}"')
        time.sleep(3)
        corner = wait_for(lambda: page_corner(*screenshot()), 20, "the page frame on the screen")
        xdotool("mousemove", str(corner[0] + 60), str(corner[1] + 40))
        time.sleep(0.3)
        xdotool("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(1)
        type_plain("info")
        type_altgr("@")
        type_plain("norvane.de")
        xdotool("key", "Return")
        type_plain("Preis: 5 ")
        type_altgr("€")
        type_plain(" für Größe")
        xdotool("key", "Return")
        for character in "{[]}\\~|µ²":
            type_altgr(character)
        type_plain(" ")
        type_dead_keys()
        xdotool("key", "Return")
        xdotool("key", "ctrl+Return")
        time.sleep(2)
        type_altgr("@")
        type_altgr("€")
        type_plain(" ")
        type_dead_keys()
        xdotool("key", "Return")
        time.sleep(1)
        # Without a window manager nobody gives the keyboard back to the
        # window when the dialog closes.
        xdotool("windowfocus", "--sync", window()[0])
        xdotool("key", "Escape")
        time.sleep(0.5)
        xdotool("key", "ctrl+s")
        wait_for(lambda: open(plan, "rb").read() != before, 30, "the save")
        time.sleep(1)
        xdotool("key", "alt+d")
        time.sleep(0.5)
        xdotool("key", "b")
        process.wait(30)
    finally:
        if process.poll() is None:
            process.terminate()
            process.wait(10)
    listing = subprocess.run([probe, "dump", plan], check=True, capture_output=True, text=True).stdout
    texts = [line.split(' text="', 1)[1].split('" line=', 1)[0] for line in listing.splitlines()
             if line.startswith("box ")]
    print("typing: saved", texts)
    if dead_keys_as_qt_under_wine:
        print("typing: the dead keys gave", [text[-len(DEAD):] for text in texts[2:4]], "(Qt under Wine)")
        texts = [text[:-len(DEAD)] + DEAD if i in (2, 3) and len(text) >= len(DEAD) else text
                 for i, text in enumerate(texts)]
    if texts[:len(EXPECTED)] != EXPECTED:
        sys.exit(f"typing: expected {EXPECTED}")


if __name__ == "__main__":
    main()
