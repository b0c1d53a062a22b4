#!/usr/bin/env bash
# The Windows program on a desktop under Wine, checked from outside by the probe, as a user and
# other programs see it: it sits on notepad where the placement formula says (the same place
# `kqtool run` gives for that rectangle), carries its shape, follows notepad, answers the
# re-track message, shows its menu in Japanese and gives the foreground back when the menu
# closes, takes Alt+F4 in its menu for its Exit item (notepad stays and the settings are saved),
# sits on the taskbar with "Fixed" 1, and close-all ends two mascots of different builds, each
# saving its settings. A fresh prefix has no Japanese font; with the installed IPA Gothic linked
# to the menu font the menu draws its Japanese texts (shots/menu-japanese.png).
#   desktop.sh BIN_DIR KQTOOL CONTAINER OTHER_PROGRAM SHOTS
# CONTAINER is what mascot.exe carries; OTHER_PROGRAM another character's program; SHOTS the
# folder for the screenshots.
set -euo pipefail
[[ -n ${MASCOT_WIN32_TRACE:-} ]] && set -x
bin=$1
kqtool=$2
container=$3
other=$4
shots=$5

source "$(dirname "$0")/wine-lib.sh"
app=$work/app
probe_dir=$app
wine_desktop_start
mkdir -p "$app"
cp "$bin"/*.exe "$bin"/*.wav "$app"/ 2>/dev/null || cp "$bin"/*.exe "$app"/
start() { start_in "$app" "$@"; }
mkdir -p "$shots"

# --- The menu font: boxes for Japanese in a fresh prefix; glyphs once IPA Gothic is linked to
# it, as a Japanese system links its own fonts (the link is what Wine follows for a character the
# menu font lacks; the file in the prefix's Fonts folder makes it found without fontconfig).
[[ $(probe menufont) == boxes ]] && pass "a fresh prefix draws Japanese menu texts as boxes" ||
    fail "the menu font of a fresh prefix: $(probe menufont)"
ipa=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
if [[ -f $ipa ]]; then
    ln -s "$ipa" "$WINEPREFIX/drive_c/windows/Fonts/ipag.ttf"
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
        /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >/dev/null 2>&1
    [[ $(probe menufont) == glyphs ]] && pass "with IPA Gothic linked the menu font draws Japanese" ||
        fail "IPA Gothic linked, the menu font still draws $(probe menufont)"
else
    fail "no $ipa (fonts-ipafont-gothic) for the Japanese menu"
fi

notepad_start 200 200

# --- On notepad, where the formula says, with its shape.
WINEDEBUG=+menu start mascot.exe
wait_for 30 visible_mascots 1 || { fail "the mascot did not show"; exit 1; }
read -r mascot _ ml mt mr mb < <(windows_of ZupoMascot)
np=$(rect_of Notepad)
want=$(expected "$np" "$taskbar")
[[ "$ml $mt" == "$want" ]] && pass "on notepad $np at $ml,$mt" || fail "on notepad $np: at $ml,$mt, kqtool says $want"
region=$(probe region "$mascot")
inside=$(awk -v w=$((mr - ml)) -v h=$((mb - mt)) '$1 < 0 || $2 < 0 || $3 > w || $4 > h { bad = 1 } END { print (NR > 0 && !bad) }' <<<"$region")
[[ $inside == 1 ]] && pass "shape of $(wc -l <<<"$region") rectangles inside the frame" || fail "shape: $region"

# --- Follows notepad.
probe move "$notepad" 300 260
np=$(rect_of Notepad)
want=$(expected "$np" "$taskbar")
followed() { read -r _ _ ml mt _ < <(windows_of ZupoMascot); [[ "$ml $mt" == "$want" ]]; }
wait_for 20 followed && pass "followed notepad to $np" || fail "after notepad moved to $np: at $ml,$mt, kqtool says $want"

# --- The re-track message answers 0.
[[ $(probe track "$mascot") == 0 ]] && pass "re-track answered 0" || fail "re-track"

# --- The menu: Japanese texts, the foreground while it is open and back to notepad after.
# Right-clicks the mascot where it is now: the middle of the largest rectangle of its shape as
# it is at this moment (the shape changes with each pose; a click beside it reaches notepad).
rclick_mascot() {
    local handle ml mt
    read -r handle _ ml mt _ < <(windows_of ZupoMascot)
    probe region "$handle" | awk -v l="$ml" -v t="$mt" '
        ($3 - $1) * ($4 - $2) > best { best = ($3 - $1) * ($4 - $2); x = l + int(($1 + $3) / 2); y = t + int(($2 + $4) / 2) }
        END { print x, y }' | { read -r x y; probe rclick "$x" "$y"; }
}
rclick_mascot
# Wine opens the menu some moments after the click, later still on a loaded machine.
menu_open() { probe menus >/dev/null; }
wait_for 30 menu_open && pass "the menu opened" || fail "no menu opened"
mascot_foreground() { [[ $(probe foreground) == "$mascot" ]]; }
wait_for 10 mascot_foreground && pass "the mascot is the foreground while its menu is open" ||
    fail "foreground with the menu open: $(probe foreground), mascot $mascot"
# 設定(&S)... and ランダム選択, as the wide menu functions received them.
japanese_texts() {
    grep -q 'L"\\8a2d\\5b9a(&S)..."' "$wine_log" && grep -q 'L"\\30e9\\30f3\\30c0\\30e0\\9078\\629e"' "$wine_log"
}
wait_for 10 japanese_texts && pass "menu texts in Japanese" || fail "menu texts: $(grep -m 3 InsertMenuW "$wine_log")"
import -display "$DISPLAY" -window root "$shots/menu-japanese.png" 2>/dev/null || fail "no screenshot of the menu"
probe key 0x1B
back() { [[ $(probe foreground) == "$notepad" ]]; }
wait_for 20 back && pass "the foreground went back to notepad" || fail "foreground after the menu: $(probe foreground)"

# --- Alt+F4 with the menu open is what the menu's Exit item says: the mascot ends and saves its
# settings, and notepad, the window under it, stays.
rm -f "$app/savedata.dat"
rclick_mascot
wait_for 5 probe menus >/dev/null || fail "no menu opened for Alt+F4"
probe chord 0x12 0x73
wait_for 10 no_mascots && pass "Alt+F4 in the menu ended the mascot" || fail "Alt+F4 in the menu left the mascot running"
has_window Notepad && pass "notepad stayed open" || { fail "Alt+F4 in the menu closed notepad"; exit 1; }
# A program saves as it ends, which may be a moment after its window went.
saved() { [[ $(grep -c '^\[Mascot-' "$app/savedata.dat" 2>/dev/null) -ge $1 ]]; }
wait_for 10 saved 1 && pass "settings saved after Alt+F4" || fail "savedata.dat after Alt+F4: $(cat "$app/savedata.dat" 2>&1)"
probe foreground "$notepad" >/dev/null
start mascot.exe
wait_for 30 visible_mascots 1 || { fail "the mascot did not show again"; exit 1; }
read -r mascot _ < <(windows_of ZupoMascot)

# --- Closed, it saves; with "Fixed" 1 it sits on the taskbar.
rm -f "$app/savedata.dat"
probe close "$mascot"
wait_for 30 no_mascots || fail "the mascot did not close"
wait_for 10 saved 1 && pass "settings saved on close" || fail "savedata.dat: $(cat "$app/savedata.dat" 2>&1)"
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
wait_for 10 saved 2 && pass "both saved their settings" || fail "savedata.dat after close-all: $(cat "$app/savedata.dat" 2>&1)"

((failures == 0))
