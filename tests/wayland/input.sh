#!/usr/bin/env bash
# The mouse on a headless sway: a click on the character runs its click handler (the dozing
# character wakes) and leaves the focus where it was; a click on a transparent part of the mascot's
# rectangle reaches the window below; a drag of +150 px along a 412 px wide target moves the
# position by +50 (150 * 100 / (412 - 112)), as the core's move loop counts it.
source "$(dirname "$0")/test-lib.sh"
sway_start || exit 1
core_picture 2
{ read -r in_x in_y; read -r out_x out_y; } < <(shape_points)
[[ -n $in_x && -n $out_x ]] || { fail "no point inside and outside the shape"; exit 1; }

# A large window behind the editor, under the upper part of the mascot.
sway_target target-back Back 100 100 900 600 || exit 1
sway_target target-editor Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=2\n')
start_mascot "$dir" "$PROGRAM"
pos=$(expected_on target-editor 40)
expect_at "dozing on the editor" "$pos"
read -r x y <<<"$pos"

# A click on the character runs its click handler: the dozing pattern's wakes it and changes to the
# everyday pattern, whose picture then stays. The editor keeps the focus.
pointer_to $((x + in_x)) $((y + in_y))
pointer_press
pointer_release
# The pointer is drawn into the output: off the character before the pictures are compared.
pointer_to 5 5
core_picture 1
expect_at "awake after the click" "$pos"
sway_shot "$SHOTS/wayland-input-click.png"
check_eq "the focus after a click on the character" target-editor "$(sway_focused_app)"

# A click where the mascot's rectangle is transparent lands on the window below it.
pointer_to $((x + out_x)) $((y + out_y))
pointer_press
pointer_release
pointer_to 5 5
sway_wait 50 sh -c '[ "$(swaymsg -t get_tree -r | jq -r ".. | objects | select(.focused? == true) | .app_id")" = target-back ]'
check_eq "the focus after a click outside the shape" target-back "$(sway_focused_app)"
swaymsg '[app_id="^target-editor$"] focus' >/dev/null
expect_at "back on the editor" "$pos"

# Drag +150 px: the first one-pixel move starts the drag, as a hand's first move does. Through
# the pointer device: sway sends no motion for its seat's cursor commands while a button is held.
device_move $((x + in_x)) $((y + in_y))
sleep 0.2
device_press
sleep 0.2
device_move $((x + in_x + 1)) $((y + in_y))
sleep 0.3
for step in 1 2 3 4 5; do
    device_move $((x + in_x + 1 + 30 * step)) $((y + in_y))
    sleep 0.1
done
sway_shot "$SHOTS/wayland-input-dragging.png"
device_release
device_move 5 5
moved=$(kqtool_position "$(sway_frame target-editor | tr ' ' ,)" 90)
expect_at "placed at the new position after the drag" "$moved"
sway_shot "$SHOTS/wayland-input-dragged.png"
check_eq "the focus after the drag" target-editor "$(sway_focused_app)"

# The menu: a right click opens it beside the mascot (to its right, at the pointer's height: the
# mascot lies above every window and would hide a menu opened under the pointer), floating above
# the windows, with the focus (so that its keys work); the mascot stays. Closed as a window is
# closed, it chooses nothing.
read -r x y <<<"$moved"
pointer_to $((x + in_x)) $((y + in_y))
pointer_press button3
pointer_release button3
menu_node() { swaymsg -t get_tree -r | jq -c '.. | objects | select(.name? == "zupo-mascot-menu")'; }
sway_wait 100 sh -c "swaymsg -t get_tree -r | jq -e '.. | objects | select(.name? == \"zupo-mascot-menu\" and .rect.x == $((x + CORE_W)) and .rect.y == $((y + in_y)))'" ||
    fail "the menu did not open beside the mascot at $((x + CORE_W)),$((y + in_y)): $(menu_node)"
check_eq "the menu floats" floating_con "$(menu_node | jq -r .type)"
check_eq "the menu has the focus" true "$(menu_node | jq -r .focused)"
pointer_to 5 5
sway_shot "$SHOTS/wayland-input-menu.png"
swaymsg '[title="^zupo-mascot-menu$"] kill' >/dev/null
sway_wait 100 sh -c '! swaymsg -t get_tree -r | jq -e ".. | objects | select(.name? == \"zupo-mascot-menu\")"' ||
    fail "the menu did not close"
swaymsg '[app_id="^target-editor$"] focus' >/dev/null
expect_at "still on the editor after the menu" "$moved"

kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
check_near "position after the drag" 90 "$(setting "$dir" Mascot-DEMO Position)" 1
