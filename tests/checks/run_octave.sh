#!/usr/bin/env bash
# Runs the MATLAB scripts the clipping cases write through GNU Octave, headless, and checks the last
# polygon each leaves in plotPolygonMatrix (its closed result ring: 12 rows of 2). Exits 77 (skipped)
# when octave-cli is not installed.
# Usage: run_octave.sh EXECUTABLE
set -euo pipefail
command -v octave-cli >/dev/null 2>&1 || { echo "octave-cli is not installed"; exit 77; }
exe=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$exe" --gtest_filter='clipper.*' >/dev/null
cat >driver.m <<'OCTAVE'
graphics_toolkit('gnuplot');
set(0, 'defaultfigurevisible', 'off');
for script = {'clipper85a', 'clipper85b', 'dual'}
  clear plotPolygonMatrix;
  source([script{1} '.m']);
  printf('%s %d %d\n', script{1}, size(plotPolygonMatrix));
end
OCTAVE
timeout 300 octave-cli --norc --no-history --quiet --no-window-system driver.m </dev/null >octave.out 2>&1 ||
  { cat octave.out; exit 1; }
printf '%s\n' "clipper85a 12 2" "clipper85b 12 2" "dual 12 2" | diff -u - <(grep -E '^(clipper85|dual)' octave.out)
