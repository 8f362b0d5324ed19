#!/usr/bin/env bash
# Lays out the Windows package: the folder that runs where it is unpacked,
# zipped, and the installer made from the same folder.
# Sourced by package-windows.sh (and by wine-tests.sh for the runtime folders);
# takes Node.js for Windows from ORDANIX_WIN_NODE (fetch-node.sh).

ORDANIX_MINGW_RUNTIME_DIRS=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

# The DLLs a Windows binary loads that are ours to ship (Qt's and MinGW's),
# found in `dirs`, followed through the DLLs they load in turn.
ordanix_copy_dlls() {
    local binary=$1 into=$2; shift 2
    local name dir
    for name in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
        [ -e "$into/$name" ] && continue
        for dir in "$@"; do
            if [ -e "$dir/$name" ]; then
                cp "$dir/$name" "$into/$name"
                ordanix_copy_dlls "$into/$name" "$into" "$@"
                break
            fi
        done
    done
}

ordanix_lay_out_windows_package() {
    local qt=$1 build=$2
    local here stage plugin
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    stage="$build/package/Ordanix"
    rm -rf "$build/package"
    mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"

    cp "$build/app/ordanix.exe" "$stage/"
    x86_64-w64-mingw32-strip "$stage/ordanix.exe"
    cp "$here/../../resources/windows/ordanix.ico" "$stage/"
    # "Gemeinsam bearbeiten": the share helper's bundle and the Node.js that
    # runs it, both beside the program, where it looks for them first.
    cp "$build/app/ordanix-share.js" "$ORDANIX_WIN_NODE/node.exe" "$stage/"
    # The windows platform for the window, offscreen for --export without one.
    cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
    if [ -d "$qt/plugins/printsupport" ]; then
        mkdir -p "$stage/printsupport"
        cp "$qt/plugins/printsupport/"*.dll "$stage/printsupport/"
    fi
    for plugin in "$stage/ordanix.exe" "$stage"/*/*.dll; do
        ordanix_copy_dlls "$plugin" "$stage" "$qt/bin" ${ORDANIX_WIN_GRAPHVIZ:+"$ORDANIX_WIN_GRAPHVIZ/bin"} \
            "${ORDANIX_MINGW_RUNTIME_DIRS[@]}"
    done
    # Debug symbols are no use to the user (the C++ runtime alone is 20 MB of them).
    find "$stage" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
    cp /usr/share/qt6/translations/qtbase_de.qm "$stage/translations/"
    # Qt finds its plugins and translations beside the program, not where it was built.
    printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' > "$stage/qt.conf"

    rm -f "$build/ordanix-1.0-win64.zip" "$build/ordanix-1.0-setup.exe"
    (cd "$build/package" && zip -qr9 ../ordanix-1.0-win64.zip Ordanix)
    makensis -V2 -DSTAGE="$(realpath "$stage")" -DOUTFILE="$(realpath "$build")/ordanix-1.0-setup.exe" \
        "$here/ordanix.nsi"
}
