#!/usr/bin/env bash
# What the mascot costs on Wayland, on a private headless sway (tests/wayland/sway-lib.sh) with a
# foot window as the target: CPU of the program and of sway, wakeups, RSS and PSS, and what it asks
# of others: IPC requests to sway and Wayland request batches, per second, counted from outside
# (strace counting its send and sendmsg calls over the window). Called by bench-desktop.sh in the
# same run as the X11 rows; on its own:
#
#   scripts/bench-wayland.sh BUILD_DIR DURATION [OUT]
#
# Rows: the demo character resting on a focused foot window; the hopping character (20 frames a
# second, a new shape each frame) on it; the demo character with no window in focus (hidden).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build dir}
duration=${2:-30}
out=${3:-}
BIN=$build/bin
source tests/wayland/sway-lib.sh
if missing=$(sway_missing) && [[ -n $missing ]]; then
    echo "bench-wayland: skipped: $missing" >&2
    exit 0
fi
work=$(mktemp -d)
trap 'sway_stop; rm -rf "$work"' EXIT
sway_start
sway_target target-bench Bench 200 300 400 200

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
sched_ns() { awk '{s += $1} END {print s + 0}' /proc/"$1"/task/*/schedstat; }
vcs() { awk '/^voluntary_ctxt_switches/ {s += $2} END {print s + 0}' /proc/"$1"/task/*/status; }
kib() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/$3"; }

rows=()
measure() {  # name, program, focus (yes|no)
    local name=$1 program=$2 focus=$3 dir pid t0 c0 s0 v0 c1 s1 v1 t1 trace
    dir=$work/$program-$focus
    mkdir -p "$dir"
    cp "$BIN/$program" "$dir/"
    if [[ $focus == yes ]]; then
        swaymsg workspace 1 >/dev/null
        swaymsg '[app_id="^target-bench$"] focus' >/dev/null
    else
        swaymsg workspace 9 >/dev/null
    fi
    sway_spawn "$dir/$program" 2>"$dir/stderr.txt"
    pid=$SWAY_LAST_PID
    sleep 5
    t0=$(date +%s%N); c0=$(cpu_ticks "$pid"); s0=$(sched_ns "$SWAY_PID"); v0=$(vcs "$pid")
    sleep "$duration"
    t1=$(date +%s%N); c1=$(cpu_ticks "$pid"); s1=$(sched_ns "$SWAY_PID"); v1=$(vcs "$pid")
    # Then what it sends, in a window of its own (tracing costs wakeups of its own): sendto is
    # sway's IPC socket, sendmsg the Wayland connections.
    trace=$dir/strace.txt
    local traced=$(( duration < 10 ? duration : 10 ))
    timeout "$traced" strace -f -c -e trace=sendto,sendmsg -o "$trace" -p "$pid" 2>/dev/null || true
    local seconds rss pss ipc wl
    seconds=$(awk -v a="$t0" -v b="$t1" 'BEGIN {print (b - a) / 1e9}')
    rss=$(awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
    pss=$(awk '/^Pss:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/smaps_rollup")
    ipc=$(awk '$NF == "sendto" {print $4}' "$trace"); ipc=${ipc:-0}
    wl=$(awk '$NF == "sendmsg" {print $4}' "$trace"); wl=${wl:-0}
    rows+=("$(awk -v n="$name" -v c=$((c1 - c0)) -v tk="$ticks" -v s=$((s1 - s0)) -v v=$((v1 - v0)) -v sec="$seconds" \
        -v rss="$rss" -v pss="$pss" -v ipc="$ipc" -v wl="$wl" -v tr="$traced" \
        'BEGIN {printf "| %s | %.2f | %.2f | %.1f | %s | %s | %.1f | %.1f |", n, 100 * c / tk / sec, s / 1e7 / sec, v / sec, rss, pss, ipc / tr, wl / tr}')")
    kill "$pid"
    for ((t = 0; t < 50; t++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
}

measure "mascot resting on a focused window (Wayland)" mascot-demo yes
measure "mascot animating 20 fps (Wayland)" mascot-benchhop yes
measure "mascot, no window in focus (Wayland)" mascot-demo no

{
    echo "| program | CPU % | sway % | wakeups/s | RSS MiB | PSS MiB | IPC requests/s | Wayland sends/s |"
    echo "|---|---:|---:|---:|---:|---:|---:|---:|"
    printf '%s\n' "${rows[@]}"
    echo
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee ${out:+"$out"}
