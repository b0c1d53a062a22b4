#!/usr/bin/env bash
# The mouse on a headless KWin (through KWin's fake input device): a click on the character runs
# its click handler (the dozing character wakes) and leaves the focus on the target; a click on
# a transparent part of the mascot's rectangle reaches the window below; a drag of +150 px along
# a 412 px wide target moves the position by +50; a right click opens the menu beside the mascot
# (moved there through KWin, which places new windows itself), with the focus.
source "$(dirname "$0")/test-lib.sh"
start_kwin
[[ -n ${KWIN_POINTER:-} ]] || { fail "no pointer device for the test"; exit 1; }
core_picture 2
{ read -r in_x in_y; read -r out_x out_y; } < <(shape_points)
[[ -n $in_x && -n $out_x ]] || { fail "no point inside and outside the shape"; exit 1; }

# A large window behind the editor, under the upper part of the mascot.
kwin_target Back 100 100 900 600 || exit 1
kwin_target Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=2\n')
start_mascot "$dir" "$PROGRAM"
pos=$(expected_on Editor 40)
expect_at "dozing on the editor" "$pos"
read -r x y <<<"$pos"

# A click on the character wakes it (the everyday pattern's picture then stays); the editor
# keeps the focus.
pointer_to $((x + in_x)) $((y + in_y))
pointer_press
pointer_release
pointer_to 5 5
core_picture 1
expect_at "awake after the click" "$pos"
kwin_shot "$SHOTS/kwin-input-click.png"
check_eq "the focus after a click on the character" Editor "$(kwin_active)"

# A click where the mascot's rectangle is transparent lands on the window below it.
pointer_to $((x + out_x)) $((y + out_y))
pointer_press
pointer_release
pointer_to 5 5
for ((i = 0; i < 50; i++)); do [[ $(kwin_active) == Back ]] && break; sleep 0.1; done
check_eq "the focus after a click outside the shape" Back "$(kwin_active)"
kwin_activate Editor
expect_at "back on the editor" "$pos"

# Drag +150 px: the first one-pixel move starts the drag, as a hand's first move does.
# Paced as a hand would (the same pauses as on sway).
pointer_to $((x + in_x)) $((y + in_y))
sleep 0.2
pointer_press
sleep 0.2
pointer_to $((x + in_x + 1)) $((y + in_y))
sleep 0.3
for step in 1 2 3 4 5; do
    pointer_to $((x + in_x + 1 + 30 * step)) $((y + in_y))
done
kwin_shot "$SHOTS/kwin-input-dragging.png"
pointer_release
pointer_to 5 5
moved=$(kqtool_position "$(kwin_frame Editor | tr ' ' ,)" 90)
expect_at "placed at the new position after the drag" "$moved"
check_eq "the focus after the drag" Editor "$(kwin_active)"

# The menu: a right click opens it beside the mascot, at the pointer's height; KWin puts a new
# window where it likes, and the mascot has it moved there. It has the focus; closed as a
# window is closed, it chooses nothing.
read -r x y <<<"$moved"
pointer_to $((x + in_x)) $((y + in_y))
pointer_press 273
pointer_release 273
menu=""
for ((i = 0; i < 100; i++)); do
    menu=$(kwin_js "var w = byCaption('zupo-mascot-menu'); if (w) out(w.frameGeometry.x + ' ' + w.frameGeometry.y + ' ' + w.active);")
    [[ $menu == "$((x + CORE_W)) $((y + in_y)) true" ]] && break
    sleep 0.1
done
check_eq "the menu beside the mascot, with the focus" "$((x + CORE_W)) $((y + in_y)) true" "$menu"
pointer_to 5 5
kwin_shot "$SHOTS/kwin-input-menu.png"
check_eq "the mascot's request scripts are unloaded once done" "" "$(kwin_scripts_of "$MASCOT_PID" | grep -- '-r[0-9]*$')"
kwin_js "byCaption('zupo-mascot-menu').closeWindow();" >/dev/null
for ((i = 0; i < 100; i++)); do [[ -z $(kwin_frame zupo-mascot-menu) ]] && break; sleep 0.1; done
check_eq "the menu closed" "" "$(kwin_frame zupo-mascot-menu)"
kwin_activate Editor
expect_at "still on the editor after the menu" "$moved"

kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
check_near "position after the drag" 90 "$(setting "$dir" Mascot-DEMO Position)" 1
