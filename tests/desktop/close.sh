#!/usr/bin/env bash
# Closing: close-all sent to one mascot closes three mascots of two character builds, one of
# them hidden, each through its own close handling (exit status 0, its section saved);
# WM_DELETE_WINDOW and SIGTERM save as well.
source "$(dirname "$0")/test-lib.sh"
# The taskbar at the top of the screen: a mascot riding on it ("Fixed" 1) stays hidden.
DESK_PANEL=top desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
shared=$(mascot_dir "$PROGRAM" '[Mascot-SECOND]\nFixed=1\nPosition=30\n')
cp "$BIN/mascot-second" "$shared/"
start_mascot "$shared" "$PROGRAM"
pid1=$MASCOT_PID
start_mascot "$shared" mascot-second
pid2=$MASCOT_PID
other=$(mascot_dir "$PROGRAM")
start_mascot "$other" "$PROGRAM"
pid3=$MASCOT_PID
# Each mascot shows itself on its first tracking pass, which a loaded machine can delay by
# seconds: wait until the two that perch on the editor are shown; the one riding on the taskbar
# at the top stays hidden throughout.
hidden_and_shown() {
    local list
    list=$("$BIN/mascotctl" list 2>/dev/null)
    echo "$(grep -c hidden <<<"$list") $(grep -c shown <<<"$list")"
}
desk_wait 300 sh -c "[ \$(\"$BIN/mascotctl\" list | wc -l) = 3 ]" || fail "three mascots expected"
desk_wait 300 sh -c "[ \$(\"$BIN/mascotctl\" list | grep -c shown) = 2 ]"
check_eq "shown and hidden mascots" "1 2" "$(hidden_and_shown)"
list=$("$BIN/mascotctl" list)
# Each line names the mascot's program after the id, the state and the rectangle.
check_eq "the programs in the list" "$(printf '%s\n' "$PROGRAM" "$PROGRAM" mascot-second | sort | xargs)" \
    "$(awk 'NF == 7 {print $7}' <<<"$list" | sort | xargs)"
# A command no mascot knows is refused with a message and sent to none.
out=$("$BIN/mascotctl" command 32801 2>&1)
check_eq "exit status of an unknown command" 64 "$?"
[[ $out == *"no mascot knows command 32801"* ]] || fail "the refusal of an unknown command says: $out"
desk_screenshot "$SHOTS/close-three-mascots.png"

# Close-all, sent to one of the shown ones.
shown=$(awk '/shown/{print $1; exit}' <<<"$list")
"$BIN/mascotctl" --window "$shown" command 32802
for pid in $pid1 $pid2 $pid3; do
    wait_exit "$pid"
    check_eq "exit status of $pid after close-all" 0 "$EXIT_STATUS"
done
check_eq "no mascot left" "" "$("$BIN/mascotctl" list 2>/dev/null)"
for section in Mascot-DEMO Mascot-SECOND; do
    check_eq "$section saved" 0 "$(setting "$shared" "$section" TopMost)"
done
check_eq "the hidden mascot's settings kept" 30 "$(setting "$shared" Mascot-SECOND Position)"
check_eq "the other folder's section saved" 90 "$(setting "$other" Mascot-DEMO Position)"

# WM_DELETE_WINDOW, and SIGTERM: each saves.
for way in close sigterm; do
    dir=$(mascot_dir "$PROGRAM")
    start_mascot "$dir" "$PROGRAM"
    desk_wait 300 sh -c "\"$BIN/mascotctl\" list | grep -q shown" || fail "the mascot was not shown"
    if [[ $way == close ]]; then "$BIN/mascotctl" close >/dev/null; else kill -TERM "$MASCOT_PID"; fi
    wait_exit "$MASCOT_PID"
    check_eq "exit status after $way" 0 "$EXIT_STATUS"
    check_eq "saved after $way" 90 "$(setting "$dir" Mascot-DEMO Position)"
done

# Settings that cannot be saved (a folder stands where the file should be): the program still
# ends normally, and says so in one line on stderr, the only line it ever writes there.
dir=$(mascot_dir "$PROGRAM")
mkdir "$dir/savedata.dat"
start_mascot "$dir" "$PROGRAM"
desk_wait 300 sh -c "\"$BIN/mascotctl\" list | grep -q shown" || fail "the mascot was not shown"
kill -TERM "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status when the settings cannot be saved" 0 "$EXIT_STATUS"
check_eq "one line about the lost settings" 1 "$(grep -c 'settings could not be saved' "$dir/stderr.txt")"
check_eq "nothing else on stderr" 1 "$(wc -l <"$dir/stderr.txt")"
: >"$dir/stderr.txt"
