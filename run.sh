#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the editor.
# Usage: ./run.sh [file.odx]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
ordanix_install_deps

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORDANIX_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --parallel "$(nproc)"
exec ./build-release/app/ordanix "$@"
