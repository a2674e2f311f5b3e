#!/usr/bin/env bash
# Runs the MATLAB scripts the clipping cases write through GNU Octave, headless (clients/open_with.sh),
# and checks the last polygon each leaves in plotPolygonMatrix (its closed result ring: 12 rows of 2).
# Exits 77 (skipped) when Octave is missing outside CI; under CI that is a failure.
# Usage: run_octave.sh EXECUTABLE
set -euo pipefail
exe=$(realpath "$1")
clients="$(cd "$(dirname "$0")" && pwd)/clients/open_with.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" --gtest_filter='clipper.*' >/dev/null
for script in clipper85a clipper85b dual; do
  printf "source('%s.m');\nprintf('%%s %%d %%d\\\\n', '%s', size(plotPolygonMatrix));\n" "$script" "$script" \
    >"ring_$script.m"
done
status=0
"$clients" octave ring_clipper85a.m ring_clipper85b.m ring_dual.m >octave.out 2>&1 || status=$?
[ $status = 0 ] || { cat octave.out; exit $status; }
printf '%s\n' "clipper85a 12 2" "clipper85b 12 2" "dual 12 2" | diff -u - <(grep -E '^(clipper85|dual)' octave.out)
