#!/usr/bin/env bash
# Builds the project-file fuzzer with clang and runs it.
# Usage: ./fuzz.sh [seconds]   (default 1800)
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-1800}
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
    sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y -qq clang libclang-rt-14-dev
fi
cmake -S . -B build-fuzz -DORDANIX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"
mkdir -p build-fuzz/corpus
cp -n fuzz/seeds/* build-fuzz/corpus/ 2>/dev/null || true
exec ./build-fuzz/fuzz/fuzz_odx build-fuzz/corpus -dict=fuzz/odx.dict -max_total_time="$seconds" \
    -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 -print_final_stats=1
