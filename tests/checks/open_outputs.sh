#!/usr/bin/env bash
# Runs the whole check executable in an empty scratch folder, then opens every file it leaves with the
# program its users open it with (clients/open_with.sh): MATLAB scripts in GNU Octave, HDF5 files in
# h5dump, legacy VTK frames in VTK's reader, geomview (.list, .off, .vect), xgraph (.xg) and tecplot
# (.plt) files in the readers of the tests. Text and persistence files are checked by check_outputs.sh.
# Exits 77 (skipped) when a program is missing outside CI; under CI that is a failure.
# Usage: open_outputs.sh EXECUTABLE
set -uo pipefail
exe=$(realpath "$1")
clients="$(cd "$(dirname "$0")" && pwd)/clients/open_with.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
(cd "$work/run" && "$exe" >"$work/out" 2>"$work/err") || {
  echo "FAIL: the check executable ended with $?" >&2
  tail -20 "$work/out" "$work/err" >&2
  exit 1
}
cd "$work/run"

failed=0
skipped=0
open_kind() {  # open_kind KIND NAME-PATTERN...: the files of one kind, every folder down
  local kind=$1 patterns=() files=()
  shift
  for p in "$@"; do patterns+=(-o -name "$p"); done
  mapfile -d '' files < <(find . -type f \( "${patterns[@]:1}" \) -print0 | sort -z)
  echo "== $kind: ${#files[@]} files"
  [ ${#files[@]} -gt 0 ] || return 0
  "$clients" "$kind" "${files[@]}"
  case $? in
    0) ;;
    77) skipped=1 ;;
    *) failed=1 ;;
  esac
}
open_kind octave '*.m'
open_kind h5dump '*.h5'
open_kind vtk '*.vtk'
open_kind oogl '*.list' '*.off' '*.vect'
open_kind xgraph '*.xg'
open_kind tecplot '*.plt'

[ $failed = 0 ] || exit 1
[ $skipped = 0 ] || exit 77
