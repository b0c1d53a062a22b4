#!/usr/bin/env bash
# A monitor at scale 2, in both of GNOME Shell's layout modes: in device pixels (its default) and
# in logical pixels (the scaled framebuffer, which fractional scaling uses). In both the shell's
# report and XWayland's screen share one coordinate space: the mascot perches where the core's
# formula puts it on the reported frame, and stands at the same place on the X screen and in the
# shell.
source "$(dirname "$0")/test-lib.sh"

for mode in physical logical; do
    GNOME_SIZE=2560x1600
    start_shell
    "$GNOME_PYTHON" "$TESTS/scale.py" 2 "$mode" || { fail "$mode: the monitor could not be scaled"; continue; }
    # The layout the report gives: 2560 wide in device pixels, 1280 in logical ones.
    want=2560
    [[ $mode == logical ]] && want=1280
    gnome_wait 300 sh -c "gdbus call --session -d org.gnome.Shell -o /zupo/Mascot/Windows -m zupo.Mascot.Windows.Current | grep -q '\"rect\":\[0,0,$want,'" ||
        fail "$mode: the report's layout is not $want wide: $(gnome_report)"
    check_eq "$mode: the X screen's width" "$want" "$(xwininfo -root | awk '/Width:/ {print $2}')"
    # Small enough that the shell does not maximise it at its first show.
    gnome_target target-editor Editor $((want / 4)) $((want / 4)) $((want / 4)) $((want / 8)) || exit 1
    dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
    start_mascot "$dir" "$PROGRAM"
    id=$(mascot_id)
    pos=$(expected_on Editor 40)
    expect_mascot_at "$mode: on the editor" "$id" "$pos"
    check_eq "$mode: the mascot's place in the shell's coordinates" "$pos" "$(gnome_call Frame ZUPO_MASCOT | awk '{print $1, $2}')"
    gnome_shot "$SHOTS/gnome-scaled-$mode.png"
    kill "$MASCOT_PID"
    wait_exit "$MASCOT_PID"
    check_eq "$mode: exit status" 0 "$EXIT_STATUS"
    gnome_stop
done
