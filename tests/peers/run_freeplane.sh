#!/usr/bin/env bash
# Opens a mind map in Debian's Freeplane on a private X display, with a
# settings folder of its own, and writes what Freeplane saw to a report:
#   run_freeplane.sh map.mm report.txt
set -euo pipefail
map=$1
report=$2
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

settings="$home/.config/freeplane/1.7.x"
mkdir -p "$settings/scripts/init"
cp "$here/freeplane_report.groovy" "$settings/scripts/init/"
# The init script may read the map, its environment and write its report without asking.
cat >"$settings/auto.properties" <<PROPERTIES
execute_scripts_without_asking=true
execute_scripts_without_file_restriction=true
execute_scripts_without_write_restriction=true
execute_scripts_without_exec_restriction=true
execute_scripts_without_network_restriction=true
signed_script_are_trusted=true
PROPERTIES

HOME="$home" XDG_CONFIG_HOME="$home/.config" FP_REPORT="$report" \
    timeout 120 xvfb-run -a -s "-screen 0 1280x800x24" freeplane "$map" >"$home/freeplane.log" 2>&1 || {
    echo "Freeplane ended with $?; its last words:" >&2
    grep -v "Could not create font\|FontUtil" "$home/freeplane.log" | tail -20 >&2
    exit 1
}
