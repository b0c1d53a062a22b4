#!/usr/bin/env bash
# The mascot never takes the focus: the active window and the input focus stay on the target
# through the first show, a click, a double click, a drag and the menu.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM")
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)

expect_focus() {
    check_eq "$1: active window" "$(printf '0x%x' "$editor")" "$(desk_active)"
    check_eq "$1: input focus" "$editor" "$(desk_focus)"
}
# A point inside the shape of every pose of the character.
press_point() {
    local x y
    read -r x y < <(mascot_pos "$m")
    echo $((x + 56)) $((y + 70))
}
read -r px py < <(press_point)
expect_focus "first show"
xdotool mousemove "$px" "$py" click 1
sleep 0.5
expect_focus "click"
read -r px py < <(press_point)
xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
sleep 0.5
expect_focus "double click"
read -r px py < <(press_point)
xdotool mousemove "$px" "$py" mousedown 1
for _ in 1 2 3 4; do xdotool mousemove_relative -- -20 0; sleep 0.05; done
xdotool mouseup 1
sleep 0.5
expect_focus "drag"
read -r px py < <(press_point)
xdotool mousemove "$px" "$py" click 3
sleep 0.5
desk_screenshot "$SHOTS/focus-menu.png"
expect_focus "menu open"
xdotool key Escape
sleep 0.3
expect_focus "menu closed"
