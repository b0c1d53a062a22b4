#!/usr/bin/env bash
# The keyboard while the mascot's menu is open. Its Exit item reads "Alt+F4", and Alt+F4 does
# just that: the program ends and saves its settings, and the window manager never sees the key,
# so the user's window under the mascot stays open. The same from the pattern submenu. A lone
# Alt leaves the menu open (it would otherwise close it and give the key to the window manager).
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM")

# Starts the mascot, waits until it is shown and opens its menu with a right click inside its
# shape; the menu is then the program's other visible window.
start_with_menu() {
    start_mascot "$dir" "$PROGRAM"
    m=$(mascot_id)
    [[ $(mascot_pos "$m") != hidden ]] || fail "$1: the mascot was not shown"
    read -r x y < <(desk_point_in_shape "$m" "$BIN/shape-rects")
    xdotool mousemove "$x" "$y" click 3
    wait_dialog "$m" shown 100 || fail "$1: no menu opened"
}

# Alt+F4 ended the program with its settings saved, and the editor is still there.
check_exit_by_alt_f4() {
    xdotool key alt+F4
    wait_exit "$MASCOT_PID" 100
    check_eq "$1: exit status after Alt+F4" 0 "$EXIT_STATUS"
    [[ $EXIT_STATUS == running ]] && "$BIN/mascotctl" close >/dev/null && wait_exit "$MASCOT_PID" 100
    check "$1: the editor under the mascot is still open" xwininfo -id "$editor"
    [[ -n $(setting "$dir" Mascot-DEMO Position) ]] || fail "$1: no settings saved: $(cat "$dir/savedata.dat" 2>&1)"
    rm -f "$dir/savedata.dat"
}

start_with_menu "main menu"
desk_screenshot "$SHOTS/menukeys-menu.png"
xdotool key alt
sleep 0.5
check "a lone Alt leaves the menu open" wait_dialog "$m" shown 1
check_exit_by_alt_f4 "main menu"

# Down to "pattern choice" and into its submenu; Alt+F4 there chooses Exit all the same.
start_with_menu "submenu"
xdotool key Down Down Right
sleep 0.5
desk_screenshot "$SHOTS/menukeys-submenu.png"
check_exit_by_alt_f4 "submenu"
