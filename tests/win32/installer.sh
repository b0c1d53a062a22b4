#!/usr/bin/env bash
# The 64-bit installer under Wine with a fresh prefix, as a user gets it: the silent install
# puts the files in the user's own programs folder, a Start-menu entry per character, the one
# "start with Windows" it was asked for and the uninstaller in the programs list; the installed
# mascot perches on notepad where the placement formula says and keeps its settings in
# %APPDATA%\mascot\, not in its folder; the silent uninstall takes away all it installed and
# keeps the settings, unless told to remove them; install and uninstall close a running mascot
# first.
#   installer.sh SETUP PROBE_DIR KQTOOL CONTAINER PROGRAMS SHOTS
# PROGRAMS is the ";"-separated list of the shipped programs (mascot.exe among them); CONTAINER is
# what mascot.exe carries; SHOTS the folder for the screenshots.
set -euo pipefail
[[ -n ${MASCOT_WIN32_TRACE:-} ]] && set -x
setup=$1
probe_dir=$2
kqtool=$3
container=$4
IFS=';' read -r -a programs <<<"$5"
shots=$6

source "$(dirname "$0")/wine-lib.sh"
wine_desktop_start
mkdir -p "$shots"

# A Windows folder of the prefix as a path here.
folder() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
reg_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^  /, ""); print }'; }
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\mascot'
local_appdata=$(folder LOCALAPPDATA)
appdata=$(folder APPDATA)
install=$local_appdata/Programs/mascot
menu=$appdata/Microsoft/Windows/Start\ Menu/Programs/Desktop\ Mascot
settings=$appdata/mascot/savedata.dat
[[ -n $local_appdata && -n $appdata ]] || { fail "no %LOCALAPPDATA% or %APPDATA% in the prefix"; exit 1; }

# --- The silent install, with mascot.exe (only) started with Windows.
install_silently() {
    timeout 120 wine "$setup" /S /AUTOSTART=mascot >>"$wine_log" 2>&1 || fail "the installer exited with $?"
    wait_for 30 test -f "$install/uninstall.exe" || { fail "nothing installed in $install"; exit 1; }
}
install_silently
installed=$(cd "$install" && ls | sort | tr '\n' ' ')
for program in "${programs[@]}" README.txt COPYRIGHT.txt uninstall.exe; do
    [[ -f $install/$program ]] || fail "$program is not in $install (there: $installed)"
done
pass "installed in %LOCALAPPDATA%\\Programs\\mascot: $installed"
[[ ! -e $install/savedata.dat ]] || fail "the installer put a savedata.dat into the program folder"
entries=$(ls "$menu" 2>/dev/null | grep -c '\.lnk$' || true)
[[ $entries == "${#programs[@]}" ]] && pass "$entries Start-menu entries: $(ls "$menu" | tr '\n' ' ')" ||
    fail "Start-menu entries in $menu: $(ls "$menu" 2>&1)"
for program in "${programs[@]}"; do
    grep -lq "$program" <(for lnk in "$menu"/*.lnk; do strings -el "$lnk"; strings "$lnk"; done) ||
        fail "no Start-menu entry starts $program"
done
run=$(reg_value "$run_key" mascot)
[[ $run == *'\Programs\mascot\mascot.exe"' ]] && pass "mascot starts with Windows: $run" || fail "Run key mascot: '$run'"
other=$(printf '%s\n' "${programs[@]}" | grep -vx mascot.exe | head -n 1); other=${other%.exe}
[[ -z $(reg_value "$run_key" "$other") ]] && pass "$other, not asked for, does not" || fail "$other was put in the Run key"
uninstall=$(reg_value "$uninstall_key" QuietUninstallString)
[[ $uninstall == *'\Programs\mascot\uninstall.exe" /S' ]] && pass "in the programs list: $(reg_value "$uninstall_key" DisplayName), $uninstall" ||
    fail "Uninstall key: '$uninstall'"

# --- The installed mascot on notepad, its settings in %APPDATA%\mascot\.
notepad_start 200 200
start_in "$install" mascot.exe
wait_for 30 visible_mascots 1 || { fail "the installed mascot did not show"; exit 1; }
read -r mascot _ ml mt _ < <(windows_of ZupoMascot)
np=$(rect_of Notepad)
want=$(expected "$np" "$taskbar")
[[ "$ml $mt" == "$want" ]] && pass "installed mascot on notepad $np at $ml,$mt" ||
    fail "installed mascot on notepad $np: at $ml,$mt, kqtool says $want"
import -display "$DISPLAY" -window root "$shots/installed-on-notepad.png" 2>/dev/null || fail "no screenshot"
probe close "$mascot"
wait_for 30 no_mascots || fail "the installed mascot did not close"
wait_for 10 grep -q '^\[Mascot-' "$settings" && pass "settings saved in %APPDATA%\\mascot\\savedata.dat" ||
    fail "no settings in $settings"
[[ ! -e $install/savedata.dat ]] && pass "nothing saved in the program folder" || fail "settings saved in $install"

# --- The silent uninstall: everything it installed goes, the settings stay, and a mascot still
# running (as one started with Windows is) is closed first, saving its settings. The
# uninstaller runs a copy of itself and returns at once; the files go after.
start_in "$install" mascot.exe
wait_for 30 visible_mascots 1 || fail "the installed mascot did not show again"
rm -f "$settings"
# Its last step takes it out of the programs list; what it did is looked at after that.
not_listed() { ! wine reg query "$uninstall_key" >/dev/null 2>&1; }
uninstall_silently() {
    timeout 120 wine "$install/uninstall.exe" /S "$@" >>"$wine_log" 2>&1 || fail "the uninstaller exited with $?"
    wait_for 60 not_listed && pass "gone from the programs list" || fail "the programs list still has it"
    [[ ! -e $install ]] || fail "the program folder stayed: $(ls "$install" 2>&1 | tr '\n' ' ')"
}
uninstall_silently
wait_for 30 no_mascots && pass "the uninstaller closed the running mascot" || fail "the mascot still runs after the uninstall"
[[ ! -e $menu ]] && pass "the Start-menu entries are gone" || fail "Start-menu entries left: $(ls "$menu")"
[[ -z $(reg_value "$run_key" mascot) ]] && pass "the Run key entry is gone" || fail "the Run key still starts mascot"
grep -q '^\[Mascot-' "$settings" 2>/dev/null && pass "the settings the closed mascot saved were kept" ||
    fail "no settings kept in $settings"

# --- Installing again over a running mascot closes it first; asked to, the uninstall removes the
# settings too.
install_silently
start_in "$install" mascot.exe
wait_for 30 visible_mascots 1 || fail "the reinstalled mascot did not show"
install_silently
wait_for 30 no_mascots && pass "installing again closed the running mascot" || fail "the mascot still runs after installing again"
uninstall_silently /REMOVESETTINGS
[[ ! -e $appdata/mascot ]] && pass "/REMOVESETTINGS removed the settings" ||
    fail "/REMOVESETTINGS left $(ls "$appdata/mascot" 2>&1)"

((failures == 0))
