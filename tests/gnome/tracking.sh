#!/usr/bin/env bash
# Tracking on a headless GNOME Shell through the mascots' extension: the mascot (an X11 window
# through XWayland) perches where the core's formula puts it on a native Wayland window's frame
# (the place kqtool run computes for the frame the shell reports), at the same place in the
# shell's coordinates as on the X screen, above the window even when the window is raised,
# follows it when it moves or is resized, also near the top bar (where the shell's window
# manager would push an ordinary window down), changes targets with the focus, hides for a
# maximised one, saves its settings at SIGTERM, and hides in "Fixed" 1 on the top bar.
source "$(dirname "$0")/test-lib.sh"
start_shell
core_picture

gnome_target target-editor Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
id=$(mascot_id)

pos=$(expected_on Editor 40)
expect_mascot_at "first show on the editor" "$id" "$pos"
# The shell places the XWayland window where the X screen has it: the coordinates agree.
check_eq "the mascot's place in the shell's coordinates" "$pos" "$(gnome_call Frame ZUPO_MASCOT | awk '{print $1, $2}')"
gnome_shot "$SHOTS/gnome-tracking-perched.png"
check_eq "the character drawn on the editor (pixels that differ inside its shape)" 0 \
    "$(differing_in "$SHOTS/gnome-tracking-perched.png" "$pos")"
# Left alone by the window manager (so never in a taskbar, never placed elsewhere), and never
# given the focus.
xwininfo -id "$id" -all | grep -q "Override Redirect State: yes" || fail "the mascot window is managed"
check_eq "focus after the mascot showed" Editor "$(gnome_call Focused)"

# Raising the target keeps the mascot above it.
gnome_focus Editor
order=$(gnome_call Stacking | grep -nx -e ZupoMascot -e target-editor | head -n1)
check_eq "the window on top of the editor" ZupoMascot "${order#*:}"

# Follows a moved and resized target.
gnome_place Editor 120 420 500 300 || fail "the editor did not move"
pos=$(expected_on Editor 40)
expect_mascot_at "after the target moved" "$id" "$pos"

# Near the top bar: the mascot reaches above the work area, where it belongs.
gnome_place Editor 200 60 500 300 || fail "the editor did not move up"
pos=$(expected_on Editor 40)
(( ${pos#* } < 32 )) || fail "the test's target is not near the top bar: the mascot would be at $pos"
expect_mascot_at "on a target just below the top bar" "$id" "$pos"
gnome_shot "$SHOTS/gnome-tracking-top.png"

# Another window in focus becomes the target.
gnome_target target-notes Notes 640 300 500 250 || exit 1
pos=$(expected_on Notes 40)
expect_mascot_at "on the window that took the focus" "$id" "$pos"

# A maximised target reaches the top of the work area: the mascot hides, and comes back.
gnome_call Maximize Notes true >/dev/null
expect_mascot_at "a maximised target" "$id" hidden
check "the report says the target is maximised" sh -c "gdbus call --session -d org.gnome.Shell -o /zupo/Mascot/Windows -m zupo.Mascot.Windows.Current | grep -q '\"maximized\":true'"
gnome_call Maximize Notes false >/dev/null
gnome_wait 300 sh -c "[ \"\$(gdbus call --session -d org.gnome.Shell -o /zupo/MascotTest -m zupo.MascotTest.Frame Notes | tr -d \"(),'\")\" = '640 300 500 250' ]" ||
    fail "the notes did not come back from maximised"
expect_mascot_at "back on the target after maximised" "$id" "$pos"

# SIGTERM closes it as a close request does: status 0, the settings saved.
kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status after SIGTERM" 0 "$EXIT_STATUS"
check_eq "Position saved" 40 "$(setting "$dir" Mascot-DEMO Position)"

# "Fixed" 1: the top bar is the taskbar, at the top of the screen, where the formula shows no
# mascot (as kqtool run says for its rectangle).
sed -i 's/^Fixed=.*/Fixed=1/' "$dir/savedata.dat"
start_mascot "$dir" "$PROGRAM"
id=$(mascot_id)
bar=$(gdbus call --session -d org.gnome.Shell -o /zupo/Mascot/Windows -m zupo.Mascot.Windows.Current |
    sed -n 's/.*"panels":\[\[\([-0-9]*\),\([-0-9]*\),\([0-9]*\),\([0-9]*\)\]\].*/\1,\2,\3,\4/p')
[[ -n $bar ]] || fail "the report names no top bar"
IFS=, read -r bx by bw bh <<<"$bar"
check_eq "the top bar in Fixed 1" hidden "$(kqtool_position "$bx,$by,$((bx + bw)),$((by + bh))" 40)"
expect_mascot_stays "Fixed 1 on the top bar" "$id" hidden
kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status in Fixed 1" 0 "$EXIT_STATUS"
