#!/usr/bin/env bash
# Bundles the share helper into one file that plain Node 18 or later runs
# without node_modules. Usage: share/helper/bundle.sh OUTFILE
# Installs the helper's packages (npm ci) first when they are missing or
# older than package-lock.json.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "Usage: $0 OUTFILE" >&2
    exit 2
fi
outfile=$(realpath -m "$1")
cd "$(dirname "$0")"
source ../../scripts/install-deps.sh
ordanix_npm_ci share/helper >&2

mkdir -p "$(dirname "$outfile")"
node_modules/.bin/esbuild ordanix-share.mjs --bundle --platform=node --target=node18 \
    --format=cjs --log-level=warning --legal-comments=none --outfile="$outfile"
