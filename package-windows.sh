#!/usr/bin/env bash
# Builds Ordanix for 64-bit Windows on Debian 12 and tests it under Wine.
#   sudo ./package-windows.sh
# Installs the cross compiler, NSIS and Wine from Debian, builds Qt for Windows
# from Debian's qt6-base source once (cached in $ORDANIX_WIN_CACHE, default
# /var/cache/ordanix-windows; about 40 minutes on two cores) and Graphviz's
# layouts from Debian's graphviz source (cached beside it), fetches npm's
# Node.js for Windows (cached too; it runs the share helper), builds Ordanix
# and its tests, and leaves in build-windows/:
#   ordanix-1.0-win64.zip    the program, to run where it is unpacked
#   ordanix-1.0-setup.exe    the installer (per user or for all users)
# It ends with the tests under Wine (scripts/windows/wine-tests.sh) and fails
# when one of them fails.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
source scripts/install-deps.sh
source scripts/windows/build-qt.sh
source scripts/windows/build-graphviz.sh
source scripts/windows/fetch-node.sh
source scripts/windows/layout.sh

started=$SECONDS
ordanix_install_deps \
    g++-mingw-w64-x86-64-posix ninja-build nsis wine wine64 fonts-wine dpkg-dev xz-utils zip unzip \
    bison flex git perl libz-mingw-w64-dev \
    xvfb xauth xdotool x11-utils x11-xkb-utils imagemagick python3 poppler-utils

ordanix_build_windows_qt
echo "Qt for Windows ready after $((SECONDS - started)) s"
ordanix_build_windows_graphviz
echo "Graphviz for Windows ready after $((SECONDS - started)) s"
export ORDANIX_WIN_GRAPHVIZ
ordanix_fetch_windows_node
export ORDANIX_WIN_NODE

# The Linux build beside it: the tests compare what both write.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORDANIX_BUILD_TESTS=ON >/dev/null
cmake --build build-release --parallel "$(nproc)" --target ordanix odxprobe ordanix_share_bundle

# Ordanix and its tests for Windows; ctest runs the tests through Wine.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDANIX_BUILD_TESTS=ON \
    -DCMAKE_TOOLCHAIN_FILE="$ORDANIX_WIN_QT/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/scripts/windows/mingw-toolchain.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
    -DORDANIX_LAYOUT=ON -DORDANIX_WIN_GRAPHVIZ="$ORDANIX_WIN_GRAPHVIZ" >/dev/null
cmake --build build-windows --parallel "$(nproc)"
echo "Ordanix for Windows built after $((SECONDS - started)) s"

ordanix_lay_out_windows_package "$ORDANIX_WIN_QT" build-windows
echo "Package: $(du -h build-windows/ordanix-1.0-win64.zip | cut -f1) zip, $(du -h build-windows/ordanix-1.0-setup.exe | cut -f1) installer"

scripts/windows/wine-tests.sh "$ORDANIX_WIN_QT"
echo "package-windows: done after $((SECONDS - started)) s"
