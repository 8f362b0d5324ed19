#!/bin/bash
# Runs a program on a private X display inside a D-Bus session with the
# AT-SPI bus started and Qt's accessibility bridge switched on: as it runs
# while a screen reader listens.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
exec "$here/with-private-display.sh" dbus-run-session -- bash -c '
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
