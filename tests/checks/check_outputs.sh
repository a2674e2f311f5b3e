#!/usr/bin/env bash
# Runs the check executable twice, each time in a fresh empty directory, and checks what the runs leave:
# every case's standard output and verdict, the lines on standard error, the front-tracking example's
# lines, listings and save and movie files, the text files, the MATLAB
# scripts (their polygons, and the clip ring against the committed fixture; the development and random
# polygon scripts by their layout), the persistence files (sizes, and bytes where nothing random goes
# into them), the cases whose lines assume a fresh stream run alone, the HDF5 files as h5dump
# shows them (headers, attributes and every stored value), and that the second run's files equal the
# first's (HDF5 files by their h5dump content, which leaves out object times); and slab's work on an
# existing "slab.h5" that holds a link "sparse2".
# Usage: check_outputs.sh EXECUTABLE SOURCE_DIR
set -euo pipefail
exe=$(realpath "$1")
top=$(realpath "$2")
here="$top/tests/checks"
expected="$here/expected"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

for run in first second; do
  mkdir "$work/$run"
  (cd "$work/$run" && "$exe" >"$work/$run.out" 2>"$work/$run.err") || fail "the $run run ended with $?"
done
cd "$work/first"

# Standard output, case by case: the sections of the expected file, in run order.
awk -f "$here/case_sections.awk" "$work/first.out" >"$work/sections"
awk '/^### / { wanted[$0] = 1 } END { for (name in wanted) print name }' "$expected/case_output.txt" \
  >"$work/wanted"
awk 'FNR == NR { wanted[$0] = 1; next } /^### / { keep = ($0 in wanted) } keep' "$work/wanted" \
  "$work/sections" >"$work/actual_sections"
diff -u "$expected/case_output.txt" "$work/actual_sections" || fail "case output differs"

# Standard error: the helper case's report and the logger's position line (the throwing statement's own
# line in the check source).
grep -qFx "int is 2147483647 with size 4" "$work/first.err" || fail "no int report on standard error"
line=$(grep -n "THROW_WITH_POSITION" "$top/ZERororu/Tests/logtest.cpp" | tail -1 | cut -d: -f1)
grep -qFx "3 is bigger than 2 at ZERororu/Tests/logtest:$line" "$work/first.err" ||
  fail "no position line for logtest:$line on standard error"

# The front-tracking example: its set-up lines and last time line, its listings of the front against
# the radius it follows, and its save and movie files for step 0 and the last step only.
grep -qFx "CFL = 0.750000" "$work/first.out" || fail "no line CFL = 0.750000"
grep -qFx "Frequency_of_redistribution(front,GENERAL_WAVE) = 1000" "$work/first.out" ||
  fail "no line Frequency_of_redistribution(front,GENERAL_WAVE) = 1000"
last_time=$(grep '^time = ' "$work/first.out" | tail -1)
[[ "$last_time" == "time = 0.005100"* ]] || fail "the last time line reads: $last_time"
points=$(awk -f "$here/front_points.awk" "$work/first.err")
[ "$points" = ok ] || fail "the example's front listing: $points"
for kind in intfc-ts comp.ts gv.ts vtk.ts; do
  found=$(cd intfc && ls -d "$kind"* | sort)
  [ "$(echo "$found" | wc -l)" = 2 ] && [ "$(echo "$found" | head -1)" = "${kind}0000000" ] ||
    fail "intfc holds $(echo $found) for $kind, not step 0 and one more"
done
for frame in intfc/vtk.ts*; do [ -f "$frame/2d-intfc.vtk" ] || fail "$frame holds no 2d-intfc.vtk"; done
grep -q "Time Data:  t = 0 " intfc/intfc-ts0000000 || fail "the step 0 save is not at time 0"

# Text files: exactly one line each.
check_text() {
  printf '%s\n' "$2" | cmp -s - "$1" || fail "$1 does not hold exactly: $2"
}
check_text copy.txt "Have a very nice pi 3.141590000000 day!"
check_text spy1.txt "Meet at the donut shop"
check_text spy.txt "Down at the corner"

# MATLAB scripts: digest of their polygons; the long polygon is the committed clip ring.
grep '^{' "$top/ZERororu/Tests/clipring.inc" | tr -d '{},' >"$work/clipring.rows"
for script in clipper85a clipper85b dual; do
  awk -v ring="$work/$script.ring" -f "$here/matlab_digest.awk" "$script.m" >"$work/$script.digest" ||
    fail "$script.m is not made of polygon blocks"
  diff -u "$expected/$script.digest" "$work/$script.digest" || fail "$script.m differs"
  cmp -s "$work/clipring.rows" "$work/$script.ring" || fail "$script.m does not draw the committed clip ring"
