#!/usr/bin/env bash
# Installs the Debian packages a command needs, skipping those already present.
# Usage: install-deps.sh run|test
#   run   what building and running the check executable needs (scripts/run.sh)
#   test  that, and the programs the tests open the outputs with (scripts/test.sh): GNU Octave with
#         gnuplot and the fonts its plots need, VTK's Python readers, and the HDF5 tools
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config ccache clang
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libhdf5-dev libtinyxml2-dev libpolyclipping-dev
  libboost-dev libcgal-dev libmuparser-dev
)
clients=(octave gnuplot-nox fonts-freefont-otf python3-vtk9 hdf5-tools)

case "${1:-}" in
  run)  packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${clients[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
