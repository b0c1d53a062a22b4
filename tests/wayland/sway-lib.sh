# A private headless sway for the Wayland tests and scripts: its own user (sway refuses to run as
# root), its own runtime folder and sockets, and helpers that look at it from outside as a user
# would (swaymsg, grim). Source it; every process it starts is remembered by pid and stopped by
# sway_stop (only those).

source "$(dirname "${BASH_SOURCE[0]}")/../lib/processes.sh"

SWAY_PIDS=()
SWAY_SIZE=${SWAY_SIZE:-1280x800}
# The unprivileged user sway runs as when the tests run as root; made once, kept afterwards.
SWAY_USER=${SWAY_USER:-mascot-sway}

# Waits up to $1 tenths of a second for the command after it to succeed.
sway_wait() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Why the Wayland tests cannot run here; nothing when they can.
sway_missing() {
    local tool
    for tool in sway swaymsg grim foot jq; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; return; }
    done
}

# Starts sway headless; exports WAYLAND_DISPLAY (the socket's full path), SWAYSOCK and a private
# XDG_RUNTIME_DIR for the clients the test starts (root's own, so that Qt finds it its owner's).
sway_start() {
    local runas=() owner
    SWAY_HOME=$(mktemp -d)
    chmod 0755 "$SWAY_HOME"
    mkdir -m 0700 "$SWAY_HOME/sway-runtime" "$SWAY_HOME/runtime"
    if [[ $(id -u) -eq 0 ]]; then
        if ! id "$SWAY_USER" >/dev/null 2>&1; then
            useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
                "$SWAY_USER" 2>/dev/null || id "$SWAY_USER" >/dev/null 2>&1 || { echo "cannot make the user $SWAY_USER" >&2; return 1; }
        fi
        chown "$SWAY_USER:" "$SWAY_HOME/sway-runtime"
        runas=(setpriv --reuid="$SWAY_USER" --regid="$SWAY_USER" --init-groups)
    fi
    cat >"$SWAY_HOME/config" <<CONFIG
output HEADLESS-1 resolution $SWAY_SIZE
default_border normal 2
# Only clicks move the focus, so that the pointer the tests move focuses nothing by itself.
focus_follows_mouse no
for_window [app_id="^target-"] floating enable
bar {
    position ${SWAY_BAR:-bottom}
    status_command while :; do echo bar; sleep 3600; done
}
CONFIG
    chmod 0644 "$SWAY_HOME/config"
    "${runas[@]}" env -i PATH="$PATH" HOME="$SWAY_HOME" XDG_RUNTIME_DIR="$SWAY_HOME/sway-runtime" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$SWAY_HOME/config" >"$SWAY_HOME/sway.log" 2>&1 &
    SWAY_PIDS+=($!)
    SWAY_PID=$!
    sway_wait 300 sh -c "ls '$SWAY_HOME'/sway-runtime/sway-ipc.*.sock && ls '$SWAY_HOME'/sway-runtime/wayland-*" ||
        { echo "sway did not start:" >&2; cat "$SWAY_HOME/sway.log" >&2; return 1; }
    export SWAYSOCK WAYLAND_DISPLAY XDG_RUNTIME_DIR
    SWAYSOCK=$(ls "$SWAY_HOME"/sway-runtime/sway-ipc.*.sock | head -n1)
    WAYLAND_DISPLAY=$(ls -d "$SWAY_HOME"/sway-runtime/wayland-* | grep -v '\.lock$' | head -n1)
    XDG_RUNTIME_DIR=$SWAY_HOME/runtime
    sway_wait 300 swaymsg -t get_outputs || { echo "sway does not answer" >&2; return 1; }
    # The bar has reserved its room once the workspace is smaller than the output.
    sway_wait 300 sh -c '[ "$(swaymsg -t get_workspaces -r | jq ".[0].rect.height")" -lt "$(swaymsg -t get_outputs -r | jq ".[0].rect.height")" ]' ||
        { echo "swaybar did not start" >&2; return 1; }
    unset DISPLAY
    # A headless sway has no input devices, so its seat offers clients no pointer: a virtual one
    # gives it one, which the seat's cursor commands then drive.
    if [[ -x ${BIN:-}/virtual-pointer ]]; then
        mkfifo "$SWAY_HOME/pointer"
        local size
        size=$(swaymsg -t get_outputs -r | jq -r '.[0].rect | "\(.x + .width) \(.y + .height)"')
        sway_spawn sh -c "exec '$BIN/virtual-pointer' $size <'$SWAY_HOME/pointer' >'$SWAY_HOME/pointer.log' 2>&1"
        exec {SWAY_POINTER}>"$SWAY_HOME/pointer"
        sway_wait 100 grep -q ready "$SWAY_HOME/pointer.log" || { echo "no virtual pointer" >&2; return 1; }
    fi
    # Nor a keyboard: a client learns of one only when the seat gains it, and Qt closes an open
    # menu when its keyboard comes and goes, as it would with every short-lived typing tool. A
    # virtual keyboard that stays gives the seat one for the whole session; the typing tool's
    # own keyboards then come and go beside it.
    if command -v wtype >/dev/null; then
        sway_spawn wtype -s 86400000
        sway_wait 100 sh -c 'swaymsg -t get_inputs -r | jq -e ".[] | select(.type == \"keyboard\")"' ||
            { echo "no virtual keyboard" >&2; return 1; }
    fi
}

