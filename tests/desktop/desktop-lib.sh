# A private X desktop for the desktop tests and scripts/run.sh: Xvfb on a free display number,
# openbox, tint2 as the taskbar, and helpers that look at it from outside, as a user would.
# Source it; every process it starts is remembered by pid and stopped by desk_stop (only those).

DESK_PIDS=()
DESK_SIZE=${DESK_SIZE:-1280x800}

# Waits up to $1 tenths of a second for the command after it to succeed.
desk_wait() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

desk_free_display() {
    local n
    for ((n = ${1:-40}; n < 200; n++)); do
        if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

# Starts Xvfb, openbox and tint2; exports DISPLAY and a private XDG_RUNTIME_DIR. The waits are
# long: on a loaded machine openbox alone took more than 10 s to start.
desk_start() {
    local n=${DESK_FIRST_DISPLAY:-40} pid lock
    # Tests run side by side: the choice of a number and the server's start happen under a lock,
    # so no two of them take the same number. A number another program takes meanwhile makes
    # Xvfb exit, and the next one is tried.
    exec {lock}>"${TMPDIR:-/tmp}/mascot-desktop-tests.lock"
    flock "$lock"
    while n=$(desk_free_display "$n"); do
        Xvfb ":$n" -screen 0 "${DESK_SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
        pid=$!
        export DISPLAY=":$n"
        if desk_wait 300 sh -c "[ -e /tmp/.X11-unix/X$n ] && xwininfo -root" && kill -0 "$pid"; then
            DESK_PIDS+=($pid)
            break
        fi
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        n=$((n + 1))
    done
    flock -u "$lock"
    exec {lock}>&-
    [[ -n $n ]] || { echo "no free display" >&2; return 1; }
    DESK_HOME=$(mktemp -d)
    mkdir -m 0700 "$DESK_HOME/runtime"
    export XDG_RUNTIME_DIR="$DESK_HOME/runtime"
    openbox --sm-disable >/dev/null 2>&1 &
    DESK_PIDS+=($!)
    desk_wait 600 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "openbox did not start" >&2; return 1; }
    mkdir -p "$DESK_HOME/tint2"
    printf "panel_position = ${DESK_PANEL:-bottom} center horizontal\npanel_size = 100%% 32\npanel_items = T\n" >"$DESK_HOME/tint2/tint2rc"
    tint2 -c "$DESK_HOME/tint2/tint2rc" >/dev/null 2>&1 &
    DESK_PIDS+=($!)
    desk_wait 600 sh -c 'xprop -root _NET_CLIENT_LIST | grep -q "window id"' || { echo "tint2 did not start" >&2; return 1; }
    sleep 0.3
}

# Starts a process on the desktop and remembers it; its pid is in DESK_LAST_PID.
desk_spawn() {
    "$@" &
    DESK_LAST_PID=$!
    DESK_PIDS+=($DESK_LAST_PID)
}

# Stops everything desk_start and desk_spawn started, newest first, by pid.
desk_stop() {
    local i
    for ((i = ${#DESK_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${DESK_PIDS[i]}" 2>/dev/null || true
    done
    for ((i = ${#DESK_PIDS[@]} - 1; i >= 0; i--)); do
        for ((t = 0; t < 30; t++)); do kill -0 "${DESK_PIDS[i]}" 2>/dev/null || break; sleep 0.1; done
        kill -9 "${DESK_PIDS[i]}" 2>/dev/null || true
        wait "${DESK_PIDS[i]}" 2>/dev/null || true
    done
    DESK_PIDS=()
    [[ -n ${DESK_HOME:-} ]] && rm -rf "$DESK_HOME"
    DESK_HOME=
}

# The client window ids whose title is $1 (from _NET_CLIENT_LIST and, for withdrawn windows,
# the root's children).
desk_find_title() {
    xdotool search --name "^$1\$" 2>/dev/null || true
}

# The mascot's window id (mapped or not): its title and shared class.
desk_mascot_ids() {
    xdotool search --classname '^zupo-mascot$' 2>/dev/null || true
}

# "x y w h" of a window's own area in root coordinates.
desk_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}'
}

# "x y" on the screen inside window $1's shape, the middle of its widest rectangle, as read by
# the shape-rects program $2: a click there lands on the window, whatever its character's form.
desk_point_in_shape() {
    local x y w h rx ry rw rh
    read -r x y w h < <(desk_geometry "$1")
    read -r rx ry rw rh < <("$2" "$1" | sort -k3,3nr | head -n1)
    echo $((x + rx + rw / 2)) $((y + ry + rh / 2))
}

desk_is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

desk_active() {
    xprop -root _NET_ACTIVE_WINDOW | awk '{print $NF}'
}

desk_focus() {
    xdotool getwindowfocus 2>/dev/null
}

desk_screenshot() {
    import -window root "$1" 2>/dev/null
}
