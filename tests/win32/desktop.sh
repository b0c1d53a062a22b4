#!/usr/bin/env bash
# The Windows program on a desktop under Wine, checked from outside by the probe, as a user and
# other programs see it: it sits on notepad where the placement formula says (the same place
# `kqtool run` gives for that rectangle), carries its shape, follows notepad, answers the
# re-track message, shows its menu in Japanese and gives the foreground back when the menu
# closes, takes Alt+F4 in its menu for its Exit item (notepad stays and the settings are saved),
# sits on the taskbar with "Fixed" 1, and close-all ends two mascots of different builds, each
# saving its settings.
#   desktop.sh BIN_DIR KQTOOL CONTAINER OTHER_PROGRAM
# CONTAINER is what mascot.exe carries; OTHER_PROGRAM another character's program.
set -euo pipefail
[[ -n ${MASCOT_WIN32_TRACE:-} ]] && set -x
bin=$1
kqtool=$2
container=$3
other=$4

work=$(mktemp -d /tmp/mascot-win32-XXXXXX)
app=$work/app
pids=()
failures=0

cleanup() {
    local status=$?
    WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if ((status != 0 || failures != 0)) && [[ -f $work/mascot.log ]]; then
        echo "--- the mascot's Wine log (last lines)"; tail -n 20 "$work/mascot.log"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# A display of our own: the first free number from 60 up.
display=60
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:$display WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for _ in $(seq 300); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

wineboot -i >/dev/null 2>&1
# Every program on one virtual desktop whose shell shows a taskbar (class Shell_TrayWnd).
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1280x800 /f >/dev/null 2>&1

mkdir -p "$app"
cp "$bin"/*.exe "$bin"/*.wav "$app"/ 2>/dev/null || cp "$bin"/*.exe "$app"/
probe() { wine "$app/mascot_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
# The handle and rectangle of windows of a class: "handle visible left top right bottom" lines.
windows_of() { probe windows | awk -F'\t' -v c="$1" '$4 == c { print $1, $2, $3 }'; }
# Waits until `check` succeeds, up to about `seconds`.
wait_for() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}
has_window() { [[ -n $(windows_of "$1") ]]; }
visible_mascots() { [[ $(windows_of ZupoMascot | awk '$2 == 1' | wc -l) -eq $1 ]]; }
no_mascots() { [[ -z $(windows_of ZupoMascot) ]]; }
start() { (cd "$app" && exec wine "$@" >>"$work/mascot.log" 2>&1) & }
# Where kqtool puts the mascot for this foreground and taskbar: "x y" of its first show.
expected() {
    "$kqtool" run --seconds 1 --foreground "$1" --taskbar "$2" ${3:+--fixed "$3"} "$container" |
        sed -n 's/.*"ev":"show","x":\(-\{0,1\}[0-9]*\),"y":\(-\{0,1\}[0-9]*\).*/\1 \2/p' | head -n 1
}

start notepad
wait_for 30 has_window Notepad || { fail "notepad did not start"; exit 1; }
notepad=$(windows_of Notepad | awk '{ print $1; exit }')
probe move "$notepad" 200 200
probe foreground "$notepad" >/dev/null
taskbar=$(windows_of Shell_TrayWnd | awk '{ print $3 "," $4 "," $5 "," $6; exit }')
[[ -n $taskbar ]] || fail "no taskbar"

# --- On notepad, where the formula says, with its shape.
WINEDEBUG=+menu start mascot.exe
wait_for 30 visible_mascots 1 || { fail "the mascot did not show"; exit 1; }
read -r mascot _ ml mt mr mb < <(windows_of ZupoMascot)
np=$(windows_of Notepad | awk '{ print $3 "," $4 "," $5 "," $6; exit }')
want=$(expected "$np" "$taskbar")
[[ "$ml $mt" == "$want" ]] && pass "on notepad $np at $ml,$mt" || fail "on notepad $np: at $ml,$mt, kqtool says $want"
region=$(probe region "$mascot")
inside=$(awk -v w=$((mr - ml)) -v h=$((mb - mt)) '$1 < 0 || $2 < 0 || $3 > w || $4 > h { bad = 1 } END { print (NR > 0 && !bad) }' <<<"$region")
[[ $inside == 1 ]] && pass "shape of $(wc -l <<<"$region") rectangles inside the frame" || fail "shape: $region"

