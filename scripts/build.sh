#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/) on every core; BUILD_TARGETS (space
# separated) builds only those targets and what they need.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
# A compiler cache, where one is installed, makes rebuilds of other checkouts cheap.
launcher=()
if command -v ccache >/dev/null; then
    # Paths inside the checkout are hashed relative to it, so a checkout in any other folder (a CI
    # clone, a worktree) reuses the objects; only their debug info names the folder they were made in.
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
