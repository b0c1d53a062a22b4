#!/usr/bin/env bash
# The X server going away under a running mascot: the program ends by itself, without a crash,
# and the settings are written first.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\n')
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
mascot_pos "$m" >/dev/null
# Emptied, so that what is read afterwards was written at the end.
: >"$dir/savedata.dat"
kill "${DESK_PIDS[0]}"  # the X server, started first
wait_exit "$MASCOT_PID"
# Qt's xcb layer ends the process with status 1 when its connection breaks; a crash would be a
# signal (status above 128), a hang "running".
check_eq "exit status after the X server went away" 1 "$EXIT_STATUS"
check_eq "position saved" 40 "$(setting "$dir" Mascot-DEMO Position)"
# The one line Qt prints then is expected; anything else on stderr is not.
grep -v 'X11 connection broke' "$dir/stderr.txt" >"$dir/stderr.rest" || true
mv "$dir/stderr.rest" "$dir/stderr.txt"