# --- Follows notepad.
probe move "$notepad" 300 260
np=$(windows_of Notepad | awk '{ print $3 "," $4 "," $5 "," $6; exit }')
want=$(expected "$np" "$taskbar")
followed() { read -r _ _ ml mt _ < <(windows_of ZupoMascot); [[ "$ml $mt" == "$want" ]]; }
wait_for 20 followed && pass "followed notepad to $np" || fail "after notepad moved to $np: at $ml,$mt, kqtool says $want"

# --- The re-track message answers 0.
[[ $(probe track "$mascot") == 0 ]] && pass "re-track answered 0" || fail "re-track"

# --- The menu: Japanese texts, the foreground while it is open and back to notepad after.
read -r x0 y0 x1 y1 < <(head -n 1 <<<"$region")
read -r _ _ ml mt _ < <(windows_of ZupoMascot)
probe rclick $((ml + (x0 + x1) / 2)) $((mt + (y0 + y1) / 2))
# Wine opens the menu some moments after the click, later still on a loaded machine.
menu_open() { probe menus >/dev/null; }
wait_for 30 menu_open && pass "the menu opened" || fail "no menu opened"
mascot_foreground() { [[ $(probe foreground) == "$mascot" ]]; }
wait_for 10 mascot_foreground && pass "the mascot is the foreground while its menu is open" ||
    fail "foreground with the menu open: $(probe foreground), mascot $mascot"
# 設定(&S)... and ランダム選択, as the wide menu functions received them.
japanese_texts() {
    grep -q 'L"\\8a2d\\5b9a(&S)..."' "$work/mascot.log" && grep -q 'L"\\30e9\\30f3\\30c0\\30e0\\9078\\629e"' "$work/mascot.log"
}
wait_for 10 japanese_texts && pass "menu texts in Japanese" || fail "menu texts: $(grep -m 3 InsertMenuW "$work/mascot.log")"
probe key 0x1B
back() { [[ $(probe foreground) == "$notepad" ]]; }
wait_for 20 back && pass "the foreground went back to notepad" || fail "foreground after the menu: $(probe foreground)"

# --- Alt+F4 with the menu open is what the menu's Exit item says: the mascot ends and saves its
# settings, and notepad, the window under it, stays.
rm -f "$app/savedata.dat"
read -r _ _ ml mt _ < <(windows_of ZupoMascot)
probe rclick $((ml + (x0 + x1) / 2)) $((mt + (y0 + y1) / 2))
wait_for 5 probe menus >/dev/null || fail "no menu opened for Alt+F4"
probe chord 0x12 0x73
wait_for 10 no_mascots && pass "Alt+F4 in the menu ended the mascot" || fail "Alt+F4 in the menu left the mascot running"
has_window Notepad && pass "notepad stayed open" || { fail "Alt+F4 in the menu closed notepad"; exit 1; }
grep -q '^\[Mascot-' "$app/savedata.dat" && pass "settings saved after Alt+F4" || fail "savedata.dat after Alt+F4: $(cat "$app/savedata.dat" 2>&1)"
probe foreground "$notepad" >/dev/null
start mascot.exe
wait_for 30 visible_mascots 1 || { fail "the mascot did not show again"; exit 1; }
read -r mascot _ < <(windows_of ZupoMascot)

# --- Closed, it saves; with "Fixed" 1 it sits on the taskbar.
rm -f "$app/savedata.dat"
probe close "$mascot"
wait_for 30 no_mascots || fail "the mascot did not close"
grep -q '^\[Mascot-' "$app/savedata.dat" && pass "settings saved on close" || fail "savedata.dat: $(cat "$app/savedata.dat" 2>&1)"
sed -i 's/^Fixed=.*/Fixed=1/' "$app/savedata.dat"
start mascot.exe
wait_for 30 visible_mascots 1 || fail "the mascot did not show with Fixed 1"
read -r mascot _ ml mt _ < <(windows_of ZupoMascot)
want=$(expected "$np" "$taskbar" 1)
[[ "$ml $mt" == "$want" ]] && pass "on the taskbar $taskbar at $ml,$mt" || fail "Fixed 1: at $ml,$mt, kqtool says $want"

# --- Close-all ends two mascots of different builds, and both save.
start "$other"
wait_for 30 visible_mascots 2 || fail "the second mascot did not show"
rm -f "$app/savedata.dat"
probe command "$mascot" 32802
wait_for 30 no_mascots && pass "close-all closed both" || fail "close-all left $(windows_of ZupoMascot | wc -l)"
sections=$(grep -c '^\[Mascot-' "$app/savedata.dat" 2>/dev/null || true)
[[ $sections == 2 ]] && pass "both saved their settings" || fail "savedata.dat after close-all: $(cat "$app/savedata.dat" 2>&1)"

((failures == 0))
