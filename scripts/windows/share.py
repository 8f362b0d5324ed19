#!/usr/bin/env python3
"""Editing together across the systems: the Windows program under Wine and a
Linux peer in one room of the Linux room server.

    share.py WORKDIR PROBE NODE BUNDLE SERVER_DIR PROGRAM [ARGS...]

WORKDIR must hold plan.odx (the probe's sample project). Starts the room
server (NODE SERVER_DIR/server.mjs on 127.0.0.1, a port of its own, its
rooms in WORKDIR/rooms), then PROGRAM ARGS --share INVITATION --name Wine
plan.odx on the X display, and the Linux peer: the share helper's bundle
BUNDLE run by NODE, spoken to over its pipes as the program speaks to it
(docs/share-protocol.md), joining the same room as "Linux". Checks that
 - the peer receives the Windows program's boxes and links, and sees "Wine"
   in the room;
 - a box double-clicked and typed into in the Windows window reaches the peer;
 - a box the peer makes, joined to a box of the sample, and a setting it
   changes reach the Windows program: its save (Ctrl+S) holds the same
   boxes, links and settings as the peer, in the same order;
 - "Datei" -> "Beenden" ends the program, and the peer sees "Wine" leave.
Every wait is bounded. Exits 0 when all of that held.
"""
import json
import os
import re
import secrets
import select
import subprocess
import sys
import threading
import time

from smoke import page_corner, screenshot, wait_for, xdotool

CAPTION = re.compile(r"^Norvane Ordanix 1\.0 - \[plan\.odx\*?\]$")
TYPED = "Aus Wine getippt"
FROM_LINUX = "Aus Linux: Grüße"
SAMPLE_BOXES, SAMPLE_LINKS = 4, 4
# The dump's names of the room's settings.
SETTINGS = {"PfeilSpitze": "head", "PfeilStark": "connector", "Linienstark": "border", "Winkel": "angle",
            "PfeilFarbe": "colour", "ShowPaper": "paper", "Abstand": "gap", "Rand": "margin", "Rundung": "rounding"}


def log(text):
    print(f"share: {text}", flush=True)


def start_server(node, server_dir, data):
    """The room server and its port, once it says it listens."""
    server = subprocess.Popen([node, os.path.join(server_dir, "server.mjs"), "--port", "0",
                               "--listen", "127.0.0.1", "--data", data],
                              stdout=subprocess.PIPE, text=True)
    ready, _, _ = select.select([server.stdout], [], [], 60)
    line = server.stdout.readline() if ready else ""
    found = re.match(r"Ordanix-Server bereit: ws://127\.0\.0\.1:(\d+)$", line.strip())
    if not found:
        server.kill()
        sys.exit(f"share: the room server did not start: {line!r}")
    return server, int(found.group(1))


class Peer:
    """The Linux side: the share helper and what a program would show of the
    room, applied from its messages."""

    def __init__(self, node, bundle, errors):
        self.process = subprocess.Popen([node, bundle], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=errors, text=True, encoding="utf-8")
        self.lock = threading.Lock()
        self.boxes, self.links, self.settings = {}, {}, {}
        self.client, self.seq, self.peers, self.refused = None, 0, [], None
        threading.Thread(target=self.read, daemon=True).start()

    def send(self, message):
        self.process.stdin.write(json.dumps(message, ensure_ascii=False) + "\n")
        self.process.stdin.flush()

    def read(self):
        for line in self.process.stdout:
            message = json.loads(line)
            with self.lock:
                kind = message["t"]
                if kind == "ready":
                    self.client = message["client"]
                elif kind == "remote":
                    self.seq = message["seq"]
                    self.apply(message)
                elif kind == "peers":
                    self.peers = [peer["name"] for peer in message["list"]]
                elif kind in ("refused", "error"):
                    self.refused = message

    def apply(self, change):
        for part, into in (("boxes", self.boxes), ("links", self.links)):
            for key, value in change.get(part, {}).items():
                if value is None:
                    into.pop(key, None)
                else:
                    into[key] = value
        self.settings.update(change.get("settings", {}))

    def state(self, what):
        with self.lock:
            if self.refused:
                sys.exit(f"share: the peer's helper ended: {self.refused}")
            return what(self)

    def make_box(self, text, place, linked_to, settings):
        """A new box after every box seen, joined to `linked_to` with a head
        at the new box, and `settings` changed, as the program would send them."""
        with self.lock:
            counter = max(int(key) >> 32 for key in self.boxes) + 1
            new = str(counter << 32 | self.client)
            style = dict(self.boxes[linked_to]["st"])
            a, b = sorted((int(linked_to), int(new)))
            arrows = 2 if b == int(new) else 1
            change = {"boxes": {new: {"p": place, "tx": text, "st": style}}, "links": {f"{a} {b}": arrows},
                      "settings": settings}
            self.apply(change)
            ack = self.seq
        self.send({"t": "batch", "ack": ack, "step": True, **change})
        return new

    def close(self):
        if self.process.poll() is None:
            self.send({"t": "close"})
            self.process.stdin.close()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()


