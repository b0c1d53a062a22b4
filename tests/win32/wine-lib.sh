# What the win32 tests under Wine share, sourced by them: a private X display with Wine's
# desktop and its taskbar, a fresh private Wine prefix, the probe, waiting for a condition, and
# stopping exactly what was started. The sourcing script sets `probe_dir` (where
# mascot_probe.exe lies) before calling wine_desktop_start.
#   work          the test's private folder, removed at the end
#   pass / fail   report a check; `failures` counts the failed ones
#   wine_log      where the started programs' output goes (shown at the end of a failed run)

work=$(mktemp -d /tmp/mascot-win32-XXXXXX)
wine_log=$work/mascot.log
pids=()
failures=0

wine_cleanup() {
    local status=$?
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if ((status != 0 || failures != 0)) && [[ -f $wine_log ]]; then
        echo "--- the programs' Wine log (last lines)"; tail -n 20 "$wine_log"
    fi
    rm -rf "$work"
}
trap wine_cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Waits until `check` succeeds, up to about `seconds`.
wait_for() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}

# A display of our own (the first free number from 60 up) and a fresh prefix on it, in which
# every program runs on one virtual desktop whose shell shows a taskbar (class Shell_TrayWnd).
# Wine's menu builder is off: a Start-menu entry must not become a menu entry of this machine.
wine_desktop_start() {
    local display=60
    while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    export DISPLAY=:$display WINEPREFIX=$work/prefix WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    for _ in $(seq 300); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1280x800 /f >/dev/null 2>&1
}

probe() { wine "$probe_dir/mascot_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
# The handle and rectangle of windows of a class: "handle visible left top right bottom" lines.
windows_of() { probe windows | awk -F'\t' -v c="$1" '$4 == c { print $1, $2, $3 }'; }
# A window's rectangle as "left,top,right,bottom", the first of its class.
rect_of() { windows_of "$1" | awk '{ print $3 "," $4 "," $5 "," $6; exit }'; }
has_window() { [[ -n $(windows_of "$1") ]]; }
visible_mascots() { [[ $(windows_of ZupoMascot | awk '$2 == 1' | wc -l) -eq $1 ]]; }
no_mascots() { [[ -z $(windows_of ZupoMascot) ]]; }
# Starts a Windows program in the background from folder $1, its output in the log.
start_in() { local dir=$1; shift; (cd "$dir" && exec wine "$@" >>"$wine_log" 2>&1) & }
# Where kqtool puts the mascot of `container` for this foreground and taskbar: "x y" of its
# first show.
expected() {
    "$kqtool" run --seconds 1 --foreground "$1" --taskbar "$2" ${3:+--fixed "$3"} "$container" |
        sed -n 's/.*"ev":"show","x":\(-\{0,1\}[0-9]*\),"y":\(-\{0,1\}[0-9]*\).*/\1 \2/p' | head -n 1
}
# Starts notepad, moves it to X Y and gives it the foreground; sets `notepad` (its handle) and
# `taskbar` (the taskbar's rectangle).
notepad_start() {
    start_in "$work" notepad
    wait_for 30 has_window Notepad || { fail "notepad did not start"; exit 1; }
    notepad=$(windows_of Notepad | awk '{ print $1; exit }')
    probe move "$notepad" "$1" "$2"
    probe foreground "$notepad" >/dev/null
    taskbar=$(rect_of Shell_TrayWnd)
    [[ -n $taskbar ]] || fail "no taskbar"
}
