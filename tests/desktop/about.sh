#!/usr/bin/env bash
# The About box opened while the mascot is hidden (nothing is active to perch on): it shows, and
# closing it leaves the program running, as the last visible window of a Qt program would not.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

dir=$(mascot_dir "$PROGRAM")
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
check_hidden "nothing active" "$m"
"$BIN/mascotctl" command 57664 >/dev/null
# The program's only visible window is then the box.
wait_dialog "$m" shown 200
box=$(program_dialog "$m")
[[ -n $box ]] || fail "no About box appeared"
desk_screenshot "$SHOTS/about-hidden.png"
if [[ -n $box ]]; then
    # Closed from its title bar, as a person would (the window manager asks it to close).
    wmctrl -i -c "$box"
    wait_dialog "$m" gone 200 || fail "the About box did not close"
fi
sleep 1
check "running after the About box closed" kill -0 "$MASCOT_PID"
"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
