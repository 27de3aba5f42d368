#!/usr/bin/env bash
# Set-up, build and the whole test suite; then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), where any report ends the test program and so fails the
# run. Exits non-zero on any failure.
# ThreadSanitizer runs on request: scripts/sanitize.sh tsan.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${BUILD_DIR:-$top/build-test}
BUILD_DIR=$build "$top/scripts/build.sh" -DTARNLY_WERROR=ON -DTARNLY_TESTS=ON

source "$top/scripts/testenv.sh"
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"

asan=${ASAN_BUILD_DIR:-$top/build-asan}
BUILD_DIR=$asan "$top/scripts/build.sh" -DTARNLY_TESTS=ON -DTARNLY_SANITIZE=address,undefined
ctest --test-dir "$asan" --output-on-failure --timeout 900 -j "$(nproc)"
