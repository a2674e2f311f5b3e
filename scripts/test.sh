#!/usr/bin/env bash
# Installs what is missing (with the programs the tests open the outputs with), then builds and runs
# every test twice: optimised, and under AddressSanitizer + UndefinedBehaviorSanitizer. Prints how long
# each step took.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
step() {  # step NAME COMMAND...: runs the command and reports its wall time
  local start=$SECONDS
  echo "=== $1"
  shift
  "$@"
  echo "=== $(( SECONDS - start )) s"
}
step "install" "$top/scripts/install-deps.sh" test
jobs=$(nproc)
for flavour in release asan; do
  step "$flavour: build" "$top/scripts/build.sh" "$flavour"
  step "$flavour: test" ctest --test-dir "$top/build/$flavour" --output-on-failure -j "$jobs"
done
