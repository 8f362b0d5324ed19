#!/bin/bash
# Runs a program while reader-listener.py listens on the AT-SPI bus for
# every event, as a screen reader does (inside with-reader-bridge.sh).
set -u
here="$(cd "$(dirname "$0")" && pwd)"
/usr/bin/python3 "$here/reader-listener.py" &
listener=$!
sleep 2 # registered before the program asks who listens
"$@"
status=$?
kill "$listener"
wait "$listener"
exit $status
