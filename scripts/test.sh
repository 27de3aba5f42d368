#!/usr/bin/env bash
# Set-up, build and the whole test suite; exits non-zero on any failure.
# The suite runs twice: from the normal build (warnings are errors) and from a second build
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), so that every test also
# checks memory use and undefined behaviour.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${BUILD_DIR:-$top/build-test}
asan_build=${ASAN_BUILD_DIR:-$top/build-asan}
BUILD_DIR=$build "$top/scripts/build.sh" -DTARNLY_WERROR=ON -DTARNLY_TESTS=ON
BUILD_DIR=$asan_build "$top/scripts/build.sh" -DTARNLY_TESTS=ON -DTARNLY_SANITIZE=address,undefined

source "$top/scripts/testenv.sh"
status=0
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$(nproc)") || status=1
(cd "$asan_build" && ctest --output-on-failure --timeout 900 -j "$(nproc)") || status=1
exit $status
