#!/usr/bin/env bash
# Set-up, build and the whole test suite; exits non-zero on any failure.
# The same suite under the sanitizers runs from scripts/sanitize.sh (asan, tsan).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${BUILD_DIR:-$top/build-test}
BUILD_DIR=$build "$top/scripts/build.sh" -DTARNLY_WERROR=ON -DTARNLY_TESTS=ON

source "$top/scripts/testenv.sh"
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
