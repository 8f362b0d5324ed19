#!/usr/bin/python3
"""Listens on the AT-SPI bus for every object, focus and window event, as a
screen reader does, so that the program's bridge sends them all; prints
how many arrived when it is stopped (SIGTERM)."""
import signal
import sys

import pyatspi

heard = 0


def count(_event):
    global heard
    heard += 1


def stop(*_):
    print(f"reader-listener: {heard} events", file=sys.stderr)
    pyatspi.Registry.stop()


signal.signal(signal.SIGTERM, stop)
pyatspi.Registry.registerEventListener(count, "object:", "focus:", "window:")
pyatspi.Registry.start()