def saved_project(probe, plan):
    """The boxes, links and settings of the saved project, as the probe lists them."""
    listing = subprocess.run([probe, "dump", plan], check=True, capture_output=True, text=True).stdout
    boxes, links, settings = [], [], {}
    for line in listing.splitlines():
        if line.startswith("box "):
            box = re.match(r'box \d+: x=(\S+) y=(\S+) w=\S+ h=\S+ text="(.*)" line=(-?\d+) fill=(-?\d+) '
                           r'font=(.*)/(\d+)pt/-?\d+px@(\d+) style=(\d+) colour=(-?\d+) ', line)
            x, y, text, lc, fc, name, size, ppi, style, colour = box.groups()
            boxes.append({"p": [float(x), float(y)], "tx": text, "lc": int(lc), "fc": int(fc), "n": name,
                          "sz": int(size), "s": int(style), "c": int(colour)})
        elif line.startswith("link "):
            a, b, arrows = map(int, re.match(r"link \d+: (\d+)->(\d+) arrows=(\d+)", line).groups())
            links.append((a, b, arrows))
        elif line.startswith("settings: "):
            settings = {k: float(v) for k, v in (pair.split("=") for pair in line[len("settings: "):].split())}
    return boxes, links, settings


def differences(peer, saved):
    """What the save and the peer's view disagree on (empty when equal)."""
    boxes, links, settings = saved
    with peer.lock:
        ids = sorted(peer.boxes, key=int)
        view = [peer.boxes[key] for key in ids]
        view_links = dict(peer.links)
        view_settings = dict(peer.settings)
    found = []
    if len(boxes) != len(view):
        return [f"{len(boxes)} boxes saved, {len(view)} in the room"]
    for i, (mine, theirs) in enumerate(zip(boxes, view)):
        style, font = theirs["st"], theirs["st"]["f"]
        expected = {"tx": theirs["tx"], "lc": style["lc"], "fc": style["fc"], "n": font["n"], "sz": font["sz"],
                    "s": font["s"], "c": font["c"]}
        for key, value in expected.items():
            if mine[key] != value:
                found.append(f"box {i} {key}: saved {mine[key]!r}, in the room {value!r}")
        if any(abs(m - t) > 0.01 for m, t in zip(mine["p"], theirs["p"])):
            found.append(f"box {i} place: saved {mine['p']}, in the room {theirs['p']}")
    saved_links = {}
    for a, b, arrows in links:
        first, second = int(ids[a]), int(ids[b])
        if first > second:  # the room keys a link from the smaller id, its arrows seen from there
            first, second, arrows = second, first, (arrows & 1) << 1 | (arrows & 2) >> 1
        saved_links[f"{first} {second}"] = arrows & 3
    if saved_links != view_links:
        found.append(f"links: saved {saved_links}, in the room {view_links}")
    for key, name in SETTINGS.items():
        if key not in view_settings or abs(settings.get(name, float("nan")) - float(view_settings[key])) > 1e-6:
            found.append(f"setting {key}: saved {settings.get(name)}, in the room {view_settings.get(key)}")
    return found


