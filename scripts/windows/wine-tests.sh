#!/usr/bin/env bash
# Tests the Windows build under Wine, in a fresh Wine prefix:
#  1. every test suite on Qt's offscreen platform (ctest runs them through wine);
#  2. the command line: --version, and --export to PDF, SVG and PNG against the
#     Linux build's pictures of the same project;
#  3. the real window on a virtual X display: a box made by double-click, typed
#     into and saved with Ctrl+S equals what the Linux build saves after the same
#     steps, but for the measured box sizes; AltGr characters and dead keys
#     typed with a German layout on the sheet and in the text dialog;
#  4. editing together: the program shares a project in a room of the Linux
#     room server through the node.exe beside it, a Linux peer joins, and
#     what each side makes reaches the other (scripts/windows/share.py);
#  5. the installer in both modes, and both side by side, each uninstaller
#     removing its own installation.
# Usage (from the project's root, after package-windows.sh built everything):
#   scripts/windows/wine-tests.sh QT_FOR_WINDOWS
set -euo pipefail
qt=$1
root=$(pwd)
here="$root/scripts/windows"
source "$here/layout.sh" # ORDANIX_MINGW_RUNTIME_DIRS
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
# Windows has Tahoma (the boxes' font) in its font folder; Debian's Wine
# keeps its own Tahoma aside, so it goes where Windows keeps it.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# Wine says it is Windows 7, where Node 22 refuses to start; the package is
# for Windows 10 and 11, so node.exe is told that one.
wine reg add 'HKCU\Software\Wine\AppDefaults\node.exe' /v Version /d win10 /f >/dev/null 2>&1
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
WINEPATH=$(winepath -w "$qt/bin")
[ -n "${ORDANIX_WIN_GRAPHVIZ:-}" ] && WINEPATH+=";$(winepath -w "$ORDANIX_WIN_GRAPHVIZ/bin")"
for dir in "${ORDANIX_MINGW_RUNTIME_DIRS[@]}"; do WINEPATH+=";$(winepath -w "$dir")"; done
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
grep -q "^ordanix: gibtsnicht.odx: Die Datei kann nicht geöffnet werden: " error.txt ||
    fail "--export's error did not reach the console: $(cat error.txt)"
# Only our own line: no Qt warning (SetProcessDpiAwarenessContext) reaches the user.
[ "$(grep -cv '^$' error.txt)" = 1 ] || fail "more than the error reached the console: $(cat error.txt)"
# Umlauts: UTF-8 into a pipe, and right on a console (a terminal is one to Wine).
wine "$stage/ordanix.exe" --help 2>&1 | grep -q "für" || fail "--help into a pipe lost its umlauts"
script -qec "wine '$stage/ordanix.exe' --help" /dev/null > console.txt 2>&1
grep -q "für" console.txt || fail "--help on a console lost its umlauts: $(grep -a -m1 'Editor' console.txt)"
cd "$root"

echo "== 3. the window on a virtual X display"
for display in $(seq 90 99); do [ -e "/tmp/.X11-unix/X$display" ] || break; done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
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
# "Automatisch anordnen" in the real window, on a project of its own.
mkdir -p "$work/arrange"
"$probe" empty "$work/arrange/plan.odx"
python3 "$here/smoke.py" --arrange "$work/arrange" wine "$stage/ordanix.exe" || fail "the Windows window's layout"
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

# AltGr and dead keys typed on the sheet with a German keyboard layout (the
# display runs with -noreset: an X server that resets when its last client
# leaves forgets the layout before the program connects).
setxkbmap -display "$DISPLAY" de
for system in linux windows; do
    mkdir -p "$work/typing-$system/home"
    "$probe" empty "$work/typing-$system/plan.odx"
done
HOME="$work/typing-linux/home" XDG_CONFIG_HOME="$work/typing-linux/home/config" XDG_DATA_HOME="$work/typing-linux/home/data" \
    python3 "$here/typing.py" "$work/typing-linux" "$probe" "$linux" || fail "typing with a German layout (Linux)"
python3 "$here/typing.py" --qt-dead-keys-under-wine "$work/typing-windows" "$probe" wine "$stage/ordanix.exe" ||
    fail "typing with a German layout (Windows)"
wineserver -w
setxkbmap -display "$DISPLAY" us

echo "== 4. editing together with a Linux peer"
unzip -l build-windows/ordanix-1.0-win64.zip | grep -q ' Ordanix/node.exe$' || fail "the zip lacks node.exe"
unzip -l build-windows/ordanix-1.0-win64.zip | grep -q ' Ordanix/ordanix-share.js$' || fail "the zip lacks ordanix-share.js"
mkdir -p "$work/share"
"$probe" sample "$work/share/plan.odx"
timeout 600 python3 "$here/share.py" "$work/share" "$probe" "$root/server/node_modules/.bin/node" \
    "$root/build-release/app/ordanix-share.js" "$root/server" wine "$stage/ordanix.exe" ||
    fail "editing together: $(cat "$work/share/program.log" "$work/share/peer.log" 2>/dev/null)"
