#!/bin/bash
# Runs sheet_tree.py against PROGRAM on a private X display and D-Bus
# session with the AT-SPI bus: the screen reader's view of the real program.
set -eu
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
exec xvfb-run -a dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    sleep 1
    /usr/bin/python3 "$1/sheet_tree.py" "$2"
    status=$?
    kill $launcher 2>/dev/null || true
    exit $status
' run "$here" "$program"
