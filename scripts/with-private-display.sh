#!/bin/bash
# Runs a program on a private X display (Xvfb) of its own, closed when the
# program ends; the program's exit status is the script's.
set -eu
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display itself and names it only once it takes
# connections (xvfb-run's guess now and then named one no client reached).
# -noreset: a client that connects and leaves before the program starts
# (the AT-SPI launcher) would make a resetting server refuse whoever
# connects during the reset (the program then found no display, about
# once in twelve runs side by side).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
"$@"