# The program's node.exe ends with it: else Wine would keep running.
timeout 60 wineserver -w || fail "editing together: a Wine process (node.exe?) outlived the program"

echo "== 5. the installer, the file type and the uninstaller"
registry_value() { # key [value]: the value's data (the key's default value without one), empty when missing
    local which=(/ve)
    [ -n "${2:-}" ] && which=(/v "$2")
    wine reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_[A-Z_]*[[:space:]]*//p' | head -n 1
}
# Installs silently in one mode, checks what the installer made, and
# leaves the path of the installed program in $exe.
install_and_check() { # mode: CurrentUser or AllUsers; registry root of its classes
    local mode=$1 root_key=$2 command
    wine "$root/build-windows/ordanix-1.0-setup.exe" /S "/$mode"
    wineserver -w
    classes="$root_key\\Software\\Classes"
    [ "$(registry_value "$classes\\.odx")" = "Ordanix.Projekt" ] || fail "$mode: .odx is not Ordanix.Projekt"
    [ "$(registry_value "$classes\\Ordanix.Projekt")" = "Ordanix Projekt" ] || fail "$mode: the file type is not named Ordanix Projekt"
    [ -n "$(registry_value "$classes\\Ordanix.Projekt\\DefaultIcon")" ] || fail "$mode: the file type has no icon"
    command=$(registry_value "$classes\\Ordanix.Projekt\\shell\\open\\command")
    exe=$(winepath -u "$(echo "$command" | sed 's/^"\([^"]*\)".*/\1/')")
    [ -x "$exe" ] || fail "$mode: the file type's program is not installed: $command"
    [ -e "$(dirname "$exe")/node.exe" ] && [ -e "$(dirname "$exe")/ordanix-share.js" ] ||
        fail "$mode: node.exe or ordanix-share.js is not installed beside the program"
    echo "$mode: installed into $(winepath -w "$(dirname "$exe")")"
}
uninstall_and_check() { # mode
    local mode=$1
    wine "$(dirname "$exe")/uninstall.exe" /S
    sleep 3; wineserver -w
    [ -z "$(registry_value "$classes\\.odx")" ] || fail "$mode: the uninstaller left .odx"
    [ -z "$(registry_value "$classes\\Ordanix.Projekt")" ] || fail "$mode: the uninstaller left the file type"
    [ ! -e "$exe" ] || fail "$mode: the uninstaller left the program"
    [ ! -e "$(dirname "$exe")/node.exe" ] && [ ! -e "$(dirname "$exe")/ordanix-share.js" ] ||
        fail "$mode: the uninstaller left node.exe or ordanix-share.js"
    [ -n "$(registry_value 'HKCU\Software\Norvane\Ordanix\MainForm' Placement)" ] || fail "$mode: the uninstaller took the settings"
    echo "$mode: uninstalled; settings kept"
}

install_and_check CurrentUser HKCU
start_menu="$(winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')")/Microsoft/Windows/Start Menu/Programs"
[ -e "$start_menu/Ordanix.lnk" ] || fail "no start-menu entry"
uninstall_and_check CurrentUser
[ ! -e "$start_menu/Ordanix.lnk" ] || fail "the uninstaller left the start-menu entry"

# Wine's HKEY_CLASSES_ROOT holds only the machine's file types (Windows adds
# the user's), so a double-click is tried on an installation for all users:
# a project with spaces and umlauts in its name, its path in quotes.
install_and_check AllUsers HKLM
project="$work/Meine Pläne/Umzug März.odx"
mkdir -p "$(dirname "$project")"
"$probe" sample "$project"
wine start /unix "$project" >/dev/null 2>&1 &
if timeout 120 bash -c 'until xdotool search --onlyvisible --name "^Norvane Ordanix 1.0 - \[Umzug März.odx\]$" >/dev/null; do sleep 1; done'; then
    echo "AllUsers: a double-click opened \"Umzug März.odx\""
else
    fail "a double-clicked project did not open"
fi
wineserver -k; sleep 1
uninstall_and_check AllUsers
[ -e "$project" ] || fail "the uninstaller took a project"

# Both installations side by side: each uninstaller, run with nothing but
# /S, removes its own and leaves the other.
install_and_check CurrentUser HKCU
user_exe=$exe
install_and_check AllUsers HKLM
machine_exe=$exe
wine "$(dirname "$machine_exe")/uninstall.exe" /S
sleep 3; wineserver -w
[ ! -e "$machine_exe" ] || fail "side by side: the all-users uninstaller left its own program"
[ -e "$user_exe" ] || fail "side by side: the all-users uninstaller removed the per-user installation"
[ "$(registry_value 'HKCU\Software\Classes\.odx')" = "Ordanix.Projekt" ] ||
    fail "side by side: the all-users uninstaller removed the per-user file type"
wine "$(dirname "$user_exe")/uninstall.exe" /S
sleep 3; wineserver -w
[ ! -e "$user_exe" ] || fail "side by side: the per-user uninstaller left its own program"
echo "side by side: each uninstaller removed its own installation"

[ $failed -eq 0 ] && echo "wine-tests: all passed"
exit $failed
