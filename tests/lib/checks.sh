# The checks every test of the real program shares, whatever desktop it runs on: failures that
# say what was expected and what was seen, mascots started in folders of their own whose stderr
# must stay empty, and waiting for a program to end. Source it after setting TEST_NAME; the
# test's own `finish` calls finish_checks with the step that stops its desktop.

# Failures are counted in a file: a check inside $( ) runs in a subshell.
FAIL_LOG=$(mktemp)
# Folders whose stderr.txt is checked and which are removed at the end. mascot_dir runs inside
# $( ), in a subshell, so it writes its folders into a file; a test may add folders here too.
MASCOT_DIRS=()
MASCOT_DIRS_LOG=$(mktemp)

fail() {
    echo "FAIL: $*" >&2
    echo "$*" >>"$FAIL_LOG"
}

check() {
    local what=$1
    shift
    if ! "$@"; then fail "$what"; fi
}

check_eq() {
    [[ $2 == "$3" ]] || fail "$1: expected '$2', saw '$3'"
}

# |a - b| <= tolerance
check_near() {
    local d=$(($2 - $3))
    ((d < 0)) && d=$((-d))
    ((d <= $4)) || fail "$1: expected $2 (±$4), saw $3"
}

# A folder for a mascot with a copy of PROGRAM ($1) and, when given, a settings file; prints it.
mascot_dir() {
    local dir
    dir=$(mktemp -d)
    cp "$BIN/$1" "$dir/"
    if [[ -n ${2:-} ]]; then printf '%b' "$2" >"$dir/savedata.dat"; fi
    echo "$dir" >>"$MASCOT_DIRS_LOG"
    echo "$dir"
}

# The value of key $3 in section $2 of the settings file in folder $1.
setting() {
    sed -n "/^\[$2\]/,/^\[/s/^$3=//p" "$1/savedata.dat" | tr -d '\r' | head -n1
}

# Waits for a process started here to end ($2 tenths of a second at most, 30 s unless given);
# EXIT_STATUS is its status, or "running". A sanitized program on a loaded machine can take
# seconds to save and exit.
wait_exit() {
    local pid=$1
    for ((t = 0; t < ${2:-300}; t++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        EXIT_STATUS=running
        return
    fi
    wait "$pid"
    EXIT_STATUS=$?
}

# Ends the test: checks that no mascot wrote to stderr (the program speaks only through its own
# windows), runs the command given (which stops the desktop; the stderr files are read before,
# as a program still running sees its display vanish in it), removes the folders and exits with
# the verdict.
finish_checks() {
    # How the test ended: 77 is a skip; any other failing status is a step that could not be done
    # (`desk_start || exit 1`), and the test fails whatever it found before. It must be the first
    # command of the test's `finish`, for $? to be the status the test ended with.
    local status=$? dir failures
    ((status != 0 && status != 77)) && fail "the test ended early (status $status)"
    mapfile -t -O "${#MASCOT_DIRS[@]}" MASCOT_DIRS <"$MASCOT_DIRS_LOG"
    rm -f "$MASCOT_DIRS_LOG"
    for dir in "${MASCOT_DIRS[@]}"; do
        if [[ -s $dir/stderr.txt ]]; then
            fail "stderr of $dir is not empty:"
            cat "$dir/stderr.txt" >&2
        fi
    done
    "$@"
    for dir in "${MASCOT_DIRS[@]}"; do rm -rf "$dir"; done
    failures=$(wc -l <"$FAIL_LOG")
    rm -f "$FAIL_LOG"
    if ((failures > 0)); then
        echo "$TEST_NAME: $failures failure(s)" >&2
        exit 1
    fi
    if ((status == 77)); then
        echo "$TEST_NAME: skipped"
        exit 77
    fi
    echo "$TEST_NAME: passed"
    exit 0
}
