# What every desktop test shares: a private desktop, mascots started in folders of their own,
# checks that say what was expected and what was seen. Set by CTest: BIN (the programs),
# KQTOOL, PROGRAM (the program of the test character), CONTAINER (its container), SHOTS (where screenshots are kept).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/desktop-lib.sh"

TEST_NAME=$(basename "$0" .sh)${MASCOT_NO_X_CACHE:+.nocache}
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
mkdir -p "$SHOTS"
# Every step of the test goes to $SHOTS/trace/NAME.log (or to stderr with DESK_TRACE=1), so that
# a test stopped by its time limit shows where it stood.
if [[ -n ${DESK_TRACE:-} ]]; then
    # On a copy of stderr: the steps that start a mascot must not land in its stderr.txt.
    exec {BASH_XTRACEFD}>&2
    set -x
else
    mkdir -p "$SHOTS/trace"
    exec {BASH_XTRACEFD}>"$SHOTS/trace/$TEST_NAME.log"
    PS4='+ ${EPOCHREALTIME} '
    set -x
fi
finish() {
    finish_checks desk_stop
}
trap finish EXIT

# Starts DIR/PROGRAM; MASCOT_PID is its pid.
start_mascot() {
    desk_spawn "$1/$2" 2>>"$1/stderr.txt"
    MASCOT_PID=$DESK_LAST_PID
}

# Fails with $2 unless the command after it succeeds within $1 tenths of a second.
wait_check() {
    local tenths=$1 what=$2
    shift 2
    desk_wait "$tenths" "$@" || fail "$what"
}

desk_is_hidden() {
    ! desk_is_viewable "$1"
}

# Waits for the mascot $2 to be hidden; fails with $1 when it is still shown after 20 s.
check_hidden() {
    desk_wait 200 desk_is_hidden "$2" || fail "$1: the mascot is shown"
}

# Where the mascot $1 is now: "x y", or "hidden".
mascot_now() {
    if desk_is_viewable "$1"; then desk_geometry "$1" | awk '{print $1, $2}'; else echo hidden; fi
}

# Waits up to 20 s for the mascot $2 to be at "x y" $3 (or "hidden"); fails with $1 and what it
# saw last otherwise. A tracking pass comes ten times a second, but a loaded machine delays it
# and the window manager's move.
expect_mascot_at() {
    local what=$1 id=$2 want=$3 now
    for ((t = 0; t < 200; t++)); do
        now=$(mascot_now "$id")
        [[ $now == "$want" ]] && return 0
        sleep 0.1
    done
    fail "$what: expected '$want', saw '$now'"
}

