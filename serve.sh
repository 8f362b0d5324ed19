#!/usr/bin/env bash
# Runs the room server for "Gemeinsam bearbeiten" in the foreground.
# Usage: ./serve.sh [--port 1234] [--listen 127.0.0.1] [--data DIR]
# (the rooms are kept in DIR, by default ~/.local/share/ordanix-server).
# Installs what is missing first: Debian's Node.js and npm where there is no
# npm, and the server's packages (npm ci) where they are missing or older
# than server/package-lock.json. The server runs on the Node 22 those
# packages bring (npm's "node" package), whatever Node the system has.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
# Only Node.js and npm, not the editor's build packages.
ORDANIX_PACKAGES=()
ordanix_install_deps >&2

cd server
# One npm ci at a time, should two servers start at once.
exec 9<package-lock.json
flock 9
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    echo "Installing the server's packages (npm ci)" >&2
    # Its output goes to stderr: stdout is the server's own.
    npm ci --no-audit --no-fund --loglevel=error >&2
fi
exec 9<&-
if [ ! -x node_modules/.bin/node ]; then
    echo "server/node_modules/.bin/node is missing: npm ci ran without install scripts?" >&2
    exit 1
fi
exec node_modules/.bin/node server.mjs "$@"
