# A private headless GNOME Shell for the GNOME tests: its own session bus (dbus-run-session), its
# own system bus (a dbus-daemon of the test's: without one the shell's start stops at the login
# manager), its own home and runtime folder, the mascots' extension and the tests' helper
# extension enabled with gsettings before the shell starts, Xwayland on the display the shell
# picks. Source it; gnome_stop stops exactly what gnome_start and gnome_spawn started, by pid
# (with what those started in turn: the session bus's services, Xwayland).
#
# Set before sourcing: EXTENSION (the folder of the mascots' extension), HELPER (the tests'
# helper extension's folder), TESTS (tests/gnome, for the target and the screenshot tool).
# GNOME_LOGIN_WITHOUT=1 starts the shell as at a log-in before the mascots' extension was
# installed: neither installed nor enabled (gnome_install_extension installs it afterwards).

source "$(dirname "${BASH_SOURCE[0]}")/../lib/processes.sh"

GNOME_PIDS=()
GNOME_SIZE=${GNOME_SIZE:-1280x800}
# GTK and GLib's own Python bindings are Debian's: a python3 of another installation earlier on
# PATH has none.
GNOME_PYTHON=/usr/bin/python3

# Waits up to $1 tenths of a second for the command after it to succeed.
gnome_wait() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# The same while the session (and the shell in it) runs: status 2 at once when it ended.
gnome_wait_while_up() {
    local tenths=$1 i
    shift
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        kill -0 "$GNOME_SESSION_PID" 2>/dev/null || return 2
        sleep 0.1
    done
    return 1
}

# Why the GNOME tests cannot run here; nothing when they can.
gnome_missing() {
    local tool
    for tool in gnome-shell Xwayland dbus-daemon dbus-run-session gsettings gdbus xwininfo xprop xdotool convert; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; return; }
    done
    "$GNOME_PYTHON" -c "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk" 2>/dev/null ||
        echo "Python's GTK 3 bindings are not installed (python3-gi, gir1.2-gtk-3.0)"
}

