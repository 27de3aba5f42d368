#!/usr/bin/env bash
# Throughput of the file store against vsftpd over loopback: a 1 GiB upload and download, three
# runs each with a warm cache, then 8 transfers in parallel. Prints MB/s and our/vsftpd ratios.
# KINDS="up pup" limits the run to some of down, up, pdown, pup.
# Needs root (vsftpd drops to its "ftp" user) and the runner built with -DTARNLY_BENCH=ON:
#   bash bench/ftp/compare_vsftpd.sh [build-dir]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build-bench}
runner=$build/bench/ftp/ftpstore_server
[ -x "$runner" ] || { echo "build $runner first (cmake -DTARNLY_BENCH=ON)" >&2; exit 1; }

our_port=${OUR_PORT:-22121}
vsftpd_port=${VSFTPD_PORT:-22122}
parallel=${PARALLEL:-8}
# Each parallel upload writes its own file; keep the total within the page cache.
parallel_upload_mib=${PARALLEL_UPLOAD_MIB:-256}
runs=${RUNS:-3}

work=$(mktemp -d /tmp/ftp-bench.XXXXXX)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT

mkdir -p "$work/ours/FILES" "$work/vsftpd/root/pub" "$work/vsftpd/empty"
chmod 755 "$work" "$work/vsftpd" "$work/vsftpd/root"
chown ftp "$work/vsftpd/root/pub"
head -c 1G /dev/urandom > "$work/ours/FILES/big.bin"
head -c "${parallel_upload_mib}M" "$work/ours/FILES/big.bin" > "$work/part.bin"
chmod 644 "$work/ours/FILES/big.bin" "$work/part.bin"
ln "$work/ours/FILES/big.bin" "$work/vsftpd/root/big.bin"

cat > "$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$vsftpd_port
background=NO
anonymous_enable=YES
local_enable=NO
anon_root=$work/vsftpd/root
no_anon_password=YES
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_umask=022
secure_chroot_dir=$work/vsftpd/empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
max_clients=64
pasv_enable=YES
xferlog_enable=NO
CONF

"$runner" "$our_port" "$work/ours/FILES" bench bench-pass > "$work/ours.out" 2> "$work/ours.err" &
pids+=($!)
vsftpd "$work/vsftpd.conf" > "$work/vsftpd.out" 2>&1 &
pids+=($!)
sleep 1
cat "$work/ours/FILES/big.bin" > /dev/null

declare -A url=(
    [ours]="ftp://bench:bench-pass@127.0.0.1:$our_port"
    [vsftpd]="ftp://anonymous:x@127.0.0.1:$vsftpd_port"
)
declare -A upload_dir=([ours]="$work/ours/FILES" [vsftpd]="$work/vsftpd/root/pub")
declare -A upload_path=([ours]="" [vsftpd]="/pub")

now() { date +%s.%N; }
# MB/s for `bytes` moved in the time since `start`.
rate() { awk -v b="$1" -v s="$2" -v e="$(now)" 'BEGIN { printf "%.0f", b / (e - s) / 1e6 }'; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

download() { curl -sS --fail -o /dev/null "${url[$1]}/big.bin"; }
upload() { curl -sS --fail -T "$2" "${url[$1]}${upload_path[$1]}/$3"; }
# Every measurement starts from the same disk state: no uploads left, nothing dirty.
clean_uploads() { find "${upload_dir[ours]}" "${upload_dir[vsftpd]}" -name 'up*' -delete; sync; }

measure() { # server kind -> MB/s
    local server=$1 kind=$2 start bytes i
    clean_uploads
    start=$(now)
    case $kind in
    down) download "$server"; bytes=$((1 << 30)) ;;
    up) upload "$server" "$work/ours/FILES/big.bin" up.bin; bytes=$((1 << 30)) ;;
    pdown)
        for i in $(seq "$parallel"); do download "$server" & done
        wait_all; bytes=$((parallel << 30)) ;;
    pup)
        for i in $(seq "$parallel"); do upload "$server" "$work/part.bin" "up$i.bin" & done
        wait_all; bytes=$((parallel * parallel_upload_mib << 20)) ;;
    esac
    rate "$bytes" "$start"
}
# Waits for the client jobs only, not for the two servers.
wait_all() { local job; for job in $(jobs -p); do [[ " ${pids[*]} " == *" $job "* ]] || wait "$job"; done; }

printf '%-34s %10s %10s %7s\n' transfer "ours MB/s" "vsftpd" ratio
for kind in ${KINDS:-down up pdown pup}; do
    ours=() theirs=()
    for run in $(seq $runs); do
        # Alternate who goes first: the second of a pair measured faster in either order.
        if (( run % 2 )); then
            ours+=("$(measure ours "$kind")")
            theirs+=("$(measure vsftpd "$kind")")
        else
            theirs+=("$(measure vsftpd "$kind")")
            ours+=("$(measure ours "$kind")")
        fi
    done
    case $kind in
    down) label="download 1 GiB" ;;
    up) label="upload 1 GiB" ;;
    pdown) label="$parallel parallel downloads of 1 GiB" ;;
    pup) label="$parallel parallel uploads of $parallel_upload_mib MiB" ;;
    esac
    o=$(median "${ours[@]}") t=$(median "${theirs[@]}")
    printf '%-34s %10s %10s %7s   (runs: %s / %s)\n' "$label" "$o" "$t" \
        "$(awk -v o="$o" -v t="$t" 'BEGIN { printf "%.2f", o / t }')" "${ours[*]}" "${theirs[*]}"
done
