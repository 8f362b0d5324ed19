#!/usr/bin/env bash
# Runs the room server for "Gemeinsam bearbeiten" in the foreground.
# Usage: ./serve.sh [--port 1234] [--listen 127.0.0.1] [--data DIR] [--redis redis://HOST:PORT]
# (the rooms are kept in DIR, by default ~/.local/share/ordanix-server; with
# --redis, every instance started with the same Redis shares its rooms live,
# each keeping them in a DIR of its own).
# Installs what is missing first: Debian's Node.js and npm where there is no
# npm, and the server's packages (npm ci) where they are missing or older
# than server/package-lock.json. The server runs on the Node 22 those
# packages bring (npm's "node" package), whatever Node the system has.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh
# Only Node.js, npm and the server's packages, not the editor's build. All
# that goes to stderr: stdout is the server's own.
ORDANIX_PACKAGES=()
ORDANIX_NPM_PROJECTS=(server)
ordanix_install_deps >&2

cd server
if [ ! -x node_modules/.bin/node ]; then
    echo "server/node_modules/.bin/node is missing: npm ci ran without install scripts?" >&2
    exit 1
fi
exec node_modules/.bin/node server.mjs "$@"
