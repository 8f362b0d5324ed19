#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Sourced by run.sh, test.sh, serve.sh and share/helper/bundle.sh.

ORDANIX_PACKAGES=(
    cmake g++ make            # the build
    qt6-base-dev libgl-dev    # Qt 6 Widgets, PrintSupport and Test (Qt's CMake files ask for the GL headers)
    qt6-translations-l10n     # Qt's own dialogs and buttons in German
    fonts-dejavu-core         # a known font where Tahoma is not installed
    libgraphviz-dev pkg-config # Graphviz's layouts, for "Automatisch anordnen"
    libbenchmark-dev          # Google Benchmark, for bench/
    poppler-utils             # pdftotext and pdfinfo read the exported PDF back in the tests
    zlib1g-dev                # draw.io's compressed pages
    graphviz python3-networkx # the tests read our DOT and GraphML with the other tools
)
# npm projects whose packages (npm ci) come along: the room server and the
# share helper, which the build bundles.
ORDANIX_NPM_PROJECTS=(server share/helper)
ORDANIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Extra packages a script needs besides the build's come as arguments.
ordanix_install_deps() {
    local missing=()
    local package
    for package in "${ORDANIX_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    # Node.js and npm bundle the share helper and run the room server: any
    # npm will do, Debian's where there is none.
    command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        # Another apt-get (an update running by itself) holds the package
        # system's lock: wait for it, a few minutes at most, instead of failing.
        local wait=(-o DPkg::Lock::Timeout=300)
        ordanix_as_root apt-get "${wait[@]}" update -qq
        DEBIAN_FRONTEND=noninteractive ordanix_as_root apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
    fi
    local project
    for project in "${ORDANIX_NPM_PROJECTS[@]}"; do
        ordanix_npm_ci "$project"
    done
}

# Installs an npm project's packages (npm ci) where they are missing or
# older than its package-lock.json. Builds in several folders may ask at
# once: one npm ci at a time. Of the install scripts only npm's "node"
# package runs its own (it fetches the Node binary for this machine): npm 9,
# Debian 12's, would else compile better-sqlite3 with node-gyp rather than
# take the addon its package carries.
ordanix_npm_ci() {
    (
        cd "$ORDANIX_ROOT/$1"
        # npm trusts its own list of authorities, not the system's: where npm
        # has none set, it takes the system's (behind a proxy that signs with
        # a company's authority, only the system's list holds that one).
        if [ -z "$(npm config get cafile 2>/dev/null | grep -v '^null$')" ] && [ -r /etc/ssl/certs/ca-certificates.crt ]; then
            export npm_config_cafile=/etc/ssl/certs/ca-certificates.crt
        fi
        exec 9<package-lock.json
        flock 9
        if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
            echo "Installing the npm packages of $1 (npm ci)"
            npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
            if [ -d node_modules/node ]; then
                npm rebuild node --no-audit --no-fund --loglevel=error
            fi
        fi
    )
}

# Runs a command as root: directly when we are root, else through sudo.
ordanix_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Needs root (or sudo) for: $*" >&2
        return 1
    fi
}

# The tests run in the German locale our users have; Debian's "locales"
# makes it, once it is named in /etc/locale.gen.
ordanix_german_locale() {
    ordanix_install_deps locales
    if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
        return 0
    fi
    echo "Generating the locale de_DE.UTF-8"
    ordanix_as_root sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | ordanix_as_root tee -a /etc/locale.gen >/dev/null
    ordanix_as_root locale-gen >/dev/null
}
