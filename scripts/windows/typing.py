#!/usr/bin/env python3
"""Types AltGr characters and dead keys into the real window with a German
keyboard layout, as a user would, on an X display that has it set.

    typing.py WORKDIR PROBE PROGRAM [ARGS...]

WORKDIR must hold plan.odx (an empty project). Double-clicks on the sheet
and types three boxes (Enter starts each next one):
    info@norvane.de        AltGr+Q
    Preis: 5 €             AltGr+E
    éôàû {[]}\\~|µ²         dead keys, then every other AltGr character
saves with Ctrl+S and compares the saved texts (read with PROBE dump)
with what was typed. Exits 0 when they are equal.
"""
import os
import subprocess
import sys
import time

from smoke import page_corner, screenshot, wait_for, xdotool

CAPTION = "Norvane Ordanix 1.0 - [plan.odx]"
EXPECTED = ["info@norvane.de", "Preis: 5 €", "éôàû {[]}\\~|µ²"]
# Keys as the German layout has them: AltGr is ISO_Level3_Shift.
ALTGR = {"@": "q", "€": "e", "{": "7", "[": "8", "]": "9", "}": "0", "\\": "ssharp", "~": "plus",
         "|": "less", "µ": "m", "²": "2"}


def type_plain(text):
    xdotool("type", "--delay", "80", text)


def type_altgr(character):
    xdotool("key", "--delay", "80", "ISO_Level3_Shift+" + ALTGR[character])


def main():
    workdir, probe, program = sys.argv[1], sys.argv[2], sys.argv[3:]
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
        xdotool("key", "Return")
        # ´ e  ^ o  ⇧´ a  ^ u
        xdotool("key", "--delay", "120", "dead_acute", "e", "dead_circumflex", "o", "shift+dead_acute", "a",
                "dead_circumflex", "u")
        type_plain(" ")
        for character in "{[]}\\~|µ²":
            type_altgr(character)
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
    if texts[:len(EXPECTED)] != EXPECTED:
        sys.exit(f"typing: expected {EXPECTED}")


if __name__ == "__main__":
    main()
