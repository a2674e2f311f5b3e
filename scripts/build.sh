#!/usr/bin/env bash
# Configures and builds one flavour: "release" (optimised) or "asan" (address and undefined-behaviour
# sanitizers; benchmarks are built only in the optimised flavour). Usage: scripts/build.sh release|asan
set -euo pipefail
flavour=${1:-release}
top=$(cd "$(dirname "$0")/.." && pwd)
dir="$top/build/$flavour"

# The tests run as 16 processes per test program: one process per test would spend more time
# starting processes (sanitized, their runtime too) than running the short tests.
case "$flavour" in
  release) opts=(-DCMAKE_BUILD_TYPE=Release -DTAVRO_TEST_SHARDS=16) ;;
  # -O1 with line tables only: sanitizer reports keep file and line, and the build takes about half
  # the compile time of -O2 -g.
  asan)    opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_SANITIZE=ON -DTAVRO_BENCH=OFF -DTAVRO_TEST_SHARDS=16
                 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                 "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG") ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac

# No CCACHE_BASEDIR: the compiler must see absolute paths so that source positions are made
# project-relative by -fmacro-prefix-map, and cached objects never cross checkouts.
if command -v ccache >/dev/null 2>&1; then
  opts+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$top" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir"
