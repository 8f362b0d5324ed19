#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
ordanix_install_deps

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DORDANIX_BUILD_TESTS=OFF -DORDANIX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)"
for bench in build-bench/bench/bench_*; do
    if [ -f "$bench" ] && [ -x "$bench" ]; then
        "$bench" "$@"
    fi
done
