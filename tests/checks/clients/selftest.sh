#!/usr/bin/env bash
# The client checks catch what they are for: for each kind, a sound file opens and a broken one (a
# count that does not match, an index out of range, a script raising an error, a truncated file) fails.
# Exits 77 (skipped) when a program is missing outside CI; under CI that is a failure.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
skipped=0
expect() {  # expect STATUS KIND FILE
  "$here/open_with.sh" "$2" "$3" >"$work/log" 2>&1
  local got=$?
  [ -z "${SELFTEST_VERBOSE:-}" ] || { echo "== $2 $3 -> $got"; cat "$work/log"; }
  if [ $got = 77 ]; then skipped=1; return; fi
  if [ $got != "$1" ]; then
    echo "FAIL: $2 $3 ended with $got, not $1:" >&2
    cat "$work/log" >&2
    failed=1
  fi
}

printf 'figure(%s);\nplot([0 1], [0 1], %s);\npause;\nx = 3;\n' "'Name','s'" "'r-'" >good.m
printf 'x = [1 2] * [3 4];\n' >bad.m
expect 0 octave good.m
expect 1 octave bad.m

vtk_head='# vtk DataFile Version 3.0\nSorvanta Interface\nASCII\nDATASET POLYDATA\n'
printf "${vtk_head}POINTS 3 double\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1 4\n3 0 1 2\n" >good.vtk
printf "${vtk_head}POINTS 3 double\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 2 8\n3 0 1 2\n" >short.vtk
printf "${vtk_head}POINTS 3 double\n0 0 0\n1 0 0\nLINES 1 3\n2 0 1\n" >points.vtk
expect 0 vtk good.vtk
expect 1 vtk short.vtk
expect 1 vtk points.vtk

facet='facet normal 0 0 1\n outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n endloop\nendfacet\n'
printf "$facet$facet" >good.sdl
printf "${facet}facet normal 0 0 1\n outer loop\nvertex 0 0 0\n" >bad.sdl
expect 0 stl good.sdl
expect 1 stl bad.sdl

printf '{ LIST\n{ OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2 1 0 0 1\n}\n{ VECT\n1 2 1\n2\n1\n0 0 0 1 1 1\n1 1 1 1\n}\n}\n' >good.list
printf '{ LIST\n{ OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n}\n}\n' >index.list
printf '{ VECT\n1 3 1\n2\n1\n0 0 0 1 1 1\n1 1 1 1\n}\n' >count.vect
expect 0 oogl good.list
expect 1 oogl index.list
expect 1 oogl count.vect

printf 'TitleText: t\n"set"\nmove 0 0\n1 1\n\n"next"\n2 2\n' >good.xg
printf '"set"\nmove 0 0\n1 x\n' >bad.xg
expect 0 xgraph good.xg
expect 1 xgraph bad.xg

printf 'VARIABLES = "x", "y", "z"\nZONE T="c" I=2\n0 0 0\n1 1 1\nZONE N=3 E=1\nF=FEPOINT, ET=TRIANGLE\n0 0 0\n1 0 0\n0 1 0\n1 2 3\n' >good.plt
printf 'ZONE N=3 E=1\nF=FEPOINT, ET=TRIANGLE\n0 0 0\n1 0 0\n0 1 0\n1 2 4\n' >bad.plt
expect 0 tecplot good.plt
expect 1 tecplot bad.plt

if command -v h5dump >/dev/null 2>&1 && [ -n "$(command -v h5import)" ]; then
  printf '1 2 3\n' >values.txt
  printf 'PATH data\nINPUT-CLASS TEXTIN\nRANK 1\nDIMENSION-SIZES 3\n' >values.conf
  h5import values.txt -c values.conf -o good.h5 >/dev/null
  head -c 1000 good.h5 >bad.h5
  expect 0 h5dump good.h5
  expect 1 h5dump bad.h5
else
  expect 1 h5dump missing.h5
fi

[ $failed = 0 ] || exit 1
[ $skipped = 0 ] || exit 77
