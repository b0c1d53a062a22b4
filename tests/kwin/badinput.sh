#!/usr/bin/env bash
# Reports are another process's messages. Sent through KWin's own connection by a script of the
# test's own: a report of the wrong type, not JSON, of another version, with an absurd frame, and
# then a flood of twenty thousand broken ones. The mascot neither crashes nor hangs, says each kind
# of fault once on stderr, and follows the next real report. Calls from any other connection are
# refused.
source "$(dirname "$0")/test-lib.sh"
start_kwin
core_picture
kwin_target Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
expect_at "first show" "$(expected_on Editor 40)"
script=$(kwin_scripts_of "$MASCOT_PID")
bus=:$(sed 's/.*-\([0-9]*\)_\([0-9]*\)$/\1.\2/' <<<"$script")

call="callDBus('$bus', '/org/mascotproject/mascot', 'org.mascotproject.mascot.KWin'"
kwin_js "$call, 'Report', 42);
         $call, 'Report');
         $call, 'Report', 'not json');
         $call, 'Report', '{\"version\": 2}');
         $call, 'Report', '{\"version\": 1, \"outputs\": [], \"windows\": [{\"id\": 1, \"frame\": [0, 0, 99999999, 5]}]}');
         $call, 'Frobnicate', 'x');" >/dev/null
kwin_js "for (var i = 0; i < 20000; ++i) $call, 'Report', (i % 2) ? '{' : '[' + i + ']');" >/dev/null

# Still answering, and following the next real report.
listed=$(timeout 30 "$BIN/mascotctl" list)
check "mascotctl still gets an answer after the flood" grep -q . <<<"$listed"
kwin_place Editor 200 420
expect_at "follows the target after the flood" "$(expected_on Editor 40)"

# From another connection: refused with an error, said once.
other=$(gdbus call --session -d "$bus" -o /org/mascotproject/mascot -m org.mascotproject.mascot.KWin.Report '{}' 2>&1)
check "a report from another connection is refused" grep -q InvalidArgs <<<"$other"
gdbus call --session -d "$bus" -o /org/mascotproject/mascot -m org.mascotproject.mascot.KWin.Report '{}' >/dev/null 2>&1

kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
# Each kind of fault once: the text-less call, the broken and partial reports, the stranger.
lines=$(grep -c . "$dir/stderr.txt")
((lines >= 4 && lines <= 8)) || fail "expected each kind of fault said once (4 to 8 lines), saw $lines lines"
check "the stranger's call is said" grep -q "do not come from KWin" "$dir/stderr.txt"
check "a broken report is said" grep -q "a report was ignored" "$dir/stderr.txt"
check "a partly usable report is said" grep -q "read in part" "$dir/stderr.txt"
cp "$dir/stderr.txt" "$WORK/said.txt"
cat "$WORK/said.txt"
: >"$dir/stderr.txt"
