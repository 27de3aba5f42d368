#!/usr/bin/env bash
# Set-up, build and the whole test suite; exits non-zero on any failure.
# Each scripts/services/*.sh starts one real server the tests talk to (on loopback only)
# and registers how to stop it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
BUILD_DIR=${BUILD_DIR:-$top/build-test} "$top/scripts/build.sh" -DTARNLY_WERROR=ON -DTARNLY_TESTS=ON

export TARNLY_TEST_TMP=$(mktemp -d /tmp/tarnly-test.XXXXXX)
chmod 755 "$TARNLY_TEST_TMP"
CLEANUP=()
cleanup() {
    for step in "${CLEANUP[@]}"; do eval "$step" || true; done
    rm -rf "$TARNLY_TEST_TMP"
}
trap cleanup EXIT
for service in "$top"/scripts/services/*.sh; do
    [ -e "$service" ] || continue
    # shellcheck source=/dev/null
    source "$service"
done

cd "${BUILD_DIR:-$top/build-test}"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
