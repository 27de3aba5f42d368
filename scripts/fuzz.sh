#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (build-fuzz, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time from its seeds in
# fuzz/corpus/<target>; new inputs go to a scratch copy, so the repository keeps only the seeds.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# Prints executions and crashes per target; exits non-zero when any target crashed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
"$top/scripts/setup.sh"
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(cd "$top/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
CC=clang CXX=clang++ BUILD_DIR=$build BUILD_TARGETS="${targets[*]}" "$top/scripts/build.sh" -DTARNLY_TESTS=OFF \
    -DTARNLY_FUZZ=ON -DTARNLY_SANITIZE=address,undefined

work=$(mktemp -d /tmp/tarnly-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
failed=0
printf '%-20s %12s %8s\n' target executions crashes
for target in "${targets[@]}"; do
    corpus=$work/$target
    mkdir -p "$corpus" "$work/artifacts-$target"
    cp -r "$top/fuzz/corpus/$target/." "$corpus/" 2>/dev/null || true
    log=$work/$target.log
    crashes=0
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts-$target/" "$corpus" >"$log" 2>&1 || crashes=1
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    printf '%-20s %12s %8s\n' "$target" "${runs:-?}" "$crashes"
    if [ "$crashes" -ne 0 ]; then
        failed=1
        mkdir -p "$top/build-fuzz/crashes"
        cp "$work/artifacts-$target/"* "$top/build-fuzz/crashes/" 2>/dev/null || true
        tail -n 40 "$log" >&2
    fi
done
exit $failed
