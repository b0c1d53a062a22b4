#!/usr/bin/env bash
# Input and control on a headless GNOME Shell, with the shell's own pointer (a virtual device of
# the tests' helper extension, so that every click goes through the compositor as a user's
# does): a click on the character reaches it (its shape changes as it hops) and leaves the focus
# on the native window it sits on; mascotctl lists, re-tracks and commands the mascots there, and close-all closes
# both characters, each saving its settings.
source "$(dirname "$0")/test-lib.sh"
start_shell
core_picture

gnome_target target-notes Notes 700 420 420 260 || exit 1
gnome_target target-editor Editor 250 300 420 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
id=$(mascot_id)
pos=$(expected_on Editor 40)
expect_mascot_at "on the editor" "$id" "$pos"
read -r mx my <<<"$pos"
read -r ix iy <<<"$INSIDE"

# A click on the character: it hops (its shape changes), the editor keeps the focus.
exec {watch}< <("$BIN/shape-rects" --watch "$id" 20)
read -r -t 20 -u "$watch" line
check_eq "watching the mascot's shape" ready "$line"
gnome_call Click $((mx + ix)) $((my + iy)) 1 >/dev/null
read -r -t 25 -u "$watch" line
exec {watch}<&-
check_eq "the click reached the character" changed "$line"
for ((t = 0; t < 20; t++)); do
    focus=$(gnome_call Focused)
    [[ $focus == Editor ]] || { fail "a click on the mascot took the focus from the editor to '$focus'"; break; }
    sleep 0.1
done
gnome_shot "$SHOTS/gnome-input-clicked.png"

# A click on a transparent pixel of the mascot's window does not reach the window under it on
# GNOME Shell 43: the shell picks the whole XWayland window, whatever its bounding and input
# shapes say (the X server itself honours them). The shell's pick is recorded here, so that a
# shell that learns to honour the shape shows up as a changed result.
gnome_place Notes 250 40 420 240 || fail "the notes did not move under the mascot"
gnome_focus Editor
expect_mascot_at "still on the editor" "$id" "$pos"
check_eq "the test point is outside the shape" 0 "$(convert "$CORE_MASK" -format '%[fx:p{1,1}.r]' info:)"
echo "the shell's pick on a transparent pixel of the mascot: $(gnome_call Pick $((mx + 1)) $((my + 1)))"
check_eq "the shell's pick inside the character" ZupoMascot "$(gnome_call Pick $((mx + ix)) $((my + iy)))"
check_eq "the shell's pick beside the mascot's window" target-notes "$(gnome_call Pick $((mx - 5)) $((my + 5)))"

# mascotctl on Xwayland's display: a second character joins; list, track, then close-all.
first_pid=$MASCOT_PID
dir2=$(mascot_dir mascot-second '[Mascot-SECOND]\nPosition=80\nPattern=1\n')
start_mascot "$dir2" mascot-second
second_pid=$MASCOT_PID
gnome_wait 300 sh -c "[ \"\$('$BIN/mascotctl' list | grep -c shown)\" = 2 ]" ||
    fail "mascotctl does not list two shown mascots: $("$BIN/mascotctl" list 2>&1)"
list=$("$BIN/mascotctl" list)
[[ $list == *mascot-demo* && $list == *mascot-second* ]] || fail "mascotctl list names the programs: $list"
"$BIN/mascotctl" track >/dev/null || fail "mascotctl track failed"
"$BIN/mascotctl" --window "$id" command 32802 >/dev/null || fail "close-all through mascotctl failed"
wait_exit "$second_pid"
check_eq "the second mascot's exit status after close-all" 0 "$EXIT_STATUS"
wait_exit "$first_pid"
check_eq "the first mascot's exit status after close-all" 0 "$EXIT_STATUS"
check_eq "the first mascot's Position saved" 40 "$(setting "$dir" Mascot-DEMO Position)"
check_eq "the second mascot's Position saved" 80 "$(setting "$dir2" Mascot-SECOND Position)"
check_eq "no mascot left" "" "$("$BIN/mascotctl" list 2>/dev/null)"
