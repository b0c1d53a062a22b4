# What every KWin test shares: a private headless KWin, mascots started in folders of their own,
# the core's own picture of the character (kqtool run --frames) to find it on the screen with, and
# checks that say what was expected and what was seen. Set by CTest: BIN, KQTOOL, PROGRAM,
# CONTAINER, SHOTS. Exits with 77 (skipped), saying why, where KWin or its tools are not
# installed or KWin does not run on this machine.
set -uo pipefail
[[ -n ${KWIN_TRACE:-} ]] && set -x
source "$(dirname "${BASH_SOURCE[0]}")/kwin-lib.sh"

TEST_NAME=$(basename "$0" .sh)
if missing=$(kwin_missing) && [[ -n $missing ]]; then
    echo "$TEST_NAME: skipped: $missing"
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
mkdir -p "$SHOTS"
WORK=$(mktemp -d)

stop_all() {
    kwin_stop
    rm -rf "$WORK"
}
finish() {
    finish_checks stop_all
}
trap finish EXIT

# Starts KWin, or ends the test as skipped (status 77, with the reason) when KWin cannot run here.
start_kwin() {
    kwin_start
    case $? in
    0) return 0 ;;
    77)
        echo "$TEST_NAME: skipped: $KWIN_SKIP_REASON"
        trap - EXIT
        stop_all
        rm -f "$FAIL_LOG" "$MASCOT_DIRS_LOG"
        exit 77
        ;;
    *) fail "the test's KWin session could not be set up"; exit 1 ;;
    esac
}

# Starts DIR/PROGRAM (on the Wayland backend, which it picks on KWin); MASCOT_PID is its pid.
start_mascot() {
    kwin_spawn "$1/$2" 2>>"$1/stderr.txt"
    MASCOT_PID=$KWIN_LAST_PID
}

# The position kqtool run (the same core on the simulated desktop) gives for a foreground
# rectangle "L,T,R,B" with POSITION $2: prints "x y".
kqtool_position() {
    "$KQTOOL" run --seconds 0.3 --position "$2" --foreground "$1" "$CONTAINER" |
        grep '"ev":"show"' | head -n1 | sed 's/.*"x":\([-0-9]*\),"y":\([-0-9]*\).*/\1 \2/' | grep . || echo none
}

# The mascot's expected place on the window titled $1 at position $2.
expected_on() {
    local frame
    frame=$(kwin_frame "$1")
    [[ -n $frame ]] || { echo none; return; }
    kqtool_position "${frame// /,}" "$2"
}

# The core's picture of the resting pose of pattern $1 (1 by default; before its first blink), its
# size, and its shape as a mask: CORE, CORE_W, CORE_H, CORE_MASK.
core_picture() {
    rm -rf "$WORK/core"
    "$KQTOOL" run --seconds 1 --pattern "${1:-1}" --frames "$WORK/core" "$CONTAINER" >/dev/null
    CORE=$(ls "$WORK"/core/frame-*.png | tail -n1)
    read -r CORE_W CORE_H < <(identify -format '%w %h\n' "$CORE")
    CORE_MASK=$WORK/core-mask.png
    convert "$CORE" -alpha extract -threshold 50% "$CORE_MASK"
    inside "$CORE" "$WORK/core-in.png"
}

# The picture $1 with every pixel outside the core's shape made black, as $2.
inside() {
    convert "$1" -alpha off "$CORE_MASK" -compose Multiply -composite -define png:color-type=2 "$2"
}

# How many pixels inside the shape differ between the screen at "x y" and the core's picture.
differing_at() {
    local x=$1 y=$2
    kwin_shot "$WORK/screen.png" "$x $y $CORE_W $CORE_H" || { echo 999999; return; }
    inside "$WORK/screen.png" "$WORK/screen-in.png"
    local count
    count=$(compare -metric AE "$WORK/screen-in.png" "$WORK/core-in.png" null: 2>&1)
    [[ $count =~ ^[0-9]+$ ]] && echo "$count" || echo 999999
}

# Waits (up to $3 seconds, 30 unless given) until KWin places the mascot's surface at "x y" with
# the character's size, and the character shows there pixel for pixel inside its shape; fails
# with what it saw otherwise.
expect_at() {
    local what=$1 x y seconds=${3:-30} surface seen end
    read -r x y <<<"$2"
    end=$((SECONDS + seconds))
    while :; do
        surface=$(kwin_surface "$MASCOT_PID")
        if [[ $surface == "$x $y $CORE_W $CORE_H" ]]; then
            seen=$(differing_at "$x" "$y")
            [[ $seen == 0 ]] && return 0
        fi
        ((SECONDS < end)) || break
        sleep 0.1
    done
    fail "$what: the character is not at $x,$y (KWin places its surface at '${surface:-nowhere}'; ${seen:-no} pixels inside its shape differ)"
    kwin_shot "$SHOTS/kwin-$TEST_NAME-mismatch.png"
    return 1
}

# Waits until the mascot's surface is gone from KWin's list (a hidden mascot unmaps it) and the
# character no longer shows at "x y"; then checks that it stays away for a second.
expect_hidden() {
    local what=$1 x y surface end
    read -r x y <<<"$2"
    end=$((SECONDS + 30))
    while :; do
        surface=$(kwin_surface "$MASCOT_PID")
        [[ -z $surface ]] && break
        ((SECONDS < end)) || break
        sleep 0.1
    done
    if [[ -n $surface ]]; then
        fail "$what: the mascot still shows (KWin places its surface at $surface)"
        kwin_shot "$SHOTS/kwin-$TEST_NAME-still-there.png"
        return 1
    fi
    local half seen
    half=$(( $(convert "$CORE_MASK" -format '%[fx:round(mean*w*h)]' info:) / 2 ))
    seen=$(differing_at "$x" "$y")
    ((seen > half)) || fail "$what: KWin lists no surface, but the character still shows at $x,$y"
    sleep 1
    [[ -z $(kwin_surface "$MASCOT_PID") ]] || fail "$what: the mascot came back"
}

# "x y" inside the character (the middle of the mask's widest row) and "x y" outside its shape
# (the first transparent pixel of its top row), in the window's pixels.
shape_points() {
    convert "$CORE_MASK" -depth 8 txt:- | awk -F'[,: ]+' '
        NR > 1 { x = $1; y = $2; white = ($0 ~ /#FFFFFF|white|gray\(255\)/)
                 if (white) { n[y]++; if (!(y in first)) first[y] = x }
                 else if (y == 0 && !outside) { outside = x " " y } }
        END { best = -1; for (y in n) if (n[y] > best) { best = n[y]; row = y }
              print first[row] + int(n[row] / 2), row; print outside }'
}