# The virtual pointer's own moves and presses (a drag, which the seat's commands cannot do).
device_move() { echo "move $1 $2" >&"$SWAY_POINTER"; }
device_press() { echo press >&"$SWAY_POINTER"; }
device_release() { echo release >&"$SWAY_POINTER"; }

# Starts a process and remembers it; its pid is in SWAY_LAST_PID.
sway_spawn() {
    "$@" &
    SWAY_LAST_PID=$!
    SWAY_PIDS+=($SWAY_LAST_PID)
}

# Stops everything sway_start and sway_spawn started, newest first, by pid.
sway_stop() {
    stop_processes "${SWAY_PIDS[@]}"
    SWAY_PIDS=()
    [[ -n ${SWAY_POINTER:-} ]] && exec {SWAY_POINTER}>&-
    SWAY_POINTER=
    [[ -n ${SWAY_HOME:-} ]] && rm -rf "$SWAY_HOME"
    SWAY_HOME=
}

# The JSON of the window with app id $1 (empty when there is none).
sway_node() {
    swaymsg -t get_tree -r | jq -c --arg app "$1" '.. | objects | select(.app_id? == $app)' | head -n1
}

# "left top right bottom" of the outer frame (title bar and borders) of the window with app id $1.
sway_frame() {
    sway_node "$1" | jq -r '"\(.rect.x) \(.rect.y - .deco_rect.height) \(.rect.x + .rect.width) \(.rect.y + .rect.height)"'
}

sway_focused_app() {
    swaymsg -t get_tree -r | jq -r '.. | objects | select(.focused? == true) | .app_id // .type' | head -n1
}

# Starts a floating foot window with app id $1 (which starts with "target-") and title $2 at
# $3,$4 (its outer frame's top left), $5 x $6 pixels, and waits until it is there and in focus.
sway_target() {
    local app=$1 title=$2 x=$3 y=$4 w=$5 h=$6
    sway_spawn foot --app-id "$app" --title "$title" sh -c 'sleep 100000' >/dev/null 2>&1
    sway_wait 300 sh -c "[ -n \"\$(swaymsg -t get_tree -r | jq -c --arg app '$app' '.. | objects | select(.app_id? == \$app)')\" ]" ||
        { echo "the target $app did not appear" >&2; return 1; }
    swaymsg "[app_id=\"^$app\$\"] resize set $w $h, move position $x $y, focus" >/dev/null
    sway_wait 100 sh -c "[ \"\$(swaymsg -t get_tree -r | jq -r --arg app '$app' '.. | objects | select(.app_id? == \$app) | \"\\(.rect.x) \\(.rect.y - .deco_rect.height)\"')\" = '$x $y' ]" ||
        { echo "the target $app did not move to $x,$y" >&2; return 1; }
}

# A screenshot of the whole layout, or of the region "X,Y WxH" given as $2.
sway_shot() {
    if [[ -n ${2:-} ]]; then grim -g "$2" "$1"; else grim "$1"; fi
}
