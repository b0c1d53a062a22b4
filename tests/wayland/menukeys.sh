#!/usr/bin/env bash
# The keyboard in the mascot's menu on a headless sway, typed through a virtual keyboard (wtype):
# the arrows and Return choose a pattern in the pattern submenu; a lone Alt leaves the menu open;
# Alt+F4, which the Exit item names, ends the program with its settings saved, and sway never
# sees the key, so the window under the mascot stays open. The same from the submenu.
source "$(dirname "$0")/test-lib.sh"
command -v wtype >/dev/null || { echo "$TEST_NAME: skipped: wtype is not installed (scripts/setup.sh installs it)"; exit 77; }
sway_start || exit 1
core_picture
{ read -r in_x in_y; read -r _; } < <(shape_points)
sway_target target-editor Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM")
pos=$(expected_on target-editor 90)

menu_query='.. | objects | select(.name? == "zupo-mascot-menu")'
menus() { swaymsg -t get_tree -r | jq -c "$menu_query" | wc -l; }
# The submenu is a popup of the menu's own surface, which sway does not list: it is seen on the
# screen, beside the menu, in the rectangle "X,Y WxH" that $1 prints.
beside_menu() { swaymsg -t get_tree -r | jq -r "$menu_query | \"\\(.rect.x + .rect.width),\\(.rect.y) 160x120\""; }
shot_md5() { grim -g "$1" - | md5sum; }
# Types the keys that open the pattern submenu and waits until it shows.
open_submenu() {
    local area before
    area=$(beside_menu)
    before=$(shot_md5 "$area")
    wtype -k Down -k Down -k Right
    sway_wait 100 sh -c "[ \"\$(grim -g '$area' - | md5sum)\" != '$before' ]" ||
        fail "$1: the pattern submenu did not open"
}
editor_open() { [[ -n $(sway_node target-editor) ]]; }

# Starts the mascot, waits until it is on the editor and opens its menu with a right click
# inside its shape; the menu then has the keyboard.
start_with_menu() {
    printf '[Mascot-DEMO]\nPosition=90\nPattern=1\n' >"$dir/savedata.dat"
    start_mascot "$dir" "$PROGRAM"
    expect_at "$1: perched" "$pos" || return 1
    local x y
    read -r x y <<<"$pos"
    pointer_to $((x + in_x)) $((y + in_y))
    pointer_press button3
    pointer_release button3
    pointer_to 5 5
    sway_wait 100 sh -c "swaymsg -t get_tree -r | jq -e '$menu_query | select(.focused == true)'" ||
        { fail "$1: the menu did not open with the focus"; return 1; }
}

# Down to "pattern choice", into its submenu, past the random choice to the second pattern.
if start_with_menu "pattern"; then
    open_submenu "pattern"
    sway_shot "$SHOTS/wayland-menukeys-submenu.png"
    wtype -k Down -k Down -k Return
    sway_wait 100 sh -c '[ "$(swaymsg -t get_tree -r | jq -c '"'$menu_query'"' | wc -l)" -eq 0 ]' ||
        fail "the menu did not close after the choice"
    # The dozing pattern's picture: the choice was carried out.
    core_picture 2
    expect_at "the chosen pattern shows" "$pos"
    kill "$MASCOT_PID"
    wait_exit "$MASCOT_PID"
    check_eq "pattern: exit status" 0 "$EXIT_STATUS"
    check_eq "pattern chosen with the keys" 2 "$(setting "$dir" Mascot-DEMO Pattern)"
    core_picture 1
fi

# Alt+F4 ended the program with its settings saved, and the editor is still there.
check_exit_by_alt_f4() {
    wtype -M alt -k F4 -m alt
    wait_exit "$MASCOT_PID" 100
    check_eq "$1: exit status after Alt+F4" 0 "$EXIT_STATUS"
    if [[ $EXIT_STATUS == running ]]; then kill "$MASCOT_PID"; wait_exit "$MASCOT_PID"; fi
    sleep 0.5
    check "$1: the editor under the mascot is still open" editor_open
    [[ -n $(setting "$dir" Mascot-DEMO Position) ]] || fail "$1: no settings saved: $(cat "$dir/savedata.dat" 2>&1)"
}

if start_with_menu "main menu"; then
    sway_shot "$SHOTS/wayland-menukeys-menu.png"
    wtype -M alt -m alt
    sleep 0.5
    check_eq "a lone Alt leaves the menu open" 1 "$(menus)"
    check_exit_by_alt_f4 "main menu"
fi

if start_with_menu "submenu"; then
    open_submenu "submenu"
    check_exit_by_alt_f4 "submenu"
fi
