#!/usr/bin/env bash
# Tests the Windows build under Wine, in a fresh Wine prefix:
#  1. every test suite on Qt's offscreen platform (ctest runs them through wine);
#  2. the command line: --version, and --export to PDF, SVG and PNG against the
#     Linux build's pictures of the same project;
#  3. the real window on a virtual X display: a box made by double-click, typed
#     into and saved with Ctrl+S equals what the Linux build saves after the same
#     steps, but for the measured box sizes.
# Usage (from the project's root, after package-windows.sh built everything):
#   scripts/windows/wine-tests.sh QT_FOR_WINDOWS
set -euo pipefail
qt=$1
root=$(pwd)
here="$root/scripts/windows"
stage="$root/build-windows/package/Ordanix"
probe="$root/build-release/tests/odxprobe"
linux="$root/build-release/app/ordanix"

work=$(mktemp -d /tmp/ordanix-wine.XXXXXX)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
wineserver -w
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

# Wine hands no QT_* variable of Linux to its programs; theirs are set in
# the prefix's registry.
windows_environment() {
    if [ -n "$2" ]; then
        wine reg add 'HKCU\Environment' /v "$1" /d "$2" /f >/dev/null 2>&1
    else
        wine reg delete 'HKCU\Environment' /v "$1" /f >/dev/null 2>&1 || true
    fi
    wineserver -w
}

echo "== 1. the test suites under Wine (offscreen)"
# The tests find Qt's and MinGW's DLLs through WINEPATH; Qt Test writes to
# standard output instead of the debugger's channel; the offscreen platform
# takes its fonts (Tahoma among them) from Wine's.
windows_environment QT_QPA_PLATFORM offscreen
windows_environment QT_FORCE_STDERR_LOGGING 1
windows_environment QT_QPA_FONTDIR "$(winepath -w /usr/share/wine/fonts)"
WINEPATH="$(winepath -w "$qt/bin");$(winepath -w /usr/lib/gcc/x86_64-w64-mingw32/12-posix)"
WINEPATH+=";$(winepath -w /usr/x86_64-w64-mingw32/lib)"
(cd build-windows && WINEPATH="$WINEPATH" ctest --output-on-failure --timeout 900) || fail "test suites"
for variable in QT_QPA_PLATFORM QT_FORCE_STDERR_LOGGING QT_QPA_FONTDIR; do
    windows_environment "$variable" ""
done

echo "== 2. the command line"
mkdir -p "$work/cli" && cd "$work/cli"
version=$(wine "$stage/ordanix.exe" --version 2>&1 | tr -d '\r')
[ "$version" = "Ordanix 1.0" ] || fail "--version printed '$version'"
"$probe" sample sample.odx
for format in pdf svg png; do
    "$linux" --export "linux.$format" --dpi 150 sample.odx
    wine "$stage/ordanix.exe" --export "windows.$format" --dpi 150 sample.odx ||
        fail "--export to $format"
done
python3 "$here/compare-exports.py" . || fail "the exports differ"
wine "$stage/ordanix.exe" --export "fehlt.pdf" gibtsnicht.odx > error.txt 2>&1 && fail "--export of a missing project succeeded"
grep -q "^ordanix: " error.txt || fail "--export's error did not reach the console: $(cat error.txt)"
cd "$root"

echo "== 3. the window on a virtual X display"
for display in $(seq 90 99); do [ -e "/tmp/.X11-unix/X$display" ] || break; done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"
sleep 2
for system in linux windows; do
    mkdir -p "$work/$system/home"
    "$probe" empty "$work/$system/plan.odx"
done
HOME="$work/linux/home" XDG_CONFIG_HOME="$work/linux/home/config" XDG_DATA_HOME="$work/linux/home/data" \
    python3 "$here/smoke.py" "$work/linux" "$linux" || fail "the Linux window's smoke test"
python3 "$here/smoke.py" "$work/windows" wine "$stage/ordanix.exe" || fail "the Windows window's smoke test"
wineserver -w
if "$probe" compare "$work/linux/plan.odx" "$work/windows/plan.odx"; then
    echo "The saves are equal but for the measured box sizes:"
    "$probe" dump "$work/windows/plan.odx"
else
    fail "the saves differ"
fi
wine reg query 'HKCU\Software\Norvane\Ordanix' /s > "$work/registry.txt" 2>&1 || true
grep -q "Placement" "$work/registry.txt" ||
    fail "no window placement under HKCU\\Software\\Norvane\\Ordanix: $(tr -d '\r' < "$work/registry.txt")"

[ $failed -eq 0 ] && echo "wine-tests: all passed"
exit $failed
