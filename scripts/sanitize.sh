#!/usr/bin/env bash
# The whole test suite under one sanitizer, in a build of its own:
#   scripts/sanitize.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)
#   scripts/sanitize.sh tsan   ThreadSanitizer (build-tsan; reports only Qt's own code is
#                              exempt from, see scripts/tsan.supp)
# Further arguments go to ctest (for example -R ftp).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
shift || true
case "$mode" in
    asan) sanitizers=address,undefined ;;
    tsan) sanitizers=thread ;;
    *) echo "usage: $0 asan|tsan [ctest arguments]" >&2; exit 2 ;;
esac
"$top/scripts/setup.sh"
build=$top/build-$mode
BUILD_DIR=$build "$top/scripts/build.sh" -DTARNLY_TESTS=ON -DTARNLY_SANITIZE=$sanitizers
source "$top/scripts/testenv.sh"
cd "$build"
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
