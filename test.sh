#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all headless through ctest, in
# the German locale.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
# The screen reader's tests read the real program through the AT-SPI bus
# on a private X display and D-Bus session, one of them with the real Orca
# listening (under a small window manager, keys sent by xdotool). Freeplane
# opens our mind maps under Xvfb; share_servers joins its room servers
# through a Redis of its own (Debian's redis-server); share_network cuts and
# delays the links between its hosts (nftables, VDE's switch and wirefilter).
ordanix_install_deps xvfb xauth dbus at-spi2-core python3-pyatspi orca openbox xdotool \
    freeplane redis-server nftables vde-switch vde-wirefilter
# Every test runs in de_DE.UTF-8 (tests/CMakeLists.txt), as our users do.
ordanix_german_locale

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DORDANIX_SANITIZE=ON -DORDANIX_BUILD_TESTS=ON -DORDANIX_BUILD_BENCH=ON >/dev/null
cmake --build build-asan --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
cd build-asan
ctest --output-on-failure --timeout 1200 "$@"