done

# The analytic fronts before and after one propagation: a circle of 629 angles and an expanding circle
# of 126, each ring closed.
for script in circle ecircle; do
  awk -f "$here/matlab_digest.awk" "$script.m" >"$work/$script.digest" || fail "$script.m is not made of polygon blocks"
  diff -u "$expected/$script.digest" "$work/$script.digest" || fail "$script.m differs"
done

# The small clipping cases' scripts by their polygons, the predicate plot and the clipping result list
# in full, the development script by its layout, the random polygon scripts by their frames.
for script in clipperLarge clippersmall clippermiss clipperReq clipperExample; do
  awk -f "$here/matlab_digest.awk" "$script.m" >"$work/$script.digest" || fail "$script.m is not made of polygon blocks"
  diff -u "$expected/$script.digest" "$work/$script.digest" || fail "$script.m differs"
done
diff -u "$expected/intersectTest.m" intersectTest.m || fail "intersectTest.m differs"
diff -u "$expected/results.txt" results.txt || fail "results.txt differs"
awk -f "$here/develop_script.awk" developTest.m | grep -qx ok || fail "developTest.m: $(awk -f "$here/develop_script.awk" developTest.m)"
frames() {  # frames SCRIPT FIGURE COUNT: the figure line first and COUNT frames ended by "pause;" and "cla;"
  [ "$(head -1 "$1")" = "figure('Name','$2');" ] && [ "$(grep -c '^pause;$' "$1")" = "$3" ] &&
    [ "$(grep -c '^cla;$' "$1")" = "$3" ] || fail "$1 does not hold $3 frames of figure $2"
}
frames multipoly.m "Random multiple polygons" 15
frames randpoly.m "Random polygons" 20

# Persistence files: their stated sizes, and in full where nothing random goes into them.
size_is() {
  [ "$(stat -c %s "$1")" = "$2" ] || fail "$1 holds $(stat -c %s "$1") bytes, not $2"
}
size_is string.dat 1026
size_is tpoint.dat 57
size_is arrays.dat 252
size_is mpoint.dat 153
size_is meshDef.dat 46
size_is volume.dat 0
size_is segment.dat 162
size_is svector2.dat 86
size_is world.dat 116
size_is circle.dat 538
bytes() { od -An -tx1 -v "$1" | tr -s ' \n' ' '; }
[ "$(bytes stringvec.dat)" = " 03 00 00 00 00 00 00 00 03 4d 6f 65 05 4c 61 72 72 79 05 43 75 72 6c 79 " ] ||
  fail "stringvec.dat differs"
[ "$(bytes meshDef.dat)" = " 4d 65 73 68 44 65 66 3c 73 68 6f 72 74 2c 32 3e 02 00 03 00 00 00 00 00 0b 00 00 00 00 00 00 00 11 00 00 00 00 00 00 00 00 00 01 00 00 00 " ] ||
  fail "meshDef.dat differs"
[ "$(od -An -tx1 -N20 circle.dat | tr -s ' \n' ' ')" = " 66 69 78 65 64 42 6f 75 6e 64 61 72 79 06 63 69 72 63 6c 65 " ] ||
  fail "circle.dat does not begin with the fixed-boundary token and the key circle"
[ "$(od -An -tf8 -j20 -N48 circle.dat | tr -s ' \n' ' ')" = " 2 2 3 4 12 0.3 " ] &&
  [ "$(od -An -tu8 -j68 -N8 circle.dat | tr -d ' ')" = 22 ] ||
  fail "circle.dat does not hold time 2, velocity 2, origin (3, 4), radius 12, step 0.3 and 22 ring points"
[ "$(bytes offset.dat)" = " 45 6c 65 6d 65 6e 74 4f 66 66 73 65 74 3c 32 3e 04 08 " ] || fail "offset.dat differs"
[ "$(od -An -tu8 -N8 svector2.dat | tr -d ' ')" = 15661403 ] && [ "$(od -An -tx1 -j8 -N4 svector2.dat)" = " 07 00 00 00" ] ||
  fail "svector2.dat does not begin with a version 7 header without dictionary"
[ $(( ($(stat -c %s tpointvec.dat) - 28) % 32 )) = 0 ] || fail "tpointvec.dat is not a whole number of points"
[ "$(od -An -tu8 -N8 polyVolume.dat | tr -d ' ')" = 15661403 ] && [ "$(od -An -tx1 -j8 -N3 polyVolume.dat)" = " 01 00 01" ] ||
  fail "polyVolume.dat does not begin with a version 1 header with dictionary"