# A method of the tests' helper extension (helper-extension/zupo-mascot-test/extension.js):
# prints what it returns (one text), nothing for none; fails when the call fails.
gnome_call() {
    local method=$1 out
    shift
    out=$(timeout 20 gdbus call --session -d org.gnome.Shell -o /zupo/MascotTest -m "zupo.MascotTest.$method" -- "$@") ||
        return 1
    # "('text',)" or "()"
    out=${out#\(}
    out=${out%\)}
    out=${out%,}
    out=${out#\'}
    out=${out%\'}
    printf '%b\n' "$out"
}

# The mascots' extension's report now.
gnome_report() {
    timeout 20 gdbus call --session -d org.gnome.Shell -o /zupo/Mascot/Windows -m zupo.Mascot.Windows.Current
}

# Starts the shell; exports DBUS_SESSION_BUS_ADDRESS, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, HOME,
# DISPLAY (Xwayland's) and XAUTHORITY for what the test starts. Status 2 when the shell itself
# does not come up here (the caller skips with GNOME_WHY), 1 when something of ours fails.
gnome_start() {
    GNOME_HOME=$(mktemp -d "${TMPDIR:-/tmp}/mascot-gnome-XXXXXX") || return 1
    mkdir -p "$GNOME_HOME/home/.local/share/gnome-shell/extensions"
    mkdir -m 0700 "$GNOME_HOME/runtime"
    local enabled="'zupo-mascot', 'zupo-mascot-test'"
    if [[ ${GNOME_LOGIN_WITHOUT:-} == 1 ]]; then
        enabled="'zupo-mascot-test'"
    else
        gnome_install_extension
    fi
    ln -s "$HELPER" "$GNOME_HOME/home/.local/share/gnome-shell/extensions/zupo-mascot-test"
    GNOME_DISPLAY_NAME=mascot-gnome-$$
    cat >"$GNOME_HOME/start.sh" <<'START'
# Runs inside dbus-run-session: the system bus, the settings, then the shell (which takes this
# process's pid).
home=$1 size=$2 name=$3 enabled=$4
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$home/system-bus" >"$home/system-bus.log" 2>&1 &
echo $! >"$home/system-bus.pid"
for i in $(seq 100); do [ -s "$home/system-bus" ] && break; sleep 0.1; done
export DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$home/system-bus")
echo "$DBUS_SESSION_BUS_ADDRESS" >"$home/session-bus.tmp" && mv "$home/session-bus.tmp" "$home/session-bus"
gsettings set org.gnome.shell enabled-extensions "[$enabled]"
gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"
# Banners (the shell warns a root session with one) would cover the windows in screenshots.
gsettings set org.gnome.desktop.notifications show-banners false
exec gnome-shell --headless --wayland --virtual-monitor "$size" --wayland-display "$name"
START
    env -i PATH="$PATH" HOME="$GNOME_HOME/home" XDG_RUNTIME_DIR="$GNOME_HOME/runtime" LANG=C.UTF-8 \
        dbus-run-session -- bash "$GNOME_HOME/start.sh" "$GNOME_HOME" "$GNOME_SIZE" "$GNOME_DISPLAY_NAME" "$enabled" \
        >"$GNOME_HOME/shell.log" 2>&1 &
    GNOME_SESSION_PID=$!
    GNOME_PIDS+=("$GNOME_SESSION_PID")
    if ! gnome_wait_while_up 300 test -s "$GNOME_HOME/session-bus"; then
        GNOME_WHY="dbus-run-session did not start a session bus: $(tail -n 3 "$GNOME_HOME/shell.log" | tr '\n' ' ')"
        return 2
    fi
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(cat "$GNOME_HOME/session-bus")
    export HOME=$GNOME_HOME/home XDG_RUNTIME_DIR=$GNOME_HOME/runtime WAYLAND_DISPLAY=$GNOME_DISPLAY_NAME
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME SWAYSOCK
    # Up when the shell answers on the bus and Xwayland has its display.
    if ! gnome_wait_while_up 600 sh -c "gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Get org.gnome.Shell ShellVersion && grep -q 'Using public X11 display' '$GNOME_HOME/shell.log'"; then
        GNOME_WHY="GNOME Shell did not come up headless here: $(grep -v '^dbus-daemon' "$GNOME_HOME/shell.log" | tail -n 5 | tr '\n' ' ')"
        return 2
    fi
    export DISPLAY XAUTHORITY
    DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$GNOME_HOME/shell.log" | head -n1)
    local xwayland
    xwayland=$(pgrep -P "$(gnome_shell_pid)" -x Xwayland | head -n1)
    XAUTHORITY=$(tr '\0' '\n' <"/proc/$xwayland/cmdline" 2>/dev/null | sed -n '/^-auth$/{n;p}')
    [[ -n $XAUTHORITY ]] || { echo "no Xwayland auth file" >&2; return 1; }
    gnome_wait 300 xprop -root _NET_SUPPORTING_WM_CHECK || { echo "Xwayland does not answer on $DISPLAY" >&2; return 1; }
    [[ ${GNOME_LOGIN_WITHOUT:-} == 1 ]] || gnome_wait 300 gnome_report || { echo "the mascots' extension does not answer:" >&2; grep -i 'zupo\|JS ERROR' "$GNOME_HOME/shell.log" >&2; return 1; }
    gnome_wait 300 gnome_call Focused || { echo "the tests' helper extension does not answer" >&2; return 1; }
    # The shell starts in its overview, where no window has the focus.
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Set \
        org.gnome.Shell OverviewActive '<false>' >/dev/null
    gnome_wait 300 sh -c "gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive | grep -q false" ||
        { echo "the overview does not close" >&2; return 1; }
}

# Installs the mascots' extension for the user of the test's home.
gnome_install_extension() {
    ln -s "$EXTENSION" "$GNOME_HOME/home/.local/share/gnome-shell/extensions/zupo-mascot"
}

# The shell's pid: the process dbus-run-session runs the start script as.
gnome_shell_pid() {
    pgrep -P "$GNOME_SESSION_PID" -x gnome-shell | head -n1
}

# Starts a process and remembers it; its pid is in GNOME_LAST_PID.
gnome_spawn() {
    "$@" &
    GNOME_LAST_PID=$!
    GNOME_PIDS+=("$GNOME_LAST_PID")
}

# Every process below $1, children before their parents' later siblings (depth first).
gnome_descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        echo "$child"
        gnome_descendants "$child"
    done
}

# Stops what gnome_start and gnome_spawn started and what those started in turn, newest first.
gnome_stop() {
    local pids=() pid
    for pid in "${GNOME_PIDS[@]}"; do
        pids+=("$pid" $(gnome_descendants "$pid"))
    done
    [[ -s ${GNOME_HOME:-}/system-bus.pid ]] && pids+=("$(cat "$GNOME_HOME/system-bus.pid")")
    # The shell first (it ends Xwayland and its helpers itself), then the rest.
    local shell
    shell=$(gnome_shell_pid 2>/dev/null)
    [[ -n $shell ]] && stop_processes "$shell"
    stop_processes "${pids[@]}"
    GNOME_PIDS=()
    [[ -n ${GNOME_HOME:-} && ${GNOME_KEEP:-} != 1 ]] && rm -rf "$GNOME_HOME"
}

# Starts a native Wayland window (GTK) with application id $1 and title $2, puts its frame at
# $3,$4 with the size $5 x $6 and gives it the focus; waits until the shell shows it so.
gnome_target() {
    local app=$1 title=$2 x=$3 y=$4 w=$5 h=$6
    gnome_spawn env GDK_BACKEND=wayland NO_AT_BRIDGE=1 "$GNOME_PYTHON" "$TESTS/target.py" "$app" "$title" "$w" "$h" \
        >"$GNOME_HOME/target-$app.log" 2>&1
    gnome_wait 300 sh -c "[ -n \"\$(gdbus call --session -d org.gnome.Shell -o /zupo/MascotTest -m zupo.MascotTest.Frame '$title' | tr -d \"(),'\")\" ]" ||
        { echo "the target $title did not appear" >&2; return 1; }
    gnome_place "$title" "$x" "$y" "$w" "$h" || return 1
    gnome_focus "$title"
}

# Moves and resizes the frame of the window titled $1 to $2,$3 $4 x $5 and waits until it is there.
# The request is repeated every second: one made while a new window is still being placed can be
# overruled by the shell's own placement.
gnome_place() {
    local title=$1 try
    shift
    for ((try = 0; try < 30; try++)); do
        gnome_call Place "$title" "$@" >/dev/null
        gnome_wait 10 sh -c "[ \"\$(gdbus call --session -d org.gnome.Shell -o /zupo/MascotTest -m zupo.MascotTest.Frame '$title' | tr -d \"(),'\")\" = '$*' ]" &&
            return 0
    done
    echo "the window $title did not move to $*; it is at $(gnome_call Frame "$title")" >&2
    return 1
}

# Gives the window titled $1 the focus and waits until it has it.
gnome_focus() {
    gnome_call Activate "$1" >/dev/null
    gnome_wait 300 sh -c "gdbus call --session -d org.gnome.Shell -o /zupo/MascotTest -m zupo.MascotTest.Focused | grep -qF \"'$1'\"" ||
        { echo "the window $1 did not take the focus" >&2; return 1; }
}

# "left top right bottom" of the frame of the window titled $1, as the shell has it.
gnome_frame() {
    gnome_call Frame "$1" | awk '{print $1, $2, $1 + $3, $2 + $4}'
}

# A screenshot of the whole shell through its screenshot interface.
gnome_shot() {
    "$GNOME_PYTHON" "$TESTS/screenshot.py" "$1"
}
