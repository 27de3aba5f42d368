#!/usr/bin/env bash
# Builds the Debian packages tarnly-server and tarnly-client into dist/ from the build folder
# BUILD_DIR (default build/), building what is missing first. PACKAGE_VERSION sets their version.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
dist=${DIST_DIR:-$top/dist}
version=()
[ -n "${PACKAGE_VERSION:-}" ] && version=(-DTARNLY_PACKAGE_VERSION="$PACKAGE_VERSION")
mkdir -p "$build"
BUILD_DIR=$build BUILD_TARGETS="Server Client" "$top/scripts/build.sh" -DTARNLY_WERROR=ON -DTARNLY_TESTS=OFF "${version[@]}" >"$build/package.log" 2>&1 \
    || { tail -n 30 "$build/package.log" >&2; exit 1; }
mkdir -p "$dist"
(cd "$build" && cpack --config CPackConfig.cmake -B "$dist" >/dev/null)
rm -rf "$dist/_CPack_Packages"
ls -1 "$dist"/tarnly-*.deb