# Runs the command after $1 (shape or paint), $2 (a mascot id) and $3 (what it is), and waits up
# to 20 s for the mascot's shape to change or for something to be drawn into it: the evidence
# that an input reached the character (the test character's click handler hops with other
# shapes, its blink keeps the shape) or that its timers run. No command: just the wait.
expect_change() {
    local kind=$1 id=$2 what=$3 line watch option=--watch
    shift 3
    [[ $kind == paint ]] && option=--watch-paint
    exec {watch}< <("$BIN/shape-rects" "$option" "$id" 20)
    if ! read -r -t 20 -u "$watch" line || [[ $line != ready ]]; then
        exec {watch}<&-
        fail "$what: cannot watch the window"
        return
    fi
    (($# == 0)) || "$@"
    read -r -t 25 -u "$watch" line
    exec {watch}<&-
    [[ $line == changed ]] || fail "$what: the $kind did not change"
}

# Waits up to 20 s for the mascot $1's popup menu (or another window of its process) to be
# shown; prints its id, nothing when none came.
wait_popup() {
    wait_dialog "$1" shown 200 && program_dialog "$1"
}

# Starts a target window titled TITLE (more options after it) and waits for it; prints its id.
start_target() {
    local title=$1
    shift
    desk_spawn "$BIN/target-window" --title "$title" "$@" >/dev/null
    desk_wait 300 sh -c "[ -n \"\$(xdotool search --name '^$title\$')\" ]"
    local id
    id=$(desk_find_title "$title" | head -n1)
    [[ -n $id ]] || { fail "the target window '$title' did not appear"; exit 1; }
    echo "$id"
}

# xdotool's --sync waits without end for a window that never becomes active (one that went
# away, or none at all): bounded here, the wait below decides.
activate() {
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || wmctrl -i -a "$1"
    desk_wait 200 sh -c "[ \"\$(printf '%d' \$(xprop -root _NET_ACTIVE_WINDOW | awk '{print \$NF}'))\" = \"$1\" ]"
}

# The mascot's window id (the first when there are several).
mascot_id() {
    desk_wait 300 sh -c '[ -n "$(xdotool search --classname "^zupo-mascot$")" ]'
    local id
    id=$(desk_mascot_ids | head -n1)
    [[ -n $id ]] || { fail "no mascot window appeared"; exit 1; }
    echo "$id"
}

# "x y" of a mascot window once it is shown and has stopped moving.
mascot_pos() {
    local id=$1 last="" now
    if ! desk_wait 200 desk_is_viewable "$id"; then
        echo hidden
        return
    fi
    for ((t = 0; t < 20; t++)); do
        now=$(desk_geometry "$id" | awk '{print $1, $2}')
        [[ $now == "$last" ]] && break
        last=$now
        sleep 0.15
    done
    echo "$now"
}

# The window $1 is one the window manager leaves alone: override-redirect, so in no client list
# (no taskbar or pager entry) and never focused by it.
desk_unmanaged() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes' || return 1
    ! xprop -root _NET_CLIENT_LIST _NET_CLIENT_LIST_STACKING | grep -qiw "$(printf '0x%x' "$1")"
}

# The window $1 is the topmost window that draws, of those the window manager handles and the
# override-redirect ones alike.
desk_on_top() {
    [[ $("$BIN/target-window" --stack | head -n1 | awk '{print $1}') == $(($1)) ]]
}

# Where window $1 (or the frame around it) is in the stacking order of the drawn windows: 0 on
# top; nothing when it is not drawn.
desk_stack_index() {
    "$BIN/target-window" --stack | awk -v w=$(($1)) '{for (i = 1; i <= NF; i++) if ($i == w) {print NR - 1; exit}}'
}

# Window $1 is drawn above window $2.
desk_above() {
    local a b
    a=$(desk_stack_index "$1")
    b=$(desk_stack_index "$2")
    [[ -n $a && -n $b ]] && ((a < b))
}

# "left top right bottom" of a window's outer frame.
outer_frame() {
    local x y w h l r t b
    read -r x y w h < <(desk_geometry "$1")
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $((x - ${l:-0})) $((y - ${t:-0})) $((x + w + ${r:-0})) $((y + h + ${b:-0}))
}

# The position kqtool run (the same core on the simulated desktop) gives for a foreground
# rectangle "L,T,R,B" with POSITION: prints "x y".
kqtool_position() {
    "$KQTOOL" run --seconds 0.3 --position "$2" --foreground "$1" "$CONTAINER" |
        grep '"ev":"show"' | head -n1 | sed 's/.*"x":\([-0-9]*\),"y":\([-0-9]*\).*/\1 \2/' | grep . || echo none
}

# The first visible window of the mascot's process other than the mascot itself: its dialog or
# message box, once one is open.
program_dialog() {
    xdotool search --onlyvisible --pid "$MASCOT_PID" 2>/dev/null | grep -vx "$1" | head -n1
}

# Waits until the program shows a dialog or shows none: $1 the mascot's id, $2 shown or gone,
# $3 how long, in tenths of a second.
wait_dialog() {
    local t seen
    for ((t = 0; t < $3; t++)); do
        seen=gone
        [[ -n $(program_dialog "$1") ]] && seen=shown
        [[ $seen == "$2" ]] && return 0
        sleep 0.1
    done
    return 1
}


# Waits up to 20 s for the mascot window $1 to show the picture $2 (a PNG of the window's size,
# transparent outside the shape, as kqtool run --frames writes them): the X shape covers exactly
# the picture's opaque pixels, and inside them the window's pixels are the picture's. The first
# paint follows the first show as soon as the server exposes the window, which a loaded machine
# delays. Sets SHAPE_DIFF and PIXEL_DIFF (how many pixels differ; 0 when they agree) and keeps
# the window's last grab as $3.
window_shows() {
    local id=$1 picture=$2 grab=$3 dir w h
    dir=$(mktemp -d)
    read -r w h < <(identify -format '%w %h\n' "$picture")
    convert "$picture" -alpha extract -threshold 50% "$dir/mask.png"
    # Multiplied by the mask: black outside the shape, the pixels as they are inside. (Copying
    # the mask into the alpha channel and flattening made every picture black here.)
    cut_to_mask() { convert "$1" -alpha off \( "$dir/mask.png" -alpha off \) -compose Multiply -composite "$2"; }
    cut_to_mask "$picture" "$dir/picture-in.png"
    for ((t = 0; t < 100; t++)); do
        local rects draw=()
        rects=$("$BIN/shape-rects" "$id")
        while read -r rx ry rw rh; do
            [[ -n $rx ]] && draw+=(-draw "rectangle $rx,$ry $((rx + rw - 1)),$((ry + rh - 1))")
        done <<<"$rects"
        convert -size "${w}x$h" xc:black -fill white "${draw[@]}" -threshold 50% "$dir/x-mask.png"
        SHAPE_DIFF=$(compare -metric AE "$dir/mask.png" "$dir/x-mask.png" null: 2>&1)
        xwd -silent -id "$id" | convert xwd:- "$grab"
        cut_to_mask "$grab" "$dir/window-in.png"
        PIXEL_DIFF=$(compare -metric AE "$dir/window-in.png" "$dir/picture-in.png" null: 2>&1)
        [[ $SHAPE_DIFF == 0 && $PIXEL_DIFF == 0 ]] && break
        sleep 0.2
    done
    rm -rf "$dir"
}
