#!/usr/bin/env bash
# Runs ./test.sh, exactly as the README writes it, on a fresh Debian 12: a chroot made with
# debootstrap from the package source this machine's apt uses, holding a clone of the commit
# under test (HEAD; changes not committed are not tested). Prints which tests ran and which
# skipped and why; exit code 1 when any test fails there, 2 when the chroot cannot be made.
#
# The bare base tree is kept between runs (VELORA_FRESH_CACHE, default
# /var/cache/velora-fresh-machine), and so are the packages apt downloads into it, so a second
# run downloads only the package lists; apt still installs everything setup.sh asks for. Each run
# works on a throwaway copy of the base tree, which is unmounted and removed at the end, also on
# failure and on a signal. Needs root, debootstrap and git.
#
# The base tree is debootstrap's minbase variant (the packages of priority required, and apt):
# it has less than the default variant (which adds the packages of priority important, procps and
# iproute2 among them), so what passes here passes on Debian's base system and on the small
# images containers start from.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${VELORA_FRESH_CACHE:-/var/cache/velora-fresh-machine}"
suite=bookworm
variant=minbase
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
base="$cache/base-$suite-$variant"
packages="$cache/apt-archives"

say() { printf 'fresh-machine: %s\n' "$*" >&2; }
die() { say "$*"; exit 2; }

[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || die "debootstrap is not installed"
[ -r "$keyring" ] || die "no $keyring"

# The first URI that apt's sources give for a suite: deb822 stanzas in sources.list.d/*.sources
# and one-line entries in sources.list and sources.list.d/*.list.
source_uri() {
    local wanted=$1 f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -r "$f" ] || continue
        awk -v want="$wanted" '
            function flush() { if (deb && hit && !off && uri != "") { print uri; found = 1; exit } deb = hit = off = 0; uri = "" }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            tolower($1) == "types:"  { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
            tolower($1) == "uris:"   { uri = $2 }
            tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == want) hit = 1 }
            tolower($1) == "enabled:" && tolower($2) == "no" { off = 1 }
            END { if (!found) flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -r "$f" ] || continue
        # deb [options] URI SUITE COMPONENTS...
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk -v want="$wanted" '$1 == "deb" && $3 == want { print $2 }'
    done
}

mirror="$(source_uri "$suite" | head -n1)"
security="$(source_uri "$suite-security" | head -n1)"
[ -n "$mirror" ] || die "apt's sources name no source for $suite"

# --- Cleaning up: everything a run made, in reverse order, also on a failure or a signal. ---
work=""
child=""
cleanup() {
    local rc=$? m
    trap - EXIT INT TERM HUP
    if [ -n "$child" ]; then
        kill -s TERM "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    if [ -n "$work" ] && [ -d "$work" ]; then
        # Programs still running in the chroot (a server a test left behind) hold its mounts.
        for sig in TERM KILL; do
            for p in /proc/[0-9]*; do
                [ "$(readlink "$p/root" 2>/dev/null)" = "$work/root" ] || continue
                kill -s "$sig" "${p#/proc/}" 2>/dev/null || true
            done
            [ "$sig" = TERM ] && sleep 1
        done
        # In reverse order of mounting, the inner ones first; a lazy unmount when one stays busy.
        for m in $(findmnt -rn -o TARGET | grep -F "$work/" | tac); do
            umount "$m" 2>/dev/null || umount -l "$m" || true
        done
        if findmnt -rn -o TARGET | grep -qF "$work/"; then
            say "mounts are left under $work; it is not removed"
        else
            rm -rf --one-file-system "$work"
        fi
    fi
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Runs a long step in the background and waits for it: bash runs a trap only once the
# foreground command has ended, but it breaks off a wait at once.
in_background() {
    local rc=0
    "$@" &
    child=$!
    wait "$child" || rc=$?
    child=""
    return "$rc"
}

mkdir -p "$cache" "$packages/partial"
# One run at a time: the base tree is made once, and apt locks the package cache they share.
exec 9>"$cache/lock"
flock 9

# --- The bare base tree, made once. Made under another name and renamed when complete. ---
if [ ! -x "$base/bin/bash" ]; then
    say "making the base tree ($suite, $variant) from $mirror"
    rm -rf --one-file-system "$base.new"
    work="$base.new"
    mkdir -p "$work"
    # debootstrap's own mounts end up below $work/root, where the clean-up looks for them.
    in_background debootstrap --variant="$variant" --keyring="$keyring" "$suite" "$work/root" "$mirror" >&2 \
        || die "debootstrap failed"
    mv "$work/root" "$base"
    rm -rf "$work"
    work=""
fi

# --- The throwaway copy with the commit under test. ---
work="$(mktemp -d "$cache/run.XXXXXX")"
root="$work/root"
cp -a "$base" "$root"

{
    echo "deb $mirror $suite main"
    echo "deb $mirror $suite-updates main"
    [ -n "$security" ] && echo "deb $security $suite-security main"
} >"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# Packages installed in a chroot must not start their services (cups, postgresql) there.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

commit="$(git -C "$repo" rev-parse HEAD)"
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] \
    || say "the work tree has changes not committed; they are not tested"
git clone --quiet --no-hardlinks "$repo" "$root/root/velora"
git -C "$root/root/velora" checkout --quiet --detach "$commit"
say "testing $(git -C "$repo" log -1 --format='%h %s' "$commit")"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mount --bind "$packages" "$root/var/cache/apt/archives"

# --- The README's command, with a clean environment. ---
log="$work/test.log"
started=$SECONDS
readme_test() {
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM="${TERM:-dumb}" /bin/bash -c 'cd /root/velora && ./test.sh' 2>&1 | tee "$log"
    return "${PIPESTATUS[0]}"
}
status=0
in_background readme_test || status=$?
say "./test.sh ended with exit code $status after $((SECONDS - started)) s"

# --- What ran and what skipped, from every test's own output (ctest keeps it all). ---
last="$root/root/velora/build/Testing/Temporary/LastTest.log"
if [ -r "$last" ]; then
    awk '
        /^[0-9]+\/[0-9]+ Testing: / { test = $3; next }
        /^Test Passed\./ { passed[++np] = test; next }
        /^Test Failed\./ { failed[++nf] = test; next }
        /^SKIP   : / { sub(/^SKIP   : /, ""); skips[++ns] = test ": " $0 }
        END {
            printf "Tests that ran: %d (%d passed, %d failed)\n", np + nf, np, nf
            for (i = 1; i <= nf; i++) printf "  FAILED  %s\n", failed[i]
            for (i = 1; i <= np; i++) printf "  passed  %s\n", passed[i]
            printf "Skipped cases: %d\n", ns
            for (i = 1; i <= ns; i++) printf "  SKIP    %s\n", skips[i]
        }' "$last"
else
    say "no test ran (no $last)"
fi

[ "$status" -eq 0 ] || exit 1
