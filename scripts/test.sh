#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: optimised, and under
# AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=$(nproc)
for flavour in release asan; do
  echo "=== $flavour ==="
  "$top/scripts/build.sh" "$flavour"
  ctest --test-dir "$top/build/$flavour" --output-on-failure -j "$jobs"
done
