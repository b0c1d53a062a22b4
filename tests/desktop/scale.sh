#!/usr/bin/env bash
# Scale: on a display whose desktop asks programs for twice the size (Xft.dpi 192), a mascot
# without a Scale setting is drawn twice as large: the window is twice the frame, placed where
# kqtool run puts a mascot of that size, its shape is the core's region with every pixel a 2 x 2
# square, its pixels are the frame's enlarged the same way, and a click on a part of the shape
# that only the enlarged mascot covers runs the click handler. The cat, Scale=2 in its settings,
# then sits on the same desktop, a 2560 x 1600 screen of the size such displays have.
source "$(dirname "$0")/test-lib.sh"
DESK_SIZE=2560x1600
desk_start || exit 1
xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"

editor=$(start_target Editor --geometry 600x300+300+400)
activate "$editor"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
read -r x y < <(mascot_pos "$m")
work=$(mktemp -d)
MASCOT_DIRS+=("$work")

# The core's picture of the resting pose, before its first blink, and its size.
"$KQTOOL" run --seconds 1 --pattern 1 --frames "$work/core" "$CONTAINER" >/dev/null
core=$(ls "$work"/core/frame-*.png | tail -n1)
read -r w h < <(identify -format '%w %h\n' "$core")
read -r _ _ ww wh < <(desk_geometry "$m")
check_eq "window size" "$((2 * w)) $((2 * h))" "$ww $wh"
frame=$(outer_frame "$editor" | tr ' ' ',')
want=$("$KQTOOL" run --seconds 0.3 --position 40 --scale 2 --foreground "$frame" "$CONTAINER" |
    grep '"ev":"show"' | head -n1 | sed 's/.*"x":\([-0-9]*\),"y":\([-0-9]*\).*/\1 \2/')
check_eq "place of the mascot drawn twice as large" "$want" "$x $y"

# Enlarged by replication: -scale copies each pixel into a square when it magnifies by a whole
# factor.
convert "$core" -scale 200% "$work/core2.png"
window_shows "$m" "$work/core2.png" "$SHOTS/scale-window.png"
check_eq "pixels where the shape of X and the enlarged region differ" 0 "$SHAPE_DIFF"
check_eq "pixels inside the shape that differ from the enlarged frame" 0 "$PIXEL_DIFF"
desk_screenshot "$SHOTS/scale-perched.png"

# A click in the lower right quarter of the window: inside the enlarged shape, outside the
# frame-sized window a mascot drawn at 1 would have. The handler hops through other shapes.
convert "$work/core2.png" -alpha extract -threshold 50% "$work/core-mask.png"
read -r cx cy < <(convert "$work/core-mask.png" -crop "$((ww / 2))x$((wh / 2))+$((ww / 2))+$((wh / 2))" +repage \
    txt:- | awk -F'[,: ]+' '/#FFFFFF|white/ {print $1, $2; exit}')
[[ -n $cx ]] || fail "no pixel of the shape in the window's lower right quarter"
expect_change shape "$m" "a click inside the enlarged shape ran the handler" \
    xdotool mousemove $((x + ww / 2 + cx)) $((y + wh / 2 + cy)) click 1

"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
# Following the screen is what the user has: it is saved as such.
check_eq "saved scale" 0 "$(setting "$dir" Mascot-DEMO Scale)"

# The cat, its factor forced by its settings, on a window elsewhere on the large screen.
cat_editor=$(start_target "Cat Editor" --geometry 900x500+1400+700)
activate "$cat_editor"
cat_dir=$(mascot_dir "$SOUND_PROGRAM" '[Mascot-NEKO]\nScale=2\nPosition=30\n')
start_mascot "$cat_dir" "$SOUND_PROGRAM"
cat=$(mascot_id)
read -r x y < <(mascot_pos "$cat")
"$KQTOOL" run --seconds 0.5 --frames "$work/cat" "$(dirname "$CONTAINER")/neko.kq" >/dev/null
read -r w h < <(identify -format '%w %h\n' "$(ls "$work"/cat/frame-*.png | head -n1)")
read -r _ _ ww wh < <(desk_geometry "$cat")
check_eq "the cat's window size at Scale=2" "$((2 * w)) $((2 * h))" "$ww $wh"
desk_screenshot "$SHOTS/scale-cat-2560x1600.png"
"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID"
check_eq "the cat's exit status" 0 "$EXIT_STATUS"
check_eq "the cat's saved scale" 2 "$(setting "$cat_dir" Mascot-NEKO Scale)"
