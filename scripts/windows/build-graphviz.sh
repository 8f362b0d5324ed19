#!/usr/bin/env bash
# Builds Graphviz's layout libraries for 64-bit Windows from Debian's own
# graphviz source package, once: cached like Qt (build-qt.sh) under a key of
# the source version, the options and the files in graphviz/. Sourced by
# package-windows.sh after build-qt.sh; sets ORDANIX_WIN_GRAPHVIZ to a
# folder with include/graphviz, lib (import libraries) and bin (the DLLs).
#
# Graphviz's CMake build was written for Visual C++; for MinGW it needs:
#  - POSIX regex.h, which it asks for on Windows only to read a plugin
#    configuration file and SVG image sizes; with the layouts linked in and
#    no images neither is reached, so graphviz/regex.c fails every pattern;
#  - its Windows DLL marks as its Visual C++ projects set them (GVDLL; the
#    pack and label libraries inside gvc built as parts of gvc), every
#    symbol exported, and tentative definitions shared (-fcommon);
#  - two link orders mended (gvc's own parts before the libraries they use,
#    the neato plugin's static libraries before gvc).

ORDANIX_WIN_GRAPHVIZ_OPTIONS=(
    -G Ninja
    -Wno-dev
    -DCMAKE_BUILD_TYPE=Release
    -Denable_ltdl=OFF
    -Dwith_ortho=OFF
    -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--export-all-symbols
)
ORDANIX_WIN_GRAPHVIZ_TARGETS=(cdt cgraph pathplan xdot gvc gvplugin_dot_layout gvplugin_neato_layout)

# The link orders, mended in the unpacked source.
ordanix_mend_graphviz_source() {
    local source=$1
    sed -i 's/^target_link_libraries(gvc$/target_link_libraries(gvc PRIVATE/' "$source/lib/gvc/CMakeLists.txt"
    python3 - "$source/lib/gvc/CMakeLists.txt" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
text = text.replace("PRIVATE\n    cdt\n    cgraph\n    common\n    label\n    pack\n",
                    "PRIVATE\n    common\n    label\n    pack\n    cdt\n    cgraph\n", 1)
open(path, "w").write(text)
PY
    local part
    for part in pack label; do
        sed -i '1i add_definitions(-D_BLD_gvc=1 -DGVC_EXPORTS)' "$source/lib/$part/CMakeLists.txt"
    done
    sed -i 's/    target_link_libraries(gvplugin_neato_layout sfdpgen)/    target_link_libraries(gvplugin_neato_layout sfdpgen sparse neatogen rbtree gvc cgraph cdt pathplan)/' \
        "$source/plugin/neato_layout/CMakeLists.txt"
}

ordanix_build_windows_graphviz() {
    local here toolchain cache version key
    ordanix_prepare_windows_build graphviz || return 1
    key=$( { echo "$version"; printf '%s\n' "${ORDANIX_WIN_GRAPHVIZ_OPTIONS[@]}" "${ORDANIX_WIN_GRAPHVIZ_TARGETS[@]}";
             cat "$toolchain" "$here"/graphviz/* "$here/build-graphviz.sh"; } | sha256sum | cut -c1-12)
    ORDANIX_WIN_GRAPHVIZ="$cache/graphviz-${version//[^A-Za-z0-9.]/_}-$key"
    if [ -e "$ORDANIX_WIN_GRAPHVIZ/.complete" ]; then
        echo "Graphviz for Windows: cached in $ORDANIX_WIN_GRAPHVIZ"
        ordanix_remove_deb_src
        return 0
    fi

    echo "Graphviz for Windows: building graphviz $version (a few minutes) ..."
    local work="$cache/work-graphviz-$key" out="$ORDANIX_WIN_GRAPHVIZ"
    ordanix_as_root mkdir -p "$cache"
    ordanix_as_root chown "$(id -u):$(id -g)" "$cache"
    rm -rf "$work" "$out"
    mkdir -p "$work/regex" "$out/include/graphviz" "$out/lib" "$out/bin"
    (cd "$work" && apt-get source --download-only "graphviz=$version" >/dev/null 2>&1 &&
        dpkg-source --no-check -x ./*.dsc source >/dev/null 2>&1)
    ordanix_remove_deb_src
    ordanix_mend_graphviz_source "$work/source"

    cp "$here/graphviz/regex.h" "$work/regex/"
    x86_64-w64-mingw32-gcc-posix -O2 -c "$here/graphviz/regex.c" -o "$work/regex/regex.o"
    x86_64-w64-mingw32-ar rcs "$work/regex/librxspencer.a" "$work/regex/regex.o"

    cmake -S "$work/source" -B "$work/build" "${ORDANIX_WIN_GRAPHVIZ_OPTIONS[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        "-DCMAKE_C_FLAGS=-fcommon -DGVDLL" \
        -DRXSPENCER_INCLUDE_DIR="$work/regex" -DRXSPENCER_LIBRARY="$work/regex/librxspencer.a" \
        -DLTDL_INCLUDE_DIR="$work/regex" \
        > "$work/configure.log" 2>&1 || { tail -n 40 "$work/configure.log" >&2; return 1; }
    cmake --build "$work/build" --parallel "$(nproc)" --target "${ORDANIX_WIN_GRAPHVIZ_TARGETS[@]}" \
        > "$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; return 1; }

    # The public headers, as Debian's libgraphviz-dev installs them.
    local header found
    for header in arith.h cdt.h cgraph.h color.h geom.h gvc.h gvcext.h gvcjob.h gvcommon.h gvconfig.h gvplugin.h \
        gvplugin_device.h gvplugin_layout.h gvplugin_loadimage.h gvplugin_render.h gvplugin_textlayout.h \
        pack.h pathgeom.h pathplan.h textspan.h types.h usershape.h xdot.h; do
        found=$(find "$work/source/lib" -name "$header" | head -n 1)
        cp "$found" "$out/include/graphviz/"
    done
    cp "$work/build/graphviz_version.h" "$out/include/graphviz/"
    cp "$work/build"/lib/*/*.dll.a "$work/build"/plugin/*/*.dll.a "$out/lib/"
    # The DLLs under the names the import libraries give (gvc.def and
    # pathplan.def name theirs without the "lib").
    local dll name
    for dll in "$work/build"/lib/*/*.dll "$work/build"/plugin/*/*.dll; do
        name=$(x86_64-w64-mingw32-dlltool -I "$out/lib/$(basename "$dll").a" 2>/dev/null || basename "$dll")
        cp "$dll" "$out/bin/$name"
    done
    touch "$out/.complete"
    rm -rf "$work"
    echo "Graphviz for Windows: installed in $out"
}
