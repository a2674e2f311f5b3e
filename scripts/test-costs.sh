#!/usr/bin/env bash
# Writes the test times that a new build tree of one flavour starts from (cmake/test-costs-<flavour>.txt)
# from the times CTest learned in build/<flavour>: every test that took a second or more, longest first.
# Usage: scripts/test-costs.sh release|asan
set -euo pipefail
flavour=${1:-release}
top=$(cd "$(dirname "$0")/.." && pwd)
learned="$top/build/$flavour/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$learned" ]; then
  echo "no test times in build/$flavour: run ctest there first" >&2
  exit 1
fi
# Lines are "name runs seconds" up to "---" (the failed tests follow it); only tests the build tree
# still has are kept.
ctest --test-dir "$top/build/$flavour" -N | sed -n 's/^ *Test *#[0-9]*: //p' > "$learned.names"
awk 'NR == FNR { known[$0] = 1; next } $0 == "---" { exit }
     NF == 3 && $3 >= 1 && ($1 in known) { printf "%s 1 %.1f\n", $1, $3 }' "$learned.names" "$learned" |
  sort -k3,3gr -k1,1 > "$top/cmake/test-costs-$flavour.txt"
rm -f "$learned.names"
echo "---" >> "$top/cmake/test-costs-$flavour.txt"
