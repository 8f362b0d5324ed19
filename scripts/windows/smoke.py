#!/usr/bin/env python3
"""Drives the program's real window on an X display as a user would.

    smoke.py [--arrange] WORKDIR PROGRAM [ARGS...]

Copies nothing: WORKDIR must hold plan.odx (an empty project). Starts
PROGRAM ARGS plan.odx in WORKDIR, waits for the window captioned
"Norvane Ordanix 1.0 - [plan.odx]", double-clicks on the sheet 60 x 40
pixels inside the page's top-left corner (found on a screenshot, so that
both builds place the box at the same millimetres whatever their menus'
heights), types a text, presses Ctrl+S, waits until plan.odx changed and
leaves through "Datei" -> "Beenden". Exits 0 when all of that happened.
With --arrange it then types a second box below the first (Enter), lays
the two out with "Auswahl" -> "Automatisch anordnen" -> "Hierarchisch von
oben nach unten" (Alt+A, M, O), saves again and waits until the save
changed, before leaving.
"""
import os
import subprocess
import sys
import time

CAPTION = "Norvane Ordanix 1.0 - [plan.odx]"
TEXT = "Wurzel Idee 42"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def screenshot():
    """The screen as (width, height, rows of grey values)."""
    pgm = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "pgm:-"],
                         check=True, capture_output=True).stdout
    # A binary PGM: "P5\n<w> <h>\n255\n" then the bytes.
    parts = pgm.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    data = parts[4]
    return width, height, data


def page_corner(width, height, data):
    """The page frame's top-left corner: a dark corner of two lines of at
    least 100 pixels with white both outside and inside it."""
    def grey(x, y):
        return data[y * width + x]
    for y in range(4, height - 110):
        row = y * width
        for x in range(4, width - 110):
            if data[row + x] > 80:
                continue
            if grey(x - 3, y - 3) < 240 or grey(x + 3, y + 3) < 240:
                continue
            if all(grey(x + i, y) <= 80 for i in range(100)) and all(grey(x, y + i) <= 80 for i in range(100)):
                return x, y
    return None


def wait_for(condition, seconds, what):
    deadline = time.time() + seconds
    while time.time() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.5)
    sys.exit(f"smoke: {what} did not happen within {seconds} s")


def arrange(plan):
    """A second box, the layout, and a save that differs from the last."""
    xdotool("key", "Return")
    time.sleep(0.5)
    xdotool("type", "--delay", "60", "Zweite Idee")
    xdotool("key", "Escape")
    time.sleep(0.5)
    xdotool("key", "ctrl+s")
    time.sleep(2)
    before = open(plan, "rb").read()
    for key in ("alt+a", "m", "o"):
        xdotool("key", key)
        time.sleep(0.7)
    time.sleep(1)
    xdotool("key", "ctrl+s")
    wait_for(lambda: open(plan, "rb").read() != before, 30, "the save after the layout")
    print("smoke: laid out and saved")


def main():
    arranging = sys.argv[1] == "--arrange"
    workdir, program = sys.argv[1 + arranging], sys.argv[2 + arranging:]
    plan = os.path.join(workdir, "plan.odx")
    before = open(plan, "rb").read()
    process = subprocess.Popen(program + ["plan.odx"], cwd=workdir)
    try:
        def window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Norvane Ordanix"],
                                   capture_output=True, text=True).stdout.split()
            names = [(w, subprocess.run(["xdotool", "getwindowname", w], capture_output=True,
                                        text=True).stdout.strip()) for w in found]
            return [w for w, name in names if name == CAPTION]
        wait_for(window, 120, f'the window "{CAPTION}"')
        print(f'smoke: window "{CAPTION}" shown')
        time.sleep(3)  # the first paint
        corner = wait_for(lambda: page_corner(*screenshot()), 20, "the page frame on the screen")
        x, y = corner[0] + 60, corner[1] + 40
        print(f"smoke: page corner at {corner}, double-click at {x},{y}")
        xdotool("mousemove", str(x), str(y))
        time.sleep(0.3)
        xdotool("click", "--repeat", "2", "--delay", "80", "1")
        time.sleep(1)
        xdotool("type", "--delay", "60", TEXT)
        time.sleep(1)
        xdotool("key", "ctrl+s")
        wait_for(lambda: open(plan, "rb").read() != before, 30, "the save")
        print("smoke: saved")
        if arranging:
            arrange(plan)
        # Datei -> Beenden, as a user leaves; the window's placement is kept.
        xdotool("key", "alt+d")
        time.sleep(0.5)
        xdotool("key", "b")
        process.wait(30)
        print("smoke: closed")
    finally:
        if process.poll() is None:
            process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()


if __name__ == "__main__":
    main()
