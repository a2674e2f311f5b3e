#!/usr/bin/env bash
# Opens files with the program a user opens them with, and fails when one does not load whole:
#   octave FILE.m...    GNU Octave runs each script headless (figures invisible, no waiting), each in its
#                       own workspace; a script fails by an error raised while it runs.
#   h5dump FILE.h5...   h5dump reads each file whole (headers and every value).
#   vtk FILE.vtk...     a VTK reader loads each legacy frame; its point and cell counts are those declared.
#   stl FILE...         a VTK STL reader loads each facet file; its triangle count is the facet count.
#   oogl FILE...        the geomview OOGL reader of the tests parses each file; counts match the headers.
#   tecplot FILE.plt... the tecplot reader of the tests parses each file; zone sizes match the headers.
#   xgraph FILE...      the xgraph reader of the tests parses each file.
# Exit status: 0 all files load, 1 some file does not, 77 the program is missing (reported as a skip)
# unless CI is set: then a missing program is a failure, so that a missing install step cannot hide.
# Usage: open_with.sh KIND FILE...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=${1:?usage: open_with.sh KIND FILE...}
shift

missing() {
  if [ -n "${CI:-}" ] && [ "${CI:-}" != false ] && [ "${CI:-}" != 0 ]; then
    echo "FAIL: $1 is not installed, and CI must run this check (scripts/install-deps.sh test installs it)" >&2
    exit 1
  fi
  echo "skipped: $1 is not installed" >&2
  exit 77
}

# The Python interpreter that has VTK: Debian's python3-vtk9 is for the system interpreter, which
# another python3 earlier on the search path may hide.
python_with() {
  local module=$1 candidate
  for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c "import $module" >/dev/null 2>&1; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

[ $# -gt 0 ] || exit 0
case "$kind" in
  octave)
    command -v octave-cli >/dev/null 2>&1 || missing octave-cli
    command -v gnuplot >/dev/null 2>&1 || missing "gnuplot (Octave's plotting toolkit)"
    files=()
    for f in "$@"; do files+=("$(realpath "$f")"); done
    exec timeout 600 octave-cli --norc --no-history --quiet --no-window-system "$here/octave/run_scripts.m" \
      "${files[@]}" </dev/null
    ;;
  h5dump)
    command -v h5dump >/dev/null 2>&1 || missing h5dump
    status=0
    for f in "$@"; do
      if ! err=$(timeout 300 h5dump "$f" 2>&1 >/dev/null) || [ -n "$err" ]; then
        echo "FAIL: h5dump cannot read $f whole: $err" >&2
        status=1
      fi
    done
    exit $status
    ;;
  vtk | stl)
    python=$(python_with vtk) || missing "a VTK reader (python3-vtk9)"
    exec timeout 300 "$python" "$here/read_outputs.py" "$kind" "$@"
    ;;
  oogl | xgraph | tecplot)
    python=$(python_with sys) || missing python3
    exec timeout 300 "$python" "$here/read_outputs.py" "$kind" "$@"
    ;;
  *)
    echo "unknown kind: $kind" >&2
    exit 2
    ;;
esac
