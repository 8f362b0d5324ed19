#!/usr/bin/python3
"""Walks the real program with the keyboard while the real Orca screen
reader listens, in German, and checks what Orca speaks (the SPEECH OUTPUT
lines of its debug log): a filtered row of "Verbinden...", the current box
after the dialog, "nicht ausgewählt" on a current box outside the
selection, the deleted box's name, a new box made with Enter; the rows a
typed filter character leaves, the note of a chosen row and the list's
current row; an undone typing by the text the box holds again; the
replace field's name; the sheet after "Importieren..." (Orca had been left
without an active window); "Zeichenblatt, leer" once every box is deleted;
the save question naming the document; the progress of a long import
spoken while it shows; a large project's sheet entered without the reader
counting every box.

Usage: orca_walk.py PROGRAM   (inside a D-Bus session with the AT-SPI bus
and an X display; see run_orca_walk.sh)."""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from sheet_tree import box, wide


def project(path):
    """An office move: Umzug -> Kisten -> Küche, Lampe beside them, Bad."""
    boxes = [box("Umzug", 10, 10), box("Kisten", 60, 10), box("Küche", 110, 10),
             box("Lampe", 10, 40), box("Bad", 60, 40)]
    links = [(0, 1, 2), (1, 2, 2)]
    data = struct.pack("<i", len(boxes)) + b"".join(boxes) + struct.pack("<i", len(links))
    data += b"".join(struct.pack("<iii", *link) for link in links)
    data += struct.pack("<ddddiBddd", 3, 0.2, 0.2, 30, 0, 1, 2, 1, 2)
    with open(path, "wb") as out:
        out.write(data)


