#!/bin/sh
# Compares two directories of view_shots screenshots pixel by pixel (ImageMagick's compare):
# one line per file, "identical", "different (N pixels)" or "missing", then a summary.
# Exit status 0 when every file is identical in both.
set -u
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
  echo "usage: compare_shots.sh DIR1 DIR2" >&2
  exit 2
fi
a=$1 b=$2
same=0 differ=0
names=$( (cd "$a" && ls -- *.png 2>/dev/null; cd "$b" && ls -- *.png 2>/dev/null) | sort -u)
for name in $names; do
  if [ ! -f "$a/$name" ] || [ ! -f "$b/$name" ]; then
    echo "$name: missing in $( [ -f "$a/$name" ] && echo "$b" || echo "$a")"
    differ=$((differ + 1))
    continue
  fi
  # AE: the number of pixels that differ; compare writes it on stderr and fails on a size mismatch.
  pixels=$(compare -metric AE "$a/$name" "$b/$name" null: 2>&1)
  if [ "$pixels" = "0" ]; then
    echo "$name: identical"
    same=$((same + 1))
  else
    echo "$name: different ($pixels pixels)"
    differ=$((differ + 1))
  fi
done
echo "$same identical, $differ different or missing"
[ "$differ" -eq 0 ]
