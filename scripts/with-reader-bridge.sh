#!/bin/bash
# Runs a program on a private X display inside a D-Bus session with the
# AT-SPI bus started and Qt's accessibility bridge switched on: as it runs
# while a screen reader listens.
set -eu
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display itself and names it only once it takes
# connections (xvfb-run's guess now and then named one no client reached).
# -noreset: the AT-SPI launcher connects and leaves before the program
# starts, and a server that resets when its last client leaves refuses
# whoever connects during the reset (the program then found no display,
# about once in twelve runs side by side).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    # Qt asks for the bus once, at start: wait until it answers.
    for _ in $(seq 50); do
        dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1 && break
        sleep 0.2
    done
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
    status=$?
    kill $launcher 2>/dev/null || true
    exit $status
' run "$@"