def large_project(path, count):
    """`count` boxes "Idee <n>" in rows of 100, nothing connected."""
    with open(path, "wb") as out:
        out.write(struct.pack("<i", count))
        for i in range(count):
            out.write(box("Idee %d" % i, (i % 100) * 40.0, 10 + (i // 100) * 12.0))
        out.write(struct.pack("<i", 0))
        out.write(struct.pack("<ddddiBddd", 3, 0.2, 0.2, 30, 0, 1, 2, 1, 2))


def dot_graph(path):
    """A plan for the rooms, as Graphviz writes one."""
    with open(path, "w") as out:
        out.write("digraph plan { Kueche -> Flur; Flur -> Bad; Keller; }\n")


# Orca writes its debug log through a block buffer: started through this,
# its log is written line by line, as it speaks.
ORCA_LINE_BY_LINE = """
import builtins, runpy, sys
plain_open = builtins.open
log = sys.argv[1]
def line_open(file, mode="r", buffering=-1, *rest, **named):
    if mode == "w" and str(file) == log:
        buffering = 1
    return plain_open(file, mode, buffering, *rest, **named)
builtins.open = line_open
sys.argv = ["orca", "--debug-file=" + log] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""


class Orca:
    """Orca with its debug log: what it says, line by line."""

    def __init__(self, folder, env):
        self.log = os.path.join(folder, "orca.log")
        self.read = 0
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-c", ORCA_LINE_BY_LINE, self.log, "-u", os.path.join(folder, "orca-prefs")],
            env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "orca.err"), "w"))

    def spoken(self):
        """Everything said since the last call."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                log.seek(self.read)
                text = log.read()
                self.read = log.tell()
        except FileNotFoundError:
            return []
        return re.findall(r"SPEECH OUTPUT: '(.*?)'", text)

    def wait_for(self, wanted, timeout=30, after=None):
        """Waits until a spoken line contains `wanted` (after a line that
        contains `after`, where given); returns all heard."""
        heard = []
        deadline = time.time() + timeout
        while time.time() < deadline:
            heard += self.spoken()
            start = 0
            if after is not None:
                start = max((i + 1 for i, line in enumerate(heard) if after in line), default=len(heard))
            if any(wanted in line for line in heard[start:]):
                return heard, True
            time.sleep(0.2)
        return heard, False

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def keys(*names):
    for name in names:
        if name.startswith("type:"):
            subprocess.run(["xdotool", "type", "--delay", "150", name[5:]], check=True)
        else:
            subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(0.4)


def main():
    program = sys.argv[1]
    # A running Orca of this user is someone's screen reader: never
    # replaced by a test.
    if shutil.which("pgrep") and subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                               stdout=subprocess.DEVNULL).returncode == 0:
        print("SKIP: an Orca of this user is running; the test starts its own only where none is")
        return 77
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "umzug.odx")
    project(path)
    plan = os.path.join(folder, "plan.dot")
    dot_graph(plan)
    # As many boxes as the project that held Orca for a minute.
    large = os.path.join(folder, "gross.odx")
    large_project(large, 150000)
    # Enough lines for the import to show its progress for some seconds.
    lines = os.path.join(folder, "zeilen.txt")
    with open(lines, "w") as out:
        out.writelines("Zeile %d\n" % i for i in range(8000))
    # German without a generated German locale: Orca takes its messages
    # from LANGUAGE.
    env = dict(os.environ, HOME=folder, LANG="C.UTF-8", LANGUAGE="de",
               XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"),
               )
    manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    orca = Orca(folder, env)
    editor = None
    failures = []

    def step(what, sent, wanted, after=None, timeout=30):
        keys(*sent)
        heard, ok = orca.wait_for(wanted, timeout=timeout, after=after)
        print(f"{what}: {' | '.join(heard)}")
        if not ok:
            failures.append(f"{what}: expected to hear {wanted!r}" + (f" after {after!r}" if after else ""))
        return heard

    def not_heard(what, heard, words):
        if any(words in line for line in heard):
            failures.append(f"{what}: did not expect to hear {words!r}")

    def menu(what, sent, wanted):
        """A menu opened by its Alt letter: the first Alt key the program
        gets after its start now and then opens nothing, so once more."""
        keys(*sent)
        heard, ok = orca.wait_for(wanted, timeout=5)
        if not ok:
            keys("Escape", "Escape", *sent)
            more, ok = orca.wait_for(wanted)
            heard += more
        print(f"{what}: {' | '.join(heard)}")
        if not ok:
            failures.append(f"{what}: expected to hear {wanted!r}")

    try:
        heard, ok = orca.wait_for("Bildschirmleser an", 30)
        if not ok:
            with open(os.path.join(folder, "orca.err")) as err:
                print("FAIL: Orca did not start:", heard, err.read()[-2000:])
            if os.path.exists(orca.log):
                with open(orca.log, encoding="utf-8", errors="replace") as log:
                    print(log.read()[-9000:])
            return 1
        editor = subprocess.Popen([program, path], env=dict(env, QT_QPA_PLATFORM="xcb"))
        # The opened project's first box in reading order is current.
        heard, ok = orca.wait_for("Zeichenblatt", 60)
        print("start:", " | ".join(heard))
        if not ok:
            print("FAIL: the sheet was never announced")
            return 1
        if "Umzug." not in heard:
            failures.append("start: expected to hear the current box 'Umzug.'")
        # Ctrl+Space takes it into the selection.
        step("Ctrl+Space", ["ctrl+space"], "ausgewählt")
        # The dialog's list filtered to one row: the reader names that row.
        # Each step waits for what Orca says before the next keys go: a busy
        # machine opens the dialog later than the keys arrive.
        heard = step("Ctrl+K", ["ctrl+k"], "Rahmen suchen")
        # What OK would do with the first row is said once a row is chosen,
        # not read out with the dialog.
        not_heard("Ctrl+K", heard, "besteht schon")
        step("Kü", ["type:Kü"], "Küche")
        # Back on the sheet, the reader ends on the current box, not on
        # the list ("Liste mit 5 Einträgen" came last before).
        step("Escape from the dialog", ["Escape"], "Umzug.", after="Liste mit")
        # A typed character tells the rows it leaves, and the chosen row's
        # note names the connection; Tab into the list names its row.
        step("Ctrl+K again", ["ctrl+k"], "Rahmen suchen")
        heard = step("k", ["type:k"],
                     "2 Rahmen, erster: Kisten; Umzug – Kisten: Die Verbindung besteht schon und wird entfernt.")
        # The list does not take the reader's focus from the field, nor is
        # the dialog read again.
        not_heard("k", heard, "Liste mit")
        not_heard("k", heard, "Verbinden Dialog")
        step("Tab into the list", ["Tab"], "Kisten.", after="Liste mit")
        step("Down in the list", ["Down"], "Küche")
        step("Escape again", ["Escape"], "Umzug.", after="Zeichenblatt")
        # Ctrl+Tab moves without selecting: the box is outside the selection.
        step("Ctrl+Tab", ["ctrl+Tab"], "nicht ausgewählt")
        # Delete removes the selection (Umzug), not the current box.
        step("Delete", ["Delete"], "Gelöscht: Umzug")
        step("Enter", ["Return"], "leerer Rahmen")
        step("typing", ["type:Birne"], "Text: Birne")
        step("arrow key", ["Escape", "Right"], "1 mm nach rechts")
        step("undo", ["ctrl+z"], "Rückgängig: Verschieben von Birne")
        # An undone typing names the box by the text it holds again.
        step("F2 and typing", ["F2", "type:x"], "Text: Birnex")
        step("undo the typing", ["ctrl+z"], "Rückgängig: Text von Birne.")
        # Tab from the find field names the replace field.
        step("Ctrl+H", ["ctrl+h"], "Suchen nach:")
        step("Tab to the replace field", ["Tab"], "Ersetzen durch:")
        step("Escape from Ersetzen", ["Escape"], "Birne.", after="Zeichenblatt")
        # After the file dialog of "Importieren..." the reader is on the
        # sheet's current box, and keys are heard again.
        menu("Datei", ["alt+d"], "Neu")
        step("Importieren...", ["o"], "Dokument: „umzug.odx“")
        step("Nein to saving", ["n"], "Dateiname")
        step("the .dot file", ["type:" + plan, "Return"], "Kueche.", after="Zeichenblatt")
        step("Tab after the import", ["Tab"], "ausgewählt", after="Tab")
        # With every box deleted the reader is on the empty sheet; the undo
        # brings the current box back.
        step("Ctrl+A", ["ctrl+a"], "4 Rahmen ausgewählt")
        step("Delete all", ["Delete"], "Zeichenblatt, leer")
        step("where am I", ["KP_Enter"], "Zeichenblatt, leer")
        step("undo the deletion", ["ctrl+z"], "Kueche.")
        # A long import shows its progress, and the reader speaks it while
        # it shows: title, text and button ("Dialog." once it was gone).
        menu("Datei for the text", ["alt+d"], "Neu")
        step("Textdatei importieren...", ["i"], "Dateiname")
        step("the lines", ["type:" + lines, "Return"], "Abbrechen Druckknopf",
             after="Ordanix Dialog Zeilen werden eingefügt", timeout=60)
        step("after the lines", [], "Zeile 7999.", after="Zeichenblatt", timeout=180)
        # The save question names the document; then a project of 150,000
        # boxes opens, and its sheet is entered at once.
        step("Ctrl+O", ["ctrl+o"], "Dokument: „unbenannt.odx“")
        step("Nein", ["n"], "Dateiname")
        step("a large project", ["type:" + large, "Return"], "Idee 0.", after="Zeichenblatt", timeout=120)
        step("F6 to the side panel", ["F6"], "Schriftart")
        # Orca counted all 150,000 boxes here, for a minute.
        step("F6 back to the sheet", ["F6"], "Idee 0.", timeout=10)
    finally:
        if editor:
            editor.terminate()
            editor.wait(timeout=20)
        orca.stop()
        manager.terminate()
        shutil.rmtree(folder, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("PASS: Orca spoke the walk")
    return 0


if __name__ == "__main__":
    sys.exit(main())