# persist.volume's file (the volume group truncates it later in a full run): the empty volume and the
# closed polygon of three points (four with the closing one).
mkdir "$work/volume"
(cd "$work/volume" && "$exe" --gtest_filter=persist.volume >/dev/null) || fail "persist.volume alone failed"
[ "$(stat -c %s "$work/volume/volume.dat")" = 195 ] || fail "persist.volume's volume.dat is not 195 bytes"

# herror prints one line per random domain.
[ "$(grep -cE '^[0-9.e+-]+ nx  [0-9]+ ny [0-9]+ delta -?[0-9.e+-]+ rel -?[0-9.e+-]+$' "$work/first.out")" = 10000 ] ||
  fail "herror did not print 10000 domain lines"

# Lines that assume a fresh standard output (a full run leaves fill, notation and precision set by
# earlier groups): each case run alone in an empty directory.
mkdir "$work/alone"
grep '^### ' "$expected/case_output_alone.txt" | cut -c5- | while read -r name; do
  (cd "$work/alone" && "$exe" --gtest_filter="$name") | awk -f "$here/case_sections.awk"
done >"$work/alone.sections"
diff -u "$expected/case_output_alone.txt" "$work/alone.sections" || fail "output of cases run alone differs"

# HDF5 files: small ones in full; large ones by header (storage and attributes with their values) and
# every value, compared with the values the cases compute (same double operations, printed exactly).
for file in SDSd helper hdf5viewDemo compoundWithVar; do
  h5dump "$file.h5" >"$work/$file.h5dump" || fail "h5dump $file.h5"
  diff -u "$expected/$file.h5dump" "$work/$file.h5dump" || fail "$file.h5 differs"
done
for file in compound compoundExtend slabExtend compound3d compoundArray variableArray; do
  h5dump -A -p "$file.h5" >"$work/$file.header" || fail "h5dump $file.h5"
  diff -u "$expected/$file.header" "$work/$file.header" || fail "$file.h5 header differs"
done
values() {  # values FILE DATASET: every number stored in the dataset, one to a line
  h5dump -y -m '%.17g' -d "$2" "$1" | awk '/^   DATA \{$/ { found = 1; next } found && /^   }$/ { exit } found' |
    grep -oE -- '-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?'
}
check_values() {  # check_values FILE DATASET GENERATOR
  values "$1" "$2" >"$work/stored"
  awk -v which="$3" -f "$here/hdf5_values.awk" >"$work/computed"
  cmp -s "$work/computed" "$work/stored" || fail "values of $2 in $1 differ from those computed ($3)"
}
check_values compound.h5 /demo timed
check_values compoundExtend.h5 /edemo timed
check_values slabExtend.h5 /sparse slabExtend
check_values compound3d.h5 /data3d static3D
check_values compoundArray.h5 /arraydemo compoundArray
check_values variableArray.h5 /arraydemo variableArray
[ ! -e slab.h5 ] || fail "slab.h5 was created"

# With a "slab.h5" that holds a link "sparse2", slab replaces it by the chunked dataset of two blocks.
mkdir "$work/slab"
h5copy -i SDSd.h5 -o "$work/slab/slab.h5" -s /DoubleArray -d /sparse2
(cd "$work/slab" && "$exe" --gtest_filter=hdf5.slab >"$work/slab.out" 2>&1) || fail "slab failed"
awk -f "$here/case_sections.awk" "$work/slab.out" |
  diff -u <(printf '%s\n' "### hdf5.slab" "world size 259200" "buffer size 40" "20.1" "=> OK") - ||
  fail "slab's output differs"
check_values "$work/slab/slab.h5" /sparse2 slab

# The second run leaves the same files.
(cd "$work/first" && find . -type f | sort) >"$work/first.files"
(cd "$work/second" && find . -type f | sort) >"$work/second.files"
diff -u "$work/first.files" "$work/second.files" || fail "the runs leave different files"
while read -r file; do
  case "$file" in
    *.h5) cmp -s <(cd "$work/first" && h5dump "$file") <(cd "$work/second" && h5dump "$file") ||
            fail "$file differs between runs" ;;
    # The front's save prints open with the date and the machine: compared from their time data on.
    ./intfc/intfc-ts*) cmp -s <(sed -n '/Time Data/,$p' "$work/first/$file") <(sed -n '/Time Data/,$p' "$work/second/$file") ||
            fail "$file differs between runs" ;;
    *) cmp -s "$work/first/$file" "$work/second/$file" || fail "$file differs between runs" ;;
  esac
done <"$work/first.files"

exit $status
