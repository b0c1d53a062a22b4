# Stopping what a test or script started, and only that: by pid, never by name.

# Stops the processes whose pids are given, in the order they were started: asks the newest
# first (SIGTERM), gives each $STOP_TENTHS tenths of a second (50 unless set) to end, then kills
# what is left and reaps it.
stop_processes() {
    local i t pids=("$@")
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        for ((t = 0; t < ${STOP_TENTHS:-50}; t++)); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
        kill -9 "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
}
