#!/usr/bin/env bash
# Near the screen's edges the mascot sits exactly where the placement formula puts it (the place
# kqtool run computes for the same frame), also where that is partly or wholly off the screen:
# a target whose top is a few pixels below the screen's top puts the mascot mostly above the
# screen, a target partly off the left edge puts it wholly off-screen, whatever a window manager
# does with the windows it keeps on the screen. For the test character and the one the plain
# program carries (their heights differ, and so does what a window manager would keep visible).
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)

# Moves the target's outer frame to "left top" (the client's offset in its frame is read from
# where the window manager put it first); fails unless it got there.
frame_to() {
    local want="$1 $2" l t now
    xdotool windowmove --sync "$editor" "$1" "$2" 2>/dev/null
    read -r l t _ < <(outer_frame "$editor")
    xdotool windowmove --sync "$editor" $(($1 * 2 - l)) $(($2 * 2 - t)) 2>/dev/null
    for ((i = 0; i < 100; i++)); do
        now=$(outer_frame "$editor" | awk '{print $1, $2}')
        [[ $now == "$want" ]] && return 0
        sleep 0.1
    done
    fail "the target's frame did not get to '$want' (it is at '$now')"
    return 1
}

# The mascot's window, read by xwininfo, is where the formula puts it on the target's frame now.
expect_on_frame() {
    local frame
    frame=$(outer_frame "$editor")
    expect_mascot_at "$NAME: $1: frame $frame" "$m" "$(kqtool_position "${frame// /,}" 0)"
}

# $1 the program, $2 its container, $3 its settings word.
check_edges() {
    local CONTAINER=$2 NAME=$1 dir top left width x
    frame_to 300 300
    activate "$editor"
    dir=$(mascot_dir "$1" "[Mascot-$3]\\nPosition=0\\n")
    start_mascot "$dir" "$1"
    m=$(mascot_id)
    expect_on_frame "first show"
    # Each place is reached twice: moved there while shown, and shown there after a hide (a
    # target at the screen's top hides the mascot), which is when a window manager places a
    # window it manages.
    for top in 1 2 5 9 10; do
        frame_to 300 "$top" && expect_on_frame "moved: the target's top $top px below the screen's top"
        frame_to 300 0 && check_hidden "$NAME: the target at the screen's top" "$m"
        frame_to 300 "$top" && expect_on_frame "shown: the target's top $top px below the screen's top"
    done
    desk_screenshot "$SHOTS/edges-top-$1.png"
    read -r _ _ width _ < <(desk_geometry "$m")
    for left in -60 -200 $((-width - 20)); do
        frame_to "$left" 300 && expect_on_frame "moved: the target's left $((-left)) px off the screen"
        frame_to "$left" 0 && check_hidden "$NAME: the target at the screen's top" "$m"
        frame_to "$left" 300 && expect_on_frame "shown: the target's left $((-left)) px off the screen"
    done
    # The last place is wholly off the screen: nothing of the mascot is on it.
    read -r x _ < <(mascot_now "$m")
    if [[ $x =~ ^-?[0-9]+$ ]]; then
        check "$NAME: wholly off the screen at x $x, $width px wide" test $((x + width)) -le 0
    else
        fail "$NAME: the mascot is hidden at the last place"
    fi
    "$BIN/mascotctl" close >/dev/null
    wait_exit "$MASCOT_PID"
    check_eq "$NAME: exit status" 0 "$EXIT_STATUS"
}

check_edges "$PROGRAM" "$CONTAINER" DEMO
check_edges "$DEFAULT_PROGRAM" "$DEFAULT_CONTAINER" "$DEFAULT_WORD"
