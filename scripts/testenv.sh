# Sourced by the test scripts: a scratch folder and the real servers the tests talk to (each
# scripts/services/*.sh starts one, on loopback only, and registers how to stop it), all
# stopped and removed when the calling script exits. Works from any folder: the checkout is the
# one this file lives in.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export TARNLY_TEST_TMP=$(mktemp -d /tmp/tarnly-test.XXXXXX)
chmod 755 "$TARNLY_TEST_TMP"
CLEANUP=()
cleanup() {
    for step in "${CLEANUP[@]}"; do eval "$step" || true; done
    rm -rf "$TARNLY_TEST_TMP"
}
trap cleanup EXIT
# For the service scripts: a TCP and UDP port on loopback that nothing uses right now, and a
# wait until a started server listens (its logs shown when it dies or takes over 10 s).
service_free_port() {
    local port
    while :; do
        # At most 32767: the client's settings dialog accepts no higher port.
        port=$(( 20000 + RANDOM % 12000 ))
        [ -z "$(ss -Hltun "sport = :$port")" ] && { echo "$port"; return; }
    done
}
service_wait_listening() {
    local name=$1 pid=$2 port=$3
    shift 3
    local tries=0
    until [ -n "$(ss -Hltn "sport = :$port")" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "$name did not start:" >&2
            cat "$@" >&2 2>/dev/null || true
            return 1
        fi
        sleep 0.1
    done
}
for service in "$top"/scripts/services/*.sh; do
    [ -e "$service" ] || continue
    # shellcheck source=/dev/null
    source "$service"
done

# Sanitized builds stop at their first report, with a stack that names the line.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$top/scripts/asan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# ThreadSanitizer ends a forked child of a multi-threaded test when a thread is started in it
# before it executes its program (seen in the children QProcess starts for the FTP client
# programs). Such a child is replaced by the program at once, so it may go on.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1:die_after_fork=0:suppressions=$top/scripts/tsan.supp}
