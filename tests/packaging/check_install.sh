#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the
# programs, the desktop entry, the metainfo, the manual pages, the icons, and the launcher
# that starts velora in the user's data folder.
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for p in velora velora-db velora-report velora-launcher; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p is not installed"
done
"$prefix/bin/velora" --version | grep -qxF "velora $version" || fail "the installed velora gives another version"
# The sound module, where the installed velora looks for it (lib/velora/modules beside bin).
[ -f "$prefix/lib/velora/modules/libvelora_sound.so" ] || fail "the sound module is not installed in lib/velora/modules"
# The server's client library and the Access reader are looked up when used: linked, they (and
# libpq's Kerberos, LDAP and TLS libraries) would be loaded and set up at every start.
for lib in libpq libmdb; do
  readelf -d "$prefix/bin/velora" | grep -q "NEEDED.*$lib" && fail "velora links $lib, which loads at every start"
done

desktop=$prefix/share/applications/tr.com.velora.Velora.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then :; else fail "desktop-file-validate: $out"; fi
for line in 'Exec=velora-launcher' 'Icon=velora' 'Type=Application' 'Name[tr]=Velora' 'Comment[tr]=' 'Categories='; do
  cut -c1-${#line} "$desktop" | grep -qxF -- "$line" || fail "the desktop entry has no $line"
done

metainfo=$prefix/share/metainfo/tr.com.velora.Velora.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/as.log" 2>&1 || { fail "appstreamcli validate"; cat "$work/as.log"; }
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo names another release"
grep -qF '<launchable type="desktop-id">tr.com.velora.Velora.desktop</launchable>' "$metainfo" || fail "the metainfo launches another desktop entry"

# page | the environment variables its ENVIRONMENT section names (as the program's --help does)
man_cases=(
  "velora|VELORA_DATABASE VELORA_DB_PASSWORD VELORA_LINK1 VELORA_LINK2"
  "velora-db|VELORA_DATABASE VELORA_DB_PASSWORD PGPASSWORD"
  "velora-report|VELORA_DATABASE VELORA_DB_PASSWORD"
  "velora-launcher|XDG_DATA_HOME HOME"
)
for c in "${man_cases[@]}"; do
  IFS='|' read -r page variables <<<"$c"
  file=$prefix/share/man/man1/$page.1.gz
  [ -f "$file" ] || { fail "no manual page $page.1.gz"; continue; }
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>"$work/man.err") || fail "man -l $page"
  [ -s "$work/man.err" ] && { fail "man $page warns:"; cat "$work/man.err"; }
  for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT "EXIT STATUS"; do
    grep -qx "$section" <<<"$text" || fail "man $page has no $section section"
  done
  grep -qF "$page" <<<"$(head -1 <<<"$text" | tr 'A-Z' 'a-z')" || fail "man $page is titled otherwise"
  grep -q "Velora $version" <<<"$text" || fail "man $page names another version"
  environment=$(sed -n '/^ENVIRONMENT$/,/^[A-Z]/p' <<<"$text")
  for variable in $variables; do
    grep -qw -- "$variable" <<<"$environment" || fail "man $page: ENVIRONMENT does not name $variable"
  done
done

icons=$prefix/share/icons/hicolor
grep -q '<svg' "$icons/scalable/apps/velora.svg" || fail "no SVG icon"
for size in 16 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/velora.png
  file "$png" | grep -qF "PNG image data, $size x $size," || fail "icon ${size}x${size}: $(file "$png")"
done

# The launcher, beside a stand-in velora that logs how it was started and gives the answer of
# --first-run from STUB_ANSWER (for import:FILE, copying FILE to data.dat when it exists, as the
# real one converts it), and a velora-db that logs its calls and runs the real one.
stub=$work/stub
mkdir -p "$stub"
cp "$prefix/bin/velora-launcher" "$stub/"
cat >"$stub/velora" <<'STUB'
#!/bin/sh
echo "velora $PWD${*:+ $*}" >>"$STUB_LOG"
if [ "${1:-}" = --first-run ]; then
  case $STUB_ANSWER in import:*) [ ! -e "${STUB_ANSWER#import:}" ] || cp "${STUB_ANSWER#import:}" data.dat ;; esac
  echo "$STUB_ANSWER"; [ "$STUB_ANSWER" = quit ] && exit 1
fi
exit 0
STUB
cat >"$stub/velora-db" <<STUB
#!/bin/sh
echo "velora-db \$PWD \$*" >>"\$STUB_LOG"
exec "$prefix/bin/velora-db" "\$@"
STUB
chmod +x "$stub/velora" "$stub/velora-db"
printf 'converted\n' >"$work/converted.mdb"

# name | answer | XDG_DATA_HOME set? | data.dat there already? | exit code | data.dat after? | calls, in order
launcher_cases=(
  "sample data|sample|yes|no|0|yes|velora @ --first-run;velora-db @ create data.dat;velora-db @ seed data.dat;velora @"
  "sample data under HOME|sample|no|no|0|yes|velora @ --first-run;velora-db @ create data.dat;velora-db @ seed data.dat;velora @"
  "an Access file converted|import:$work/converted.mdb|yes|no|0|yes|velora @ --first-run;velora @"
  "an Access file answered but no data.dat|import:$work/missing.mdb|yes|no|1|no|velora @ --first-run"
  "quit|quit|yes|no|0|no|velora @ --first-run"
  "a data file there already|sample|yes|yes|0|yes|velora @"
)
n=0
for c in "${launcher_cases[@]}"; do
  IFS='|' read -r name answer xdg existing code after calls <<<"$c"
  n=$((n + 1))
  home=$work/home$n
  mkdir -p "$home"
  if [ "$xdg" = yes ]; then data=$work/xdg$n/velora; else data=$home/.local/share/velora; fi
  if [ "$existing" = yes ]; then mkdir -p "$data" && : >"$data/data.dat"; fi
  log=$work/log$n
  : >"$log"
  vars=(HOME="$home" STUB_LOG="$log" STUB_ANSWER="$answer")
  [ "$xdg" = yes ] && vars+=(XDG_DATA_HOME="$work/xdg$n")
  got=0
  env -u XDG_DATA_HOME "${vars[@]}" "$stub/velora-launcher" >"$work/launcher.out" 2>&1 || got=$?
  [ "$got" = "$code" ] || fail "launcher, $name: exit $got (want $code)"
  [ -d "$data" ] || fail "launcher, $name: no data folder $data"
  if [ "$after" = yes ]; then [ -e "$data/data.dat" ] || fail "launcher, $name: no data.dat";
  else [ ! -e "$data/data.dat" ] || fail "launcher, $name: a data.dat was left"; fi
  want=$(tr ';' '\n' <<<"${calls//@/$data}")
  [ "$(cat "$log")" = "$want" ] || { fail "launcher, $name: calls"; diff <(echo "$want") "$log" || true; cat "$work/launcher.out"; }
  # What the sample answer made is a file the program opens.
  if [ "$answer" = sample ] && [ "$existing" = no ]; then
    "$prefix/bin/velora-db" check "$data/data.dat" | grep -qF ": ok, 81 provinces" || fail "launcher, $name: the file does not check"
  fi
done

[ "$failures" -eq 0 ] && echo "install into $prefix checked, ${#launcher_cases[@]} launcher cases"
exit $((failures > 0))
