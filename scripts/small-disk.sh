#!/bin/bash
# Runs a test on a small disk of its own: a tmpfs of 512 KiB in a private
# mount namespace (gone with it), named to the test in ORDANIX_SMALL_DISK.
# The test runs there twice: as root, and as an unprivileged user (nobody),
# since root writes into any folder whatever its mode. Where no namespace
# can be had (not root, no unshare, a container without CAP_SYS_ADMIN) the
# test runs once as it is and skips what needs the small disk.
set -eu
if [ -z "${ORDANIX_IN_SMALL_DISK_NAMESPACE:-}" ]; then
    if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then
        ORDANIX_IN_SMALL_DISK_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
    fi
    echo "small-disk.sh: no private mount namespace here (it needs root and unshare)" >&2
    exec "$@"
fi

disk=$(mktemp -d)
home=
trap 'umount "$disk" 2>/dev/null; rmdir "$disk"; [ -n "$home" ] && rm -rf "$home"' EXIT
mount -t tmpfs -o size=512k,mode=1777 ordanix-small-disk "$disk"
export ORDANIX_SMALL_DISK=$disk
status=0
"$@" || status=$?

if command -v setpriv >/dev/null; then
    echo "small-disk.sh: again as the unprivileged user nobody" >&2
    home=$(mktemp -d)
    chown 65534:65534 "$home"
    env -u XDG_RUNTIME_DIR HOME="$home" TMPDIR="$home" \
        setpriv --reuid=65534 --regid=65534 --clear-groups "$@" || status=$?
else
    echo "small-disk.sh: no setpriv here: the cases of an unprivileged user are not run" >&2
fi
exit "$status"
