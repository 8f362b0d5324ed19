#!/usr/bin/env bash
# Builds the fuzzers with clang and runs one.
# Usage: ./fuzz.sh [seconds] [target]   (default 1800 s, fuzz_odx; fuzz_window
# opens, paints, prints and exports what the reader accepts)
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-1800}
target=${2:-fuzz_odx}
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
    sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y -qq clang libclang-rt-14-dev
fi
source scripts/install-deps.sh
ordanix_install_deps
cmake -S . -B build-fuzz -DORDANIX_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)"
mkdir -p "build-fuzz/corpus-$target"
# The exchange readers (fuzz_mm, fuzz_opml, fuzz_drawio, fuzz_graphml,
# fuzz_dot, fuzz_mermaid) start from their own seeds; the XML ones share a dictionary.
seeds=fuzz/seeds dict=(-dict=fuzz/odx.dict)
case "$target" in
    fuzz_odx | fuzz_window) ;;
    fuzz_mm | fuzz_opml | fuzz_drawio | fuzz_graphml) seeds=fuzz/seeds-${target#fuzz_} dict=(-dict=fuzz/xml.dict) ;;
    fuzz_share) seeds=fuzz/seeds-share dict=(-dict=fuzz/share.dict) ;;
    *) seeds=fuzz/seeds-${target#fuzz_} dict=() ;;
esac
cp -n "$seeds"/* "build-fuzz/corpus-$target/" 2>/dev/null || true
# Qt's raster engine may take a large block for the glyph cache of an absurd
# font (a 1 GB image was seen); the window target allows what the RSS limit does.
# Leaks are findings, but not those of the system libraries the tests ignore too.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="intercept_tls_get_addr=0"
malloc_limit=512
[ "$target" = fuzz_window ] && malloc_limit=2048
# The exchange readers get inputs of up to 64 KB, large enough for the few
# kilobytes that stand for millions of connections; an input that makes
# more than the RSS limit on the way is a finding.
max_len=()
case "$target" in
    fuzz_odx | fuzz_window) ;;
    *) max_len=(-max_len=65536) ;;
esac
exec "./build-fuzz/fuzz/$target" "build-fuzz/corpus-$target" "${dict[@]}" "${max_len[@]}" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -malloc_limit_mb="$malloc_limit" -timeout=30 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/