def main():
    workdir, probe, node, bundle, server_dir = sys.argv[1:6]
    program = sys.argv[6:]
    plan = os.path.join(workdir, "plan.odx")
    server, port = start_server(node, server_dir, os.path.join(workdir, "rooms"))
    invitation = f"ws://127.0.0.1:{port}/raum?key={secrets.token_urlsafe(16)}"
    log(f"room server on port {port}")
    # Wine hands a Linux pipe to a Windows program as a handle Node cannot
    # open: the program's output (and so its helper's errors) goes to a file.
    with open(os.path.join(workdir, "program.log"), "w") as program_log, \
            open(os.path.join(workdir, "peer.log"), "w") as peer_log:
        windows = subprocess.Popen(program + ["--share", invitation, "--name", "Wine", "plan.odx"], cwd=workdir,
                                   stdout=program_log, stderr=program_log)
        peer = Peer(node, bundle, peer_log)
        try:
            check(workdir, probe, plan, windows, peer, invitation)
        finally:
            if windows.poll() is None:
                windows.terminate()
                try:
                    windows.wait(10)
                except subprocess.TimeoutExpired:
                    windows.kill()
            peer.close()
            server.terminate()
            server.wait(10)


def check(workdir, probe, plan, windows, peer, invitation):
    url, key = invitation.split("?key=")
    server_url, room = url.rsplit("/", 1)
    peer.send({"t": "open", "url": server_url, "room": room, "key": key, "name": "Linux"})

    def window():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Norvane Ordanix"],
                               capture_output=True, text=True).stdout.split()
        return [w for w in found if CAPTION.match(subprocess.run(["xdotool", "getwindowname", w],
                                                                 capture_output=True, text=True).stdout.strip())]
    wait_for(window, 120, "the Windows window")
    log("the Windows window is shown")
    wait_for(lambda: peer.state(lambda p: len(p.boxes) == SAMPLE_BOXES and len(p.links) == SAMPLE_LINKS
                                and "Wine" in p.peers), 120, "the Windows program's boxes at the Linux peer")
    log("the Linux peer has the Windows program's boxes: "
        + ", ".join(peer.state(lambda p: [p.boxes[k]["tx"] for k in sorted(p.boxes, key=int)])))
    log(f"the Linux peer sees in the room: {peer.state(lambda p: p.peers)}")

    # A box typed in the Windows window, below the sample's.
    time.sleep(3)  # the first paint
    corner = wait_for(lambda: page_corner(*screenshot()), 20, "the page frame on the screen")
    x, y = corner[0] + 60, corner[1] + 340
    xdotool("windowfocus", "--sync", window()[0])
    xdotool("mousemove", str(x), str(y))
    time.sleep(0.3)
    xdotool("click", "--repeat", "2", "--delay", "80", "1")
    time.sleep(1)
    xdotool("type", "--delay", "60", TYPED)
    wait_for(lambda: peer.state(lambda p: any(b["tx"] == TYPED for b in p.boxes.values())), 60,
             f'the typed "{TYPED}" at the Linux peer')
    log(f'the Linux peer received the typed box "{TYPED}"')
    xdotool("key", "Escape")

    # A box of the Linux peer's, joined to the sample's first, into the Windows copy.
    first = peer.state(lambda p: min(p.boxes, key=int))
    peer.make_box(FROM_LINUX, [90.0, 95.0], first, {"Rand": 2.5})
    deadline = time.time() + 60
    while True:
        before = os.stat(plan).st_mtime_ns
        xdotool("windowfocus", "--sync", window()[0])
        xdotool("key", "ctrl+s")
        wait_for(lambda: os.stat(plan).st_mtime_ns != before, 30, "the save")
        found = differences(peer, saved_project(probe, plan))
        if not found:
            break
        if time.time() > deadline:
            sys.exit("share: the Windows save and the Linux peer differ:\n  " + "\n  ".join(found))
        time.sleep(1)
    log(f'the Windows save holds the Linux peer\'s box "{FROM_LINUX}" and its margin; both copies are equal:')
    print(subprocess.run([probe, "dump", plan], check=True, capture_output=True, text=True).stdout, end="")

    xdotool("key", "alt+d")
    time.sleep(0.5)
    xdotool("key", "b")
    windows.wait(30)
    wait_for(lambda: peer.state(lambda p: "Wine" not in p.peers), 60, "the Windows program leaving the room")
    log("the Windows program closed and left the room")


if __name__ == "__main__":
    main()
