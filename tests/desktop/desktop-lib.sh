# A private X desktop for the desktop tests and scripts/run.sh: Xvfb on a free display number,
# openbox, tint2 as the taskbar, and helpers that look at it from outside, as a user would.
# Source it; every process it starts is remembered by pid and stopped by desk_stop (only those).
#
# What runs on the desktop runs in a home of its own: desk_start points HOME, XDG_CONFIG_HOME,
# XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR into a private folder (DESK_HOME) and
# desk_stop gives the caller's values back, so that openbox's cache, a program's profile file or
# its settings never land in the user's real home. The output of Xvfb, openbox and tint2 goes
# to Xvfb.log, openbox.log and tint2.log in DESK_LOGS: the folder DESK_LOG_DIR names (kept), or
# one inside DESK_HOME (removed by desk_stop). A part that fails to start is reported at once
# with the end of its log.

source "$(dirname "${BASH_SOURCE[0]}")/../lib/processes.sh"

DESK_PIDS=()
DESK_SIZE=${DESK_SIZE:-1280x800}
# Logical monitors on the one screen, set before the window manager and the taskbar start, so
# that both see them from the beginning: "NAME WxH+X+Y" each, the first one taking the screen's
# output (which ends the automatic monitor of the whole screen). Empty: the screen is one monitor.
DESK_MONITORS=()
# How long each part of the desktop may take to come up, in tenths of a second. Generous: on a
# loaded machine openbox alone took more than 10 s to start. A part that exits meanwhile is
# reported at once, not after the wait.
DESK_START_TENTHS=${DESK_START_TENTHS:-1200}
# The pids of the parts, for tests that stop one of them (Xvfb is also DESK_PIDS[0]).
DESK_XVFB_PID=
DESK_WM_PID=
DESK_PANEL_PID=
# The caller's environment that desk_start replaced, "NAME=value" or "NAME" for unset.
DESK_SAVED_ENV=()

# Waits up to $1 tenths of a second for the command after it to succeed.
desk_wait() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Waits up to $2 tenths of a second for the command after them to succeed while process $1
# runs. Status 0 when it succeeded, 1 when the time ran out, 2 when the process ended first.
desk_wait_while_running() {
    local pid=$1 tenths=$2 i
    shift 2
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        kill -0 "$pid" 2>/dev/null || return 2
        sleep 0.1
    done
    "$@" >/dev/null 2>&1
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

# Says on stderr that part $1 of the desktop failed ($2, why), with the end of its log $3.
desk_start_failed() {
    {
        echo "desk_start: $1 $2; its output is in $3"
        [[ -s $3 ]] && tail -n 20 "$3" | sed 's/^/    /'
    } >&2
}

# Waits for the part of the desktop $1 with pid $2 and log $3 until the command after them
# succeeds; reports the part and returns 1 when it ends or the time runs out first.
desk_await_part() {
    local name=$1 pid=$2 log=$3 status=0 code
    shift 3
    desk_wait_while_running "$pid" "$DESK_START_TENTHS" "$@" || status=$?
    case $status in
        0) return 0 ;;
        2)
            code=0
            wait "$pid" 2>/dev/null || code=$?
            desk_forget_pid "$pid"
            desk_start_failed "$name" "exited with status $code before it was ready" "$log"
            ;;
        *) desk_start_failed "$name" "was not ready after $((DESK_START_TENTHS / 10)) s" "$log" ;;
    esac
    return 1
}

# Drops a pid that has been waited for from the list desk_stop stops: it may belong to another
# process by then.
desk_forget_pid() {
    local i
    for i in "${!DESK_PIDS[@]}"; do
        [[ ${DESK_PIDS[i]} == "$1" ]] && unset 'DESK_PIDS[i]'
    done
    DESK_PIDS=("${DESK_PIDS[@]}")
}

# The private folder and the environment that points into it.
desk_private_home() {
    local var
    DESK_HOME=$(mktemp -d "${TMPDIR:-/tmp}/mascot-desktop-XXXXXX") || return 1
    mkdir -p "$DESK_HOME/home" "$DESK_HOME/config" "$DESK_HOME/data" "$DESK_HOME/cache"
    mkdir -m 0700 "$DESK_HOME/runtime"
    DESK_LOGS=${DESK_LOG_DIR:-$DESK_HOME/logs}
    mkdir -p "$DESK_LOGS" || return 1
    DESK_SAVED_ENV=()
    for var in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS; do
        if [[ -v $var ]]; then DESK_SAVED_ENV+=("$var=${!var}"); else DESK_SAVED_ENV+=("$var"); fi
    done
    export HOME=$DESK_HOME/home
    export XDG_CONFIG_HOME=$DESK_HOME/config
    export XDG_DATA_HOME=$DESK_HOME/data
    export XDG_CACHE_HOME=$DESK_HOME/cache
    export XDG_RUNTIME_DIR=$DESK_HOME/runtime
    # The user's session bus, when the caller has one, is no business of this desktop's programs.
    unset DBUS_SESSION_BUS_ADDRESS
}

desk_restore_env() {
    local entry
    for entry in "${DESK_SAVED_ENV[@]}"; do
        if [[ $entry == *=* ]]; then export "${entry%%=*}=${entry#*=}"; else unset "$entry"; fi
    done
    DESK_SAVED_ENV=()
}

