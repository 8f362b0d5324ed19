#!/bin/bash
# Runs a test on a small disk of its own: a tmpfs of 512 KiB in a private
# mount namespace (gone with it), named to the test in ORDANIX_SMALL_DISK.
# Run by root, the test runs twice: as root, and as the unprivileged user
# nobody, since root writes into any folder whatever its mode. Where no
# namespace can be had (not root, no unshare, a container without
# CAP_SYS_ADMIN) the test runs without the small disk and skips what needs it.
set -eu
if [ -z "${ORDANIX_SMALL_DISK_TRIED:-}" ]; then
    export ORDANIX_SMALL_DISK_TRIED=1
    if [ "$(id -u)" = 0 ] && unshare --mount --propagation private true 2>/dev/null; then
        exec unshare --mount --propagation private "$0" "$@"
    fi
    echo "small-disk.sh: no private mount namespace here (it needs root and unshare): no small disk" >&2
else
    disk=$(mktemp -d)
    trap 'umount "$disk" 2>/dev/null; rmdir "$disk"' EXIT
    mount -t tmpfs -o size=512k,mode=1777 ordanix-small-disk "$disk"
    export ORDANIX_SMALL_DISK=$disk
fi

status=0
"$@" || status=$?
if [ "$(id -u)" = 0 ]; then
    if command -v setpriv >/dev/null; then
        echo "small-disk.sh: again as the unprivileged user nobody" >&2
        home=$(mktemp -d)
        chown 65534:65534 "$home"
        env -u XDG_RUNTIME_DIR HOME="$home" TMPDIR="$home" \
            setpriv --reuid=65534 --regid=65534 --clear-groups "$@" || status=$?
        rm -rf "$home"
    else
        echo "small-disk.sh: no setpriv here: the cases of an unprivileged user are not run" >&2
    fi
fi
exit "$status"
