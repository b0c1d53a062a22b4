# A private headless KWin for the KWin tests: its own session bus, runtime folder, settings and
# Wayland socket, and helpers that ask KWin from outside, through scripts of the tests' own (KWin
# shows no other client where windows are). Source it; every process it starts is remembered by
# pid and stopped by kwin_stop (only those).

source "$(dirname "${BASH_SOURCE[0]}")/../lib/processes.sh"

KWIN_PIDS=()
KWIN_WIDTH=${KWIN_WIDTH:-1280}
KWIN_HEIGHT=${KWIN_HEIGHT:-800}
KWIN_SOCKET=mascot-kwin
# Debian's python3 with GTK's bindings, not whichever python3 comes first on the PATH.
KWIN_PYTHON=${KWIN_PYTHON:-/usr/bin/python3}
KWIN_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Waits up to $1 tenths of a second for the command after it to succeed.
kwin_wait() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Why the KWin tests cannot run here; nothing when they can.
kwin_missing() {
    local tool
    for tool in kwin_wayland dbus-daemon dbus-monitor gdbus convert compare identify; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; return; }
    done
    "$KWIN_PYTHON" -c 'import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gtk' 2>/dev/null ||
        echo "python3-gi with GTK 3 (gir1.2-gtk-3.0) is not installed (scripts/setup.sh installs it)"
}

# Starts a session bus and KWin on it, headless; exports WAYLAND_DISPLAY, XDG_RUNTIME_DIR and
# DBUS_SESSION_BUS_ADDRESS for the clients the test starts. Returns 77 with the reason in
# KWIN_SKIP_REASON when KWin does not come up on this machine (it is then not our program that
# failed).
kwin_start() {
    KWIN_HOME=$(mktemp -d)
    mkdir -m 0700 "$KWIN_HOME/runtime"
    mkdir -p "$KWIN_HOME/bin" "$KWIN_HOME/config" "$KWIN_HOME/queries"
    # Debian's kwin_wayland carries a file capability, which these containers refuse to run; a
    # copy has none. The copy keeps the name: KWin's own Qt platform plugin loads in no other.
    cp "$(command -v kwin_wayland)" "$KWIN_HOME/bin/kwin_wayland"
    # No window decoration plug-in is installed (Breeze is not), and the fallback fails: clients
    # draw their own title bars.
    printf '[org.kde.kdecoration2]\nNoPlugin=true\n' >"$KWIN_HOME/config/kwinrc"
    # The bus and KWin are started apart, each remembered by pid.
    dbus-daemon --session --nofork --print-address=3 3>"$KWIN_HOME/bus" 2>"$KWIN_HOME/dbus.log" &
    KWIN_PIDS+=($!)
    kwin_wait 100 test -s "$KWIN_HOME/bus" || { echo "the session bus did not start" >&2; return 1; }
    export DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR WAYLAND_DISPLAY
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$KWIN_HOME/bus")
    XDG_RUNTIME_DIR=$KWIN_HOME/runtime
    WAYLAND_DISPLAY=$KWIN_SOCKET
    # js=true: the tests' scripts answer through print(), which KWin writes to its log. The
    # screenshot interface and the fake input device are for privileged programs only; in this
    # session of the tests' own, the tests are that.
    env -i PATH="$PATH" HOME="$KWIN_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_CONFIG_HOME="$KWIN_HOME/config" \
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LOGGING_RULES='js=true' \
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        "$KWIN_HOME/bin/kwin_wayland" --virtual --width "$KWIN_WIDTH" --height "$KWIN_HEIGHT" --socket "$KWIN_SOCKET" \
        >"$KWIN_HOME/kwin.log" 2>&1 &
    KWIN_PIDS+=($!)
    KWIN_PID=$!
    if ! kwin_wait 300 sh -c "[ -S '$XDG_RUNTIME_DIR/$KWIN_SOCKET' ] && gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner org.kde.KWin | grep -q true"; then
        KWIN_SKIP_REASON="KWin does not start on this machine: $(grep -v '^$' "$KWIN_HOME/kwin.log" | tail -n 3 | tr '\n' ' ')"
        return 77
    fi
    unset DISPLAY SWAYSOCK
    # A headless KWin has no input devices: the tests' pointer drives KWin's fake input device.
    if [[ -x ${BIN:-}/virtual-pointer ]]; then
        mkfifo "$KWIN_HOME/pointer"
        kwin_spawn sh -c "exec '$BIN/virtual-pointer' <'$KWIN_HOME/pointer' >'$KWIN_HOME/pointer.log' 2>&1"
        exec {KWIN_POINTER}>"$KWIN_HOME/pointer"
        kwin_wait 100 grep -q ready "$KWIN_HOME/pointer.log" || { echo "no fake input device" >&2; return 1; }
    fi
}

# Pointer input through KWin's fake input device, in layout pixels; buttons by their codes (the
# left one unless given: 272 left, 273 right). A move waits until KWin has the cursor there.
pointer_to() {
    echo "move $1 $2" >&"$KWIN_POINTER"
    local i
    for ((i = 0; i < 50; i++)); do
        [[ $(kwin_js 'out(workspace.cursorPos.x + " " + workspace.cursorPos.y);') == "$1 $2" ]] && return 0
        sleep 0.1
    done
    echo "the pointer did not reach $1,$2" >&2
    return 1
}
pointer_press() { echo "press ${1:-272}" >&"$KWIN_POINTER"; }
pointer_release() { echo "release ${1:-272}" >&"$KWIN_POINTER"; }