# openbox has taken the screen.
desk_has_wm() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

# The panel is managed (an empty client list reads "window id # " too) and the window manager
# has taken its strut off the work area.
desk_has_panel() {
    local height=${DESK_SIZE#*x} area
    xprop -root _NET_CLIENT_LIST | grep -q "window id # 0x" || return 1
    area=$(xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | awk -F', *' '{print $4}')
    [[ -n $area ]] && ((area < height))
}

# Starts Xvfb, openbox and tint2; exports DISPLAY and the private home (see above).
desk_start() {
    local n=${DESK_FIRST_DISPLAY:-40} pid lock lockfile status tries=0 failed=0
    desk_private_home || { echo "desk_start: cannot make a private folder" >&2; return 1; }
    # Tests run side by side: the choice of a number and the server's start happen under a lock,
    # so no two of them take the same number. The lock file is opened for reading, which works
    # whoever made it.
    lockfile=${TMPDIR:-/tmp}/mascot-desktop-tests.lock
    [[ -e $lockfile ]] || : >>"$lockfile"
    exec {lock}<"$lockfile" || { echo "desk_start: cannot open $lockfile" >&2; return 1; }
    flock "$lock"
    while n=$(desk_free_display "$n"); do
        # -displayfd: the server writes its number there once it listens on it, so the server
        # that answers is this one, ready; a number another server holds makes it exit, and the
        # next one is tried. -noreset: by default the server resets when its last client leaves,
        # and a client connecting meanwhile (openbox, right after the readiness check) is
        # dropped: openbox then exits at once with "Failed to open the display".
        : >"$DESK_HOME/display"
        echo "--- Xvfb :$n" >>"$DESK_LOGS/Xvfb.log"
        Xvfb ":$n" -screen 0 "${DESK_SIZE}x24" -nolisten tcp -noreset -displayfd 3 \
            3>"$DESK_HOME/display" >>"$DESK_LOGS/Xvfb.log" 2>&1 {lock}<&- &
        pid=$!
        status=0
        desk_wait_while_running "$pid" "$DESK_START_TENTHS" grep -qx "$n" "$DESK_HOME/display" || status=$?
        ((status == 0)) && break
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        if ((status == 1)); then
            desk_start_failed Xvfb "was not ready on :$n after $((DESK_START_TENTHS / 10)) s" "$DESK_LOGS/Xvfb.log"
            failed=1
            break
        fi
        # Ten numbers taken in a row is no longer a race: Xvfb cannot start at all.
        if ((++tries == 10)); then
            desk_start_failed Xvfb "exited on ten display numbers in a row, the last :$n" "$DESK_LOGS/Xvfb.log"
            failed=1
            break
        fi
        n=$((n + 1))
    done
    flock -u "$lock"
    exec {lock}<&-
    ((failed == 0)) || return 1
    [[ -n $n ]] || { echo "desk_start: no display number left for Xvfb" >&2; return 1; }
    DESK_PIDS+=($pid)
    DESK_XVFB_PID=$pid
    export DISPLAY=":$n"
    desk_set_monitors || return 1

    openbox --sm-disable >"$DESK_LOGS/openbox.log" 2>&1 &
    DESK_WM_PID=$!
    DESK_PIDS+=($DESK_WM_PID)
    desk_await_part openbox "$DESK_WM_PID" "$DESK_LOGS/openbox.log" desk_has_wm || return 1

    mkdir -p "$DESK_HOME/tint2"
    printf "panel_position = ${DESK_PANEL:-bottom} center horizontal\npanel_size = 100%% 32\npanel_items = T\n" >"$DESK_HOME/tint2/tint2rc"
    tint2 -c "$DESK_HOME/tint2/tint2rc" >"$DESK_LOGS/tint2.log" 2>&1 &
    DESK_PANEL_PID=$!
    DESK_PIDS+=($DESK_PANEL_PID)
    desk_await_part tint2 "$DESK_PANEL_PID" "$DESK_LOGS/tint2.log" desk_has_panel || return 1
}

# Defines the monitors of DESK_MONITORS (xrandr takes sizes as pixels/millimetres: 96 dpi here).
desk_set_monitors() {
    local spec name geometry w h rest output=screen
    for spec in "${DESK_MONITORS[@]}"; do
        read -r name geometry <<<"$spec"
        w=${geometry%%x*}
        rest=${geometry#*x}
        h=${rest%%+*}
        xrandr --setmonitor "$name" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+${rest#*+}" "$output" >/dev/null ||
            { echo "desk_start: xrandr could not define the monitor $spec" >&2; return 1; }
        output=none
    done
}

# Starts a process on the desktop and remembers it; its pid is in DESK_LAST_PID.
desk_spawn() {
    "$@" &
    DESK_LAST_PID=$!
    DESK_PIDS+=($DESK_LAST_PID)
}

# Stops everything desk_start and desk_spawn started, newest first, by pid, and gives the
# caller's environment back.
desk_stop() {
    STOP_TENTHS=30 stop_processes "${DESK_PIDS[@]}"
    DESK_PIDS=()
    DESK_XVFB_PID= DESK_WM_PID= DESK_PANEL_PID=
    desk_restore_env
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
