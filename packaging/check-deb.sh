#!/usr/bin/env bash
# Makes the Debian package of a build with cpack and checks it: its name and version, the
# dependencies dpkg-shlibdeps found, its files, Debian's own checks (lintian), and
# that it installs and removes cleanly. It is installed into a dpkg root of its own in a
# temporary folder, never into this machine's system.
# Usage: packaging/check-deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack_setting() { sed -n "s/^set($1 \"\(.*\)\")$/\1/p" "$build/CPackConfig.cmake"; }
version=$(cpack_setting CPACK_PACKAGE_VERSION)
# The package's version: the program's, and the revision of the changelog's latest entry.
package_version=$version-$(cpack_setting CPACK_DEBIAN_PACKAGE_RELEASE)
arch=$(dpkg --print-architecture)
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
deb=$work/out/velora_${package_version}_$arch.deb
[ -f "$deb" ] || { fail "no $(basename "$deb")"; ls "$work/out"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
# libc6 and Qt's libraries come from dpkg-shlibdeps; the plugins Qt loads are named by hand.
for package in libc6 libqt6core6 libqt6widgets6 libqt6sql6 libmdb3 libssl3 libqt6multimedia6 libqt6sql6-sqlite qt6-qpa-plugins; do
  grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -qE "(^|, )libqt6sql6-psql( |,|$)" <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks libqt6sql6-psql"
[ "$(dpkg-deb -f "$deb" Package)" = velora ] || fail "the package is not named velora"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "the package is not for $arch"
[ "$(dpkg-deb -f "$deb" Version)" = "$package_version" ] || fail "the package's version is not $package_version"

files=(
  usr/bin/velora usr/bin/velora-db usr/bin/velora-report usr/bin/velora-launcher
  usr/lib/velora/modules/libvelora_sound.so
  usr/share/applications/tr.com.velora.Velora.desktop
  usr/share/metainfo/tr.com.velora.Velora.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/velora.svg
  usr/share/icons/hicolor/48x48/apps/velora.png
  usr/share/man/man1/velora.1.gz usr/share/man/man1/velora-db.1.gz usr/share/man/man1/velora-report.1.gz
  usr/share/man/man1/velora-launcher.1.gz
  usr/share/doc/velora/copyright usr/share/doc/velora/changelog.Debian.gz
)
listing=$(dpkg-deb -c "$deb")
for f in "${files[@]}"; do grep -qE " \./$f$" <<<"$listing" || fail "the package has no /$f"; done
grep -E '^-' <<<"$listing" | grep -vqE '^-[rwx-]{9} root/root ' && fail "files not owned by root in the package"
for f in usr/share/doc/velora/copyright usr/share/doc/velora/changelog.Debian.gz; do
  grep -qE "^-rw-r--r-- .* \./$f$" <<<"$listing" || fail "/$f is not mode 0644"
done

# The documents Debian asks for, read from the package itself.
dpkg-deb -x "$deb" "$work/tree"
doc=$work/tree/usr/share/doc/velora
head -1 "$doc/copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'Files: views/map/provinces.svg' "$doc/copyright" || fail "the copyright file does not name the map's outlines"
grep -qF 'Permission is hereby granted, free of charge' "$doc/copyright" || fail "the copyright file lacks the MIT notice"
changelog_version=$(gzip -dc "$doc/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$package_version" ] ||
  fail "the changelog's latest entry is $changelog_version, the package $package_version"

# Debian's checks of a binary package: an error or a warning fails (the few that do not apply
# to a package made outside Debian are overridden in packaging/lintian-overrides, with why).
lintian --tag-display-limit 0 --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err" ||
  fail "lintian finds errors or warnings"
grep -v 'running with root privileges' "$work/lintian.err" >&2 || true
sed 's/^/lintian: /' "$work/lintian.log"

# A dpkg root of our own: its own database, nothing of this machine's. The package's
# dependencies are this machine's business, not the empty root's.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
export PATH=$PATH:/usr/sbin:/sbin
dpkg=(dpkg --root="$root" --force-not-root --force-depends --log=/dev/null)
"${dpkg[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { fail "dpkg -i"; cat "$work/dpkg.log"; }
for f in "${files[@]}"; do [ -e "$root/$f" ] || fail "/$f is not installed"; done
[ -x "$root/usr/bin/velora-launcher" ] || fail "the launcher is not executable"
"$root/usr/bin/velora" --version | grep -qxF "velora $version" || fail "the installed velora does not run"
"${dpkg[@]}" -r velora >"$work/dpkg.log" 2>&1 || { fail "dpkg -r"; cat "$work/dpkg.log"; }
for f in "${files[@]}"; do [ ! -e "$root/$f" ] || fail "/$f is left after dpkg -r"; done
left=$(find "$root" -mindepth 1 -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || fail "left after dpkg -r: $left"
"${dpkg[@]}" -s velora 2>/dev/null | grep -q '^Status: install' && fail "dpkg still lists velora as installed"

[ "$failures" -eq 0 ] && echo "$(basename "$deb") checked (Depends: $depends)"
exit $((failures > 0))
