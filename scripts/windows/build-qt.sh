#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's own qt6-base source package, once:
# the result is kept in the cache folder under a key made of the source version
# and the configure options, so later runs only build Ordanix.
# Sourced by package-windows.sh; sets ORDANIX_WIN_QT to the installed Qt.

ORDANIX_WIN_QT_OPTIONS=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    # Only what the program needs: Core, Gui, Widgets, PrintSupport and Test.
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_zstd=OFF
    # Debian's source lacks the tablet support's third-party headers.
    -DFEATURE_tabletevent=OFF
    # Qt's bundled libraries, so the package carries everything it loads.
    -DFEATURE_system_zlib=OFF
    -DFEATURE_png=ON
    -DFEATURE_system_png=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_freetype=ON
    -DFEATURE_system_freetype=OFF
    -DFEATURE_harfbuzz=ON
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF
    # The windows platform plugin needs OpenGL at its default (dynamic).
)

# The start of a build from Debian's source package $1: sets the caller's
# `here`, `toolchain`, `cache` and `version` (the source's newest version,
# e.g. "6.4.2+dfsg-10"), with a deb-src entry for this run.
ordanix_prepare_windows_build() {
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    toolchain="$here/mingw-toolchain.cmake"
    cache="${ORDANIX_WIN_CACHE:-/var/cache/ordanix-windows}"
    ordanix_add_deb_src
    trap ordanix_remove_deb_src EXIT
    version=$(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
    if [ -z "$version" ]; then
        echo "No $1 source package found." >&2
        return 1
    fi
}

# Adds a deb-src entry for this run only; ordanix_remove_deb_src takes it away.
ORDANIX_DEB_SRC=/etc/apt/sources.list.d/ordanix-package-windows-src.sources
ordanix_add_deb_src() {
    local suites
    suites=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$suites" "$suites" | ordanix_as_root tee "$ORDANIX_DEB_SRC" >/dev/null
    ordanix_as_root apt-get update -qq
}
ordanix_remove_deb_src() {
    if [ -e "$ORDANIX_DEB_SRC" ]; then
        ordanix_as_root rm -f "$ORDANIX_DEB_SRC"
        ordanix_as_root apt-get update -qq || true
    fi
}

# Qt's German texts (Debian's, the same on every system) where the Windows
# Qt looks for them, so that the tests under Wine see "Ja" and "Nein".
ordanix_add_german_translations() {
    mkdir -p "$ORDANIX_WIN_QT/translations"
    cp /usr/share/qt6/translations/qtbase_de.qm "$ORDANIX_WIN_QT/translations/"
}

ordanix_build_windows_qt() {
    local here toolchain cache version key
    ordanix_prepare_windows_build qt6-base || return 1
    key=$( { echo "$version"; printf '%s\n' "${ORDANIX_WIN_QT_OPTIONS[@]}"; cat "$toolchain"; } | sha256sum | cut -c1-12)
    ORDANIX_WIN_QT="$cache/qt-${version//[^A-Za-z0-9.]/_}-$key"
    if [ -e "$ORDANIX_WIN_QT/.complete" ]; then
        echo "Qt for Windows: cached in $ORDANIX_WIN_QT"
        ordanix_remove_deb_src
        ordanix_add_german_translations
        return 0
    fi

    echo "Qt for Windows: building qt6-base $version (about 40 minutes on two cores) ..."
    local work="$cache/work-$key"
    ordanix_as_root mkdir -p "$cache"
    ordanix_as_root chown "$(id -u):$(id -g)" "$cache"
    rm -rf "$work" "$ORDANIX_WIN_QT"
    mkdir -p "$work"
    # apt has checked the files against the signed archive; the .dsc's own
    # signature key is not on a fresh machine.
    (cd "$work" && apt-get source --download-only "qt6-base=$version" >/dev/null 2>&1 &&
        dpkg-source --no-check -x ./*.dsc source >/dev/null 2>&1)
    ordanix_remove_deb_src

    cmake -S "$work/source" -B "$work/build" "${ORDANIX_WIN_QT_OPTIONS[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$ORDANIX_WIN_QT" \
        > "$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; return 1; }
    cmake --build "$work/build" --parallel "$(nproc)" > "$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log" >&2; return 1; }
    cmake --install "$work/build" > "$work/install.log" 2>&1 ||
        { tail -n 20 "$work/install.log" >&2; return 1; }
    touch "$ORDANIX_WIN_QT/.complete"
    rm -rf "$work"
    ordanix_add_german_translations
    echo "Qt for Windows: installed in $ORDANIX_WIN_QT"
}
