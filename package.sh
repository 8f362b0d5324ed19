#!/usr/bin/env bash
# Builds a Release build and a Debian package of it (build-release/ordanix_*.deb).
# Install it with: sudo apt install ./build-release/ordanix_1.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
ordanix_install_deps

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORDANIX_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)"
(cd build-release && cpack -G DEB)
