#!/usr/bin/env bash
# Shape: the X server's shape of the mascot window covers exactly the pixels of the core's region
# (the frame kqtool run paints on the simulated desktop, transparent outside its shape), and the
# pixels inside the shape are the frame's.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
mascot_pos "$m" >/dev/null
work=$(mktemp -d)
MASCOT_DIRS+=("$work")

# The core's picture of the resting pose, before its first blink.
"$KQTOOL" run --seconds 1 --pattern 1 --frames "$work/core" "$CONTAINER" >/dev/null
window_shows "$m" "$(ls "$work"/core/frame-*.png | tail -n1)" "$SHOTS/shape-window.png"
check_eq "pixels where the shape of X and the core's region differ" 0 "$SHAPE_DIFF"
check_eq "pixels inside the shape that differ from the frame" 0 "$PIXEL_DIFF"
desk_screenshot "$SHOTS/shape-perched.png"
