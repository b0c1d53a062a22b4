#!/usr/bin/env bash
# The mascot never takes the focus: the active window and the input focus stay on the target
# through the first show, a click, a double click, a drag and the menu. Each input is seen to
# have arrived (the click hops with other shapes, the drag moves the mascot, the menu shows), so
# a mascot that ignored the mouse would not pass.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPattern=1\n')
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
# Each hop is over when the resting shape is back; the next input is watched from there.
resting_shape=$("$BIN/shape-rects" "$m" | md5sum)
rests() { [[ $("$BIN/shape-rects" "$m" | md5sum) == "$resting_shape" ]]; }

expect_change shape "$m" "click" xdotool mousemove "$px" "$py" click 1
expect_focus "click"
wait_check 200 "the hop after the click ended" rests

read -r px py < <(press_point)
expect_change shape "$m" "double click" xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
expect_focus "double click"
wait_check 200 "the hop after the double click ended" rests

read -r px py < <(press_point)
before=$(mascot_now "$m")
xdotool mousemove "$px" "$py" mousedown 1
for _ in 1 2 3 4; do xdotool mousemove_relative -- -20 0; sleep 0.05; done
xdotool mouseup 1
moved() { [[ $(mascot_now "$m") != "$before" && $(mascot_now "$m") != hidden ]]; }
wait_check 200 "the drag moved the mascot (from $before)" moved
expect_focus "drag"

read -r px py < <(press_point)
xdotool mousemove "$px" "$py" click 3
menu=$(wait_popup "$m")
[[ -n $menu ]] || fail "the menu did not open"
desk_screenshot "$SHOTS/focus-menu.png"
expect_focus "menu open"
xdotool key Escape
wait_check 200 "the menu closed on Escape" wait_dialog "$m" gone 1
expect_focus "menu closed"
