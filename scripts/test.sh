#!/usr/bin/env bash
# Set-up, build and the whole test suite; then the protocol, server database, file store and
# client utility suites again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), where any report
# ends the test program and so fails the run. Exits non-zero on any failure.
# ThreadSanitizer runs on request: scripts/sanitize.sh tsan.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build=${BUILD_DIR:-$top/build-test}
BUILD_DIR=$build "$top/scripts/build.sh" -DTARNLY_WERROR=ON -DTARNLY_TESTS=ON

source "$top/scripts/testenv.sh"
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"

# The sanitized suites, as named by their folders under tests/.
asan=${ASAN_BUILD_DIR:-$top/build-asan}
suites=(protocol server/db server/ftp client/util)
targets=$(cd "$top/tests" && sed -n 's/^add_executable(\([a-z_]*\).*/\1/p' "${suites[@]/%//CMakeLists.txt}")
BUILD_DIR=$asan BUILD_TARGETS="$targets" "$top/scripts/build.sh" -DTARNLY_TESTS=ON -DTARNLY_SANITIZE=address,undefined
for suite in "${suites[@]}"; do
    ctest --test-dir "$asan/tests/$suite" --output-on-failure --timeout 900 -j "$(nproc)"
done
