#!/usr/bin/env bash
# Installs every Debian package Velora's build, program and tests need.
# Idempotent: asks apt only for what is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6 qt6-svg-dev
  qt6-multimedia-dev libgl-dev
  libbenchmark-dev libssl-dev libxcb1-dev libfontconfig-dev
  fonts-liberation2
  xvfb xauth xdotool imagemagick poppler-utils
  sqlite3 libsqlite3-dev
  postgresql libqt6sql6-psql libpq-dev
  mdbtools-dev mdbtools
  libxlsxwriter-dev python3-openpyxl python3-odf
  cups printer-driver-cups-pdf qt6-translations-l10n enscript ghostscript time
  librsvg2-bin desktop-file-utils appstream dpkg-dev man-db file lintian
  x11-utils qt6-gtk-platformtheme at-spi2-core python3-pyatspi dbus
  clang libclang-rt-14-dev clang-format debootstrap
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
