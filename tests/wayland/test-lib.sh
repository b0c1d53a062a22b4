# What every Wayland test shares: a private headless sway, mascots started in folders of their
# own, the core's own picture of the character (kqtool run --frames) to find it on the screen with,
# and checks that say what was expected and what was seen. Set by CTest: BIN, KQTOOL, PROGRAM,
# CONTAINER, SHOTS. Exits with 77 (skipped) where sway and its tools are not installed.
set -uo pipefail
[[ -n ${WL_TRACE:-} ]] && set -x
source "$(dirname "${BASH_SOURCE[0]}")/sway-lib.sh"

TEST_NAME=$(basename "$0" .sh)
if missing=$(sway_missing) && [[ -n $missing ]]; then
    echo "$TEST_NAME: skipped: $missing"
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh"
mkdir -p "$SHOTS"
WORK=$(mktemp -d)

stop_all() {
    sway_stop
    rm -rf "$WORK"
}
finish() {
    finish_checks stop_all
}
trap finish EXIT

# Starts DIR/PROGRAM on the Wayland backend; MASCOT_PID is its pid.
start_mascot() {
    sway_spawn "$1/$2" 2>>"$1/stderr.txt"
    MASCOT_PID=$SWAY_LAST_PID
}

# The position kqtool run (the same core on the simulated desktop) gives for a foreground
# rectangle "L,T,R,B" with POSITION $2: prints "x y".
kqtool_position() {
    "$KQTOOL" run --seconds 0.3 --position "$2" --foreground "$1" "$CONTAINER" |
        grep '"ev":"show"' | head -n1 | sed 's/.*"x":\([-0-9]*\),"y":\([-0-9]*\).*/\1 \2/' | grep . || echo none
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

# The picture $1 with every pixel outside the core's shape made black, as $2. (A multiply by the
# mask: copying the mask in as opacity gives an all-black picture for any input.)
inside() {
    convert "$1" -alpha off "$CORE_MASK" -compose Multiply -composite -define png:color-type=2 "$2"
}

# How many pixels inside the shape differ between the screen at "x y" and the core's picture.
differing_at() {
    local x=$1 y=$2
    grim -g "$x,$y ${CORE_W}x$CORE_H" "$WORK/screen.png" 2>/dev/null || { echo 999999; return; }
    inside "$WORK/screen.png" "$WORK/screen-in.png"
    local count
    count=$(compare -metric AE "$WORK/screen-in.png" "$WORK/core-in.png" null: 2>&1)
    [[ $count =~ ^[0-9]+$ ]] && echo "$count" || echo 999999
}

# Waits (up to $3 tenths of a second) until the character shows at "x y", pixel for pixel inside
# its shape; fails with what it saw otherwise.
expect_at() {
    local what=$1 x y seconds=${3:-30} seen end
    read -r x y <<<"$2"
    end=$((SECONDS + seconds))
    while :; do
        seen=$(differing_at "$x" "$y")
        [[ $seen == 0 ]] && return 0
        ((SECONDS < end)) || break
        sleep 0.1
    done
    fail "$what: the character is not at $x,$y ($seen pixels inside its shape differ)"
    grim "$SHOTS/wayland-$TEST_NAME-mismatch.png" 2>/dev/null
    return 1
}

# Waits until the character no longer shows at "x y" (most of its shape differs), and checks that
# it stays away for a second.
expect_gone_from() {
    local what=$1 x y seen half
    read -r x y <<<"$2"
    half=$(( $(convert "$CORE_MASK" -format '%[fx:round(mean*w*h)]' info:) / 2 ))
    local end=$((SECONDS + 30))
    while :; do
        seen=$(differing_at "$x" "$y")
        ((seen > half || SECONDS >= end)) && break
        sleep 0.1
    done
    if ((seen <= half)); then
        fail "$what: the character is still at $x,$y ($seen of its pixels differ)"
        grim "$SHOTS/wayland-$TEST_NAME-still-there.png" 2>/dev/null
        return 1
    fi
    sleep 1
    seen=$(differing_at "$x" "$y")
    ((seen > half)) || fail "$what: the character came back to $x,$y"
}

# The mascot's expected place on the target with app id $1 at position $2.
expected_on() {
    local frame
    frame=$(sway_frame "$1")
    kqtool_position "${frame// /,}" "$2"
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

# Pointer input through sway's seat, in layout pixels.
pointer_to() { swaymsg seat seat0 cursor set "$1" "$2" >/dev/null; }
pointer_press() { swaymsg seat seat0 cursor press "${1:-button1}" >/dev/null; }
pointer_release() { swaymsg seat seat0 cursor release "${1:-button1}" >/dev/null; }
