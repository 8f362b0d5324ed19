#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
# The mouse-handler benchmark reads the keyboard from a real X server; the
# screen reader's benchmark runs once more with the AT-SPI bus and a
# listener on it. Editing together under load joins its room servers through
# a Redis of its own.
ordanix_install_deps xvfb xauth dbus at-spi2-core python3-pyatspi redis-server

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORDANIX_BUILD_TESTS=OFF -DORDANIX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)"
for bench in build-bench/bench/bench_*; do
    if [ -f "$bench" ] && [ -x "$bench" ]; then
        case "$bench" in
            *bench_handlers|*bench_large|*bench_find) xvfb-run -a "$bench" "$@" ;;
            *bench_reader)
                echo "without a reader:"
                xvfb-run -a "$bench" "$@"
                echo "with the AT-SPI bridge and a listener for every object event:"
                scripts/with-reader-bridge.sh scripts/with-reader-listener.sh "$bench" "$@" ;;
            *) "$bench" "$@" ;;
        esac
    fi
done
# 20 share helpers on two room servers joined by Redis, one server killed
# mid-run: Node programs, measured by a Node script (bench/share_servers.mjs).
node bench/share_servers.mjs build-bench/app/ordanix-share.js
