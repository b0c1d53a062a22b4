#!/usr/bin/env bash
# Tracking on a headless sway: the mascot sits where the core's formula puts it on the target's
# outer frame (the place kqtool run computes for it), follows the target when it moves, changes
# targets with the focus, hides for a fullscreen target and when no window has the focus, leaves
# the companion window alone, and rides on swaybar in "Fixed" 1. Checked in screenshots.
source "$(dirname "$0")/test-lib.sh"
sway_start || exit 1
core_picture

sway_target target-editor Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"

pos=$(expected_on target-editor 40)
expect_at "first show on the editor" "$pos"
sway_shot "$SHOTS/wayland-tracking-perched.png"

# Follows a moved target: sway reports no move, so the next pass reads the tree again.
swaymsg '[app_id="^target-editor$"] move position 120 420' >/dev/null
start=$(date +%s%N)
pos=$(expected_on target-editor 40)
expect_at "after the target moved" "$pos" && echo "followed the move in $(( ($(date +%s%N) - start) / 1000000 )) ms"

# Another window in focus becomes the target.
sway_target target-notes Notes 600 150 500 200 || exit 1
old=$pos
pos=$(expected_on target-notes 40)
expect_at "on the window that took the focus" "$pos"

# Fullscreen: the target's top is the output's top; the mascot hides.
swaymsg '[app_id="^target-notes$"] fullscreen enable' >/dev/null
expect_gone_from "a fullscreen target" "$pos"
swaymsg '[app_id="^target-notes$"] fullscreen disable' >/dev/null
expect_at "back on the target after fullscreen" "$pos"

# No window in focus (an empty workspace): hidden, although the overlay shows on every workspace.
swaymsg workspace 2 >/dev/null
expect_gone_from "nothing in focus" "$pos"
swaymsg workspace 1 >/dev/null
swaymsg '[app_id="^target-editor$"] focus' >/dev/null
pos=$(expected_on target-editor 40)
expect_at "back on the editor" "$pos"

# The companion window (title Fegli, class FEGLI) leaves the mascot where it is.
swaymsg 'for_window [app_id="^FEGLI$"] floating enable' >/dev/null
sway_spawn foot --app-id FEGLI --title Fegli sh -c 'sleep 100000' >/dev/null 2>&1
sway_wait 300 sh -c '[ "$(swaymsg -t get_tree -r | jq -r ".. | objects | select(.focused? == true) | .app_id")" = FEGLI ]' ||
    fail "the companion did not take the focus"
sleep 0.5
expect_at "the companion is ignored" "$pos" 2

# SIGTERM closes it as a close request does: status 0, the settings saved.
kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status after SIGTERM" 0 "$EXIT_STATUS"
check_eq "Position saved" 40 "$(setting "$dir" Mascot-DEMO Position)"

# "Fixed" 1: on swaybar (the room it reserves at the bottom of the output), whatever has the focus.
sed -i 's/^Fixed=.*/Fixed=1/' "$dir/savedata.dat"
start_mascot "$dir" "$PROGRAM"
read -r ow oh < <(swaymsg -t get_outputs -r | jq -r '.[0].rect | "\(.width) \(.height)"')
wh=$(swaymsg -t get_workspaces -r | jq -r '.[0].rect.height')
pos=$(kqtool_position "0,$wh,$ow,$oh" 40)
expect_at "on swaybar" "$pos"
sway_shot "$SHOTS/wayland-tracking-bar.png"
