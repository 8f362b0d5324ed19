#!/bin/bash
# Runs orca_walk.py against PROGRAM with the real Orca on a private X
# display and D-Bus session with the AT-SPI bus.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
exec "$here/../../scripts/with-reader-bridge.sh" /usr/bin/python3 "$here/orca_walk.py" "$1"
