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
core=$(ls "$work"/core/frame-*.png | tail -n1)
read -r w h < <(identify -format '%w %h\n' "$core")
convert "$core" -alpha extract -threshold 50% "$work/core-mask.png"

# The window's shape as X holds it, drawn as a mask of the same size.
shape_differs() {
    local rects draw=()
    rects=$("$BIN/shape-rects" "$m")
    [[ -n $rects ]] || { echo "no rectangles"; return; }
    while read -r rx ry rw rh; do
        draw+=(-draw "rectangle $rx,$ry $((rx + rw - 1)),$((ry + rh - 1))")
    done <<<"$rects"
    convert -size "${w}x$h" xc:black -fill white "${draw[@]}" -threshold 50% "$work/x-mask.png"
    compare -metric AE "$work/core-mask.png" "$work/x-mask.png" null: 2>&1
}
# Inside the shape the window shows the frame: both cut by the core's mask and compared.
# Multiplied by the mask: black outside the shape, the pixels as they are inside. (Copying the
# mask into the alpha channel and flattening made every picture black here, whatever it showed.)
cut() { convert "$1" -alpha off \( "$work/core-mask.png" -alpha off \) -compose Multiply -composite "$2"; }
cut "$core" "$work/core-in.png"
pixels_differ() {
    xwd -silent -id "$m" | convert xwd:- "$SHOTS/shape-window.png"
    cut "$SHOTS/shape-window.png" "$work/window-in.png"
    compare -metric AE "$work/window-in.png" "$work/core-in.png" null: 2>&1
}
# The first paint follows the first show as soon as the server exposes the window, which a
# loaded machine delays: looked at until both agree, for 20 s at most.
for ((t = 0; t < 100; t++)); do
    shape=$(shape_differs)
    pixels=$(pixels_differ)
    [[ $shape == 0 && $pixels == 0 ]] && break
    sleep 0.2
done
check_eq "pixels where the shape of X and the core's region differ" 0 "$shape"
check_eq "pixels inside the shape that differ from the frame" 0 "$pixels"
desk_screenshot "$SHOTS/shape-perched.png"