# Starts a process and remembers it; its pid is in KWIN_LAST_PID.
kwin_spawn() {
    "$@" &
    KWIN_LAST_PID=$!
    KWIN_PIDS+=($KWIN_LAST_PID)
}

# Stops everything kwin_start and kwin_spawn started, newest first, by pid.
kwin_stop() {
    stop_processes "${KWIN_PIDS[@]}"
    KWIN_PIDS=()
    [[ -n ${KWIN_POINTER:-} ]] && exec {KWIN_POINTER}>&-
    KWIN_POINTER=
    [[ -n ${KWIN_HOME:-} ]] && rm -rf "$KWIN_HOME"
    KWIN_HOME=
}

# Runs the JavaScript $1 as a KWin script of the test's own and prints what it printed with
# out(...), one line each. The script is loaded under a fresh name and unloaded afterwards.
kwin_js() {
    local tag file id
    tag=q$(date +%s%N)$RANDOM
    file=$KWIN_HOME/queries/$tag.js
    {
        cat "$KWIN_LIB_DIR/query-prelude.js"
        echo "function out(text) { print('$tag ' + text); }"
        echo "try { $1 } catch (e) { out('error ' + e); }"
        echo "print('$tag end');"
    } >"$file"
    id=$(gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript "$file" "$tag" |
        tr -dc '0-9-')
    [[ $id =~ ^[0-9]+$ ]] || { echo "KWin did not load a query script" >&2; return 1; }
    # Started through Scripting.start, not through the script's own path: KWin 5.27 numbers
    # scripts by how many are loaded, and a new one may get the path of one still loaded.
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.start >/dev/null
    kwin_wait 300 grep -q "^js: $tag end" "$KWIN_HOME/kwin.log" || echo "a query script did not finish" >&2
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript "$tag" >/dev/null
    rm -f "$file"
    sed -n "s/^js: $tag //p" "$KWIN_HOME/kwin.log" | grep -v '^end$'
}

# "left top right bottom" of the frame of the window titled $1 (empty when there is none).
kwin_frame() { kwin_js "var w = byCaption('$1'); if (w) out(edges(w.frameGeometry));"; }

# "x y width height" of the layer surface of the process $1 (a mascot), as KWin places it.
kwin_surface() { kwin_js "var w = surfaceOf($1); if (w) out(xywh(w.frameGeometry));"; }

# The title of the window in focus ("-" for none).
kwin_active() { kwin_js "var w = active(); out(w ? w.caption : '-');"; }

kwin_activate() { kwin_js "activate(byCaption('$1'));" >/dev/null; }

# Moves the window titled $1 to $2,$3 (its frame's top left), $4 x $5 when given.
kwin_place() {
    kwin_js "var w = byCaption('$1'); if (w) { var g = w.frameGeometry;
        w.frameGeometry = {x: $2, y: $3, width: ${4:-g.width}, height: ${5:-g.height}}; }" >/dev/null
}

# Maximises the window titled $1 ($2 = true) or restores it ($2 = false).
kwin_maximize() { kwin_js "var w = byCaption('$1'); if (w) w.setMaximize($2, $2);" >/dev/null; }

# Whether KWin has loaded scripts named after the mascot of process $1.
kwin_scripts_of() {
    local name
    for name in "$XDG_RUNTIME_DIR"/mascot-kwin-"$1"-*.js; do
        [[ -e $name ]] && basename "$name" .js
    done
}

# Starts a window titled $1 (a GTK window of the tests' own, native Wayland), puts its frame at
# $2,$3 with $4 x $5 pixels, gives it the focus and waits until it is there.
kwin_target() {
    local title=$1 x=$2 y=$3 w=$4 h=$5
    kwin_spawn env GDK_BACKEND=wayland NO_AT_BRIDGE=1 "$KWIN_PYTHON" "$KWIN_LIB_DIR/target-window.py" "$title" \
        >>"$KWIN_HOME/targets.log" 2>&1
    local seen=""
    for ((i = 0; i < 300; i++)); do
        seen=$(kwin_frame "$title")
        [[ -n $seen ]] && break
        sleep 0.1
    done
    [[ -n $seen ]] || { echo "the target $title did not appear" >&2; return 1; }
    kwin_place "$title" "$x" "$y" "$w" "$h"
    kwin_activate "$title"
    for ((i = 0; i < 100; i++)); do
        [[ $(kwin_frame "$title") == "$x $y $((x + w)) $((y + h))" && $(kwin_active) == "$title" ]] && return 0
        sleep 0.1
    done
    echo "the target $title is not at $x,$y ${w}x$h in focus: $(kwin_frame "$title"), focus on $(kwin_active)" >&2
    return 1
}

# A screenshot of the area "X Y W H" (the whole output without it) as the PNG $1, through KWin's
# screenshot interface.
kwin_shot() {
    local area=${2:-0 0 $KWIN_WIDTH $KWIN_HEIGHT}
    # shellcheck disable=SC2086
    "$KWIN_PYTHON" "$KWIN_LIB_DIR/screenshot.py" $area "$1.pam" 2>>"$KWIN_HOME/shots.log" &&
        convert "$1.pam" -alpha off "$1" && rm -f "$1.pam"
}
