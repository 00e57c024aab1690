#!/usr/bin/env bash
# --help, --version and wrong usage of the three programs: exit code and what they print.
# Usage: command_line.sh BINDIR VERSION
set -uo pipefail
bin=$1 version=$2
failures=0

# exit code | stream | text it contains | program and arguments
cases=(
  "0|out|usage: velora [--first-run|velora --help"
  "0|out|VELORA_DATABASE|velora --help"
  "0|out|VELORA_DB_PASSWORD|velora --help"
  "0|out|VELORA_LINK2 ... VELORA_LINK5|velora --help"
  "0|out|Exit codes: 0|velora --help"
  "0|out|velora $version|velora --version"
  "2|err|usage: velora|velora --bogus"
  "2|err|usage: velora|velora data.dat"
  "2|err|usage: velora|velora --help --version"
  "2|err|usage: velora|velora --first-run extra"
  "2|err|usage: velora|velora -x"
  "0|out|usage: velora-db create [DATA]|velora-db --help"
  "0|out|VELORA_DATABASE|velora-db --help"
  "0|out|VELORA_DB_PASSWORD|velora-db --help"
  "0|out|Exit codes: 0|velora-db --help"
  "2|err|usage: velora-db|velora-db"
  "2|err|usage: velora-db|velora-db --bogus x"
  "0|out|usage: velora-report Rp_il|velora-report --help"
  "0|out|VELORA_DATABASE|velora-report --help"
  "0|out|VELORA_DB_PASSWORD|velora-report --help"
  "0|out|Exit codes: 0|velora-report --help"
  "2|err|usage: velora-report|velora-report"
  "2|err|usage: velora-report|velora-report Rp_il out.pdf --bogus"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"    # no data.dat here: nothing may get as far as opening one
# Qt warns on standard error without one, and the streams are compared here.
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime
for c in "${cases[@]}"; do
  IFS='|' read -r code stream text command <<<"$c"
  read -r -a argv <<<"$command"
  "$bin/${argv[0]}" "${argv[@]:1}" >out 2>err
  got=$?
  other=$([ "$stream" = out ] && echo err || echo out)
  if [ "$got" != "$code" ] || ! grep -qF -- "$text" "$stream" || [ -s "$other" ]; then
    echo "FAIL: $command: exit $got (want $code), want '$text' on std$stream only"
    sed 's/^/  out: /' out; sed 's/^/  err: /' err
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "all ${#cases[@]} cases passed"
exit $((failures > 0))
