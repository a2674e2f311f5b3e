#!/usr/bin/env bash
# Installs what is missing, builds the optimised flavour and runs the check executable in an empty
# scratch directory (the cases write their files into the working directory).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" run
"$top/scripts/build.sh" release
run="$top/build/release/checks-run"
rm -rf "$run" && mkdir -p "$run"
cd "$run"
exec "$top/build/release/ZERororu/Tests/zerororu_checks" "$@"
