#!/usr/bin/env bash
# Closing on a headless sway: mascotctl finds the running mascots through their registry and
# lists, re-tracks and closes them with the same exit statuses as on X11; one mascot's close-all
# closes the other character's too; and when the compositor goes away the mascot ends without a
# crash and saves its settings.
source "$(dirname "$0")/test-lib.sh"
sway_start || exit 1
core_picture
sway_target target-editor Editor 300 300 412 300 || exit 1

check_eq "mascotctl without a mascot" 1 "$("$BIN/mascotctl" list >/dev/null 2>&1; echo $?)"
check_eq "mascotctl with a bad command line" 64 "$("$BIN/mascotctl" frobnicate >/dev/null 2>&1; echo $?)"

first=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=90\nPattern=1\n')
start_mascot "$first" "$PROGRAM"
first_pid=$MASCOT_PID
second=$(mascot_dir mascot-second '[Mascot-SECOND]\nPosition=0\nPattern=1\n')
start_mascot "$second" mascot-second
second_pid=$MASCOT_PID
expect_at "the first mascot" "$(expected_on target-editor 90)"
expect_at "the second mascot" "$(expected_on target-editor 0)"

listed=$("$BIN/mascotctl" list)
check_eq "mascots listed" 2 "$(grep -c ' shown ' <<<"$listed")"
read -r fx fy <<<"$(expected_on target-editor 90)"
check "the first mascot's place is listed" grep -q " shown $fx $fy $CORE_W $CORE_H\$" <<<"$listed"
check_eq "mascotctl track" 0 "$("$BIN/mascotctl" track; echo $?)"
id=$(head -n1 <<<"$listed" | cut -d' ' -f1)
check_eq "mascotctl shape of one window" yes "$("$BIN/mascotctl" --window "$id" shape | grep -q '^[0-9]* [0-9]* [0-9]* [0-9]*$' && echo yes)"
check_eq "mascotctl with an unknown window" 1 "$("$BIN/mascotctl" --window 0x1234 track >/dev/null 2>&1; echo $?)"

# Close-all (32802) sent to one closes both, each through its own close handling.
"$BIN/mascotctl" --window "$id" command 32802
wait_exit "$first_pid" 150
check_eq "the first mascot's exit status after close-all" 0 "$EXIT_STATUS"
wait_exit "$second_pid" 150
check_eq "the second mascot's exit status after close-all" 0 "$EXIT_STATUS"
check_eq "the second mascot's settings saved" 0 "$(setting "$second" Mascot-SECOND Position)"
check_eq "no mascot is registered any more" 1 "$("$BIN/mascotctl" list >/dev/null 2>&1; echo $?)"

# mascotctl close.
start_mascot "$first" "$PROGRAM"
expect_at "started again" "$(expected_on target-editor 90)"
check_eq "mascotctl close" 0 "$("$BIN/mascotctl" close; echo $?)"
wait_exit "$MASCOT_PID" 150
check_eq "exit status after mascotctl close" 0 "$EXIT_STATUS"

# The compositor goes away under a running mascot: it ends, saves and does not crash.
sed -i 's/^Position=.*/Position=70/' "$first/savedata.dat"
start_mascot "$first" "$PROGRAM"
expect_at "before the compositor goes" "$(expected_on target-editor 70)"
kill "$SWAY_PID"
wait_exit "$MASCOT_PID" 150
case $EXIT_STATUS in
    0 | 1) ;;
    *) fail "the mascot ended with status $EXIT_STATUS when the compositor went away (a crash?)" ;;
esac
check_eq "settings saved when the compositor went away" 70 "$(setting "$first" Mascot-DEMO Position)"
# Qt's own connection reports the loss on stderr; that one line is expected here.
grep -v -e 'The Wayland connection broke' -e 'Did the Wayland compositor die' "$first/stderr.txt" >"$first/stderr.rest" || true
mv "$first/stderr.rest" "$first/stderr.txt"
