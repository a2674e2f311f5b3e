#!/usr/bin/env bash
# Configures and builds one flavour: "release" (optimised) or "asan" (address and undefined-behaviour
# sanitizers). Usage: scripts/build.sh release|asan
set -euo pipefail
flavour=${1:-release}
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build/$flavour"

case "$flavour" in
  release) opts=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan)    opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_SANITIZE=ON) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$top"
  opts+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$top" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir"
