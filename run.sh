#!/usr/bin/env bash
# Sets up, builds and starts Velora. The data file is data.dat in the directory you run
# this from; when there is none, a sample one is made first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja >/dev/null
cmake --build "$here/build"
if [ ! -e data.dat ]; then
  "$here/build/bin/velora-db" create data.dat
  "$here/build/bin/velora-db" seed data.dat
fi
exec "$here/build/bin/velora"
