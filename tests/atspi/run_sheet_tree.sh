#!/bin/bash
# Runs sheet_tree.py against PROGRAM on a private X display and D-Bus
# session with the AT-SPI bus: the screen reader's view of the real program.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
exec "$here/../../scripts/with-reader-bridge.sh" /usr/bin/python3 "$here/sheet_tree.py" "$1"
