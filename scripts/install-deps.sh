#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Sourced by run.sh and test.sh.

ORDANIX_PACKAGES=(
    cmake g++ make            # the build
    qt6-base-dev libgl-dev    # Qt 6 Widgets, PrintSupport and Test (Qt's CMake files ask for the GL headers)
    qt6-translations-l10n     # Qt's own dialogs and buttons in German
    fonts-dejavu-core         # a known font where Tahoma is not installed
    libbenchmark-dev          # Google Benchmark, for bench/
    poppler-utils             # pdftotext and pdfinfo read the exported PDF back in the tests
)

# Extra packages a script needs besides the build's come as arguments.
ordanix_install_deps() {
    local missing=()
    local package
    for package in "${ORDANIX_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Missing packages (${missing[*]}) and no sudo to install them." >&2
            return 1
        fi
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
