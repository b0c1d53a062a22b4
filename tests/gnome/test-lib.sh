# What every GNOME test shares: a private headless GNOME Shell (gnome-lib.sh) with the mascots'
# extension enabled, mascots started in folders of their own (they run through XWayland), the
# mascot's window read from outside on Xwayland's display (xwininfo, xprop), and the shell's
# frames, focus and stacking read through the tests' helper extension. Set by CTest: BIN,
# KQTOOL, PROGRAM, CONTAINER, SHOTS, EXTENSION, HELPER. Exits with 77 (skipped, with the reason)
# where GNOME Shell is not installed or cannot run headless on this machine.
set -uo pipefail
[[ -n ${GNOME_TRACE:-} ]] && set -x
TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$TESTS/gnome-lib.sh"

TEST_NAME=$(basename "$0" .sh)
if missing=$(gnome_missing) && [[ -n $missing ]]; then
    echo "$TEST_NAME: skipped: $missing"
    exit 77
fi
source "$TESTS/../lib/checks.sh"
mkdir -p "$SHOTS"
WORK=$(mktemp -d)

stop_all() {
    # The shell's log is kept beside the screenshots: what the extensions said is in it.
    [[ -n ${GNOME_HOME:-} && -f $GNOME_HOME/shell.log ]] && cp "$GNOME_HOME/shell.log" "$SHOTS/gnome-$TEST_NAME-shell.log"
    gnome_stop
    rm -rf "$WORK"
}
# A test that ends early (a window that could not be set up) fails, whatever it found so far:
# finish_checks sees the status it ended with.
finish() {
    finish_checks stop_all
}
trap finish EXIT

# Starts the shell, or skips the test with the reason when it cannot run here.
start_shell() {
    gnome_start
    case $? in
    0) ;;
    2)
        echo "$TEST_NAME: skipped: $GNOME_WHY"
        trap - EXIT
        stop_all
        exit 77
        ;;
    *) fail "the headless GNOME Shell did not start"; exit 1 ;;
    esac
}

# Starts DIR/PROGRAM (through XWayland, as on a GNOME session); MASCOT_PID is its pid.
start_mascot() {
    gnome_spawn "$1/$2" 2>>"$1/stderr.txt"
    MASCOT_PID=$GNOME_LAST_PID
}

# The mascot windows' ids on Xwayland's display (waits up to 30 s for the first).
mascot_ids() {
    gnome_wait 300 sh -c '[ -n "$(xdotool search --classname "^zupo-mascot$")" ]'
    xdotool search --classname '^zupo-mascot$' 2>/dev/null
}

mascot_id() {
    local id
    id=$(mascot_ids | head -n1)
    [[ -n $id ]] || { fail "no mascot window appeared"; exit 1; }
    echo "$id"
}

# Where the mascot $1 is on the X screen: "x y", or "hidden".
mascot_now() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || { echo gone; return; }
    if ! grep -q 'Map State: IsViewable' <<<"$info"; then
        echo hidden
        return
    fi
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}' <<<"$info"
}

# Waits up to 30 s for the mascot $2 to be at "x y" $3 (or "hidden"); fails with $1 and what it
# saw last otherwise.
expect_mascot_at() {
    local what=$1 id=$2 want=$3 now t
    for ((t = 0; t < 300; t++)); do
        now=$(mascot_now "$id")
        [[ $now == "$want" ]] && return 0
        sleep 0.1
    done
    fail "$what: expected '$want', saw '$now'"
    gnome_shot "$SHOTS/gnome-$TEST_NAME-mismatch.png"
    return 1
}

# Checks that the mascot $2 stays at "x y" $3 (or hidden) for two seconds.
expect_mascot_stays() {
    local what=$1 id=$2 want=$3 now t
    for ((t = 0; t < 20; t++)); do
        now=$(mascot_now "$id")
        [[ $now == "$want" ]] || { fail "$what: expected '$want' to stay, saw '$now'"; return 1; }
        sleep 0.1
    done
}

# The position kqtool run (the same core on the simulated desktop) gives for a foreground
# rectangle "L,T,R,B" with POSITION $2: prints "x y", or "hidden" when it shows no mascot.
kqtool_position() {
    "$KQTOOL" run --seconds 0.3 --position "$2" --foreground "$1" "$CONTAINER" |
        grep '"ev":"show"' | head -n1 | sed 's/.*"x":\([-0-9]*\),"y":\([-0-9]*\).*/\1 \2/' | grep . || echo hidden
}

# The mascot's place on the window titled $1 at position $2, for the frame the shell reports.
expected_on() {
    local frame
    frame=$(gnome_frame "$1")
    kqtool_position "${frame// /,}" "$2"
}

# The core's picture of the resting pose of pattern 1 and its shape as a mask: CORE, CORE_W,
# CORE_H, CORE_MASK; "x y" inside the shape (the middle of the mask's widest row) as INSIDE.
core_picture() {
    rm -rf "$WORK/core"
    "$KQTOOL" run --seconds 1 --pattern 1 --frames "$WORK/core" "$CONTAINER" >/dev/null
    CORE=$(ls "$WORK"/core/frame-*.png | tail -n1)
    read -r CORE_W CORE_H < <(identify -format '%w %h\n' "$CORE")
    CORE_MASK=$WORK/core-mask.png
    convert "$CORE" -alpha extract -threshold 50% "$CORE_MASK"
    convert "$CORE" -alpha off "$CORE_MASK" -compose Multiply -composite -define png:color-type=2 "$WORK/core-in.png"
    INSIDE=$(convert "$CORE_MASK" -depth 8 txt:- | awk -F'[,: ]+' '
        NR > 1 && ($0 ~ /#FFFFFF|white|gray\(255\)/) { n[$2]++; if (!($2 in first)) first[$2] = $1 }
        END { best = -1; for (y in n) if (n[y] > best) { best = n[y]; row = y }
              print first[row] + int(n[row] / 2), row }')
}

# How many pixels inside the character's shape differ between the screenshot $1 at "x y" $2 and
# the core's picture.
differing_in() {
    local x y count
    read -r x y <<<"$2"
    convert "$1" -crop "${CORE_W}x${CORE_H}+$x+$y" +repage -alpha off "$CORE_MASK" -compose Multiply -composite \
        -define png:color-type=2 "$WORK/shot-in.png" 2>/dev/null || { echo 999999; return; }
    count=$(compare -metric AE "$WORK/shot-in.png" "$WORK/core-in.png" null: 2>&1)
    [[ $count =~ ^[0-9]+$ ]] && echo "$count" || echo 999999
}
