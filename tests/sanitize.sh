#!/usr/bin/env bash
# Builds every test a second time with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them there (offscreen). Any report of either fails the run. Needs what ./test.sh sets up.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-sanitize"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELORA_SANITIZE=ON -DVELORA_BENCHMARKS=OFF >/dev/null
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
# Leaks are not looked for: Qt keeps some allocations for the life of the process.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j2
