#!/usr/bin/env bash
# Bad reports from the shell's own connection (sent by the tests' helper extension, as the
# mascots' extension would send them): arguments of the wrong type or number, text that is no
# report, a report of absurd rectangles, a flood of thousands. The mascot neither crashes nor
# hangs, keeps its place on the last good report, says each kind of fault once on stderr, and
# follows the next good report. Then a mascot that crashed (SIGKILL) and a shell without any
# mascot leave no error of the extension in the shell's log while windows come and go.
source "$(dirname "$0")/test-lib.sh"
start_shell

gnome_target target-editor Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
id=$(mascot_id)
pos=$(expected_on Editor 40)
expect_mascot_at "on the editor" "$id" "$pos"

# The shell's report as it stands, with one more window of an absurd frame in it.
report=$(gnome_report | sed "s/^('//; s/',)\$//")
absurd=${report/\"windows\":\[/\"windows\":[{\"id\":5,\"title\":\"x\",\"class\":\"y\",\"frame\":[-99999999,0,99999999,5],\"visible\":true\},}
[[ $absurd == *99999999* ]] || fail "no report to spoil: $report"
declare -A cases=(
    [number]="i|"
    [two-texts]="ss|{}"
    [no-arguments]="|"
    [not-json]="s|{\"version\": 1, \"windows\": [ "
    [other-version]="s|{\"version\": 7}"
    [absurd]="s|$absurd"
)
for name in "${!cases[@]}"; do
    IFS='|' read -r signature text <<<"${cases[$name]}"
    gnome_call Emit "$signature" "$text" 3 >/dev/null || fail "$name: the helper could not send it"
done
# A flood: 5000 reports that cannot be used, in a few bursts.
for burst in 1 2 3 4 5; do
    gnome_call Emit s '[1, 2, 3]' 1000 >/dev/null || fail "the flood could not be sent"
done
# Still there, still answering the X server, and still where the last good report put it.
expect_mascot_stays "after the bad reports" "$id" "$pos"
kill -0 "$MASCOT_PID" 2>/dev/null || fail "the mascot ended during the bad reports"
"$BIN/mascotctl" track >/dev/null || fail "the mascot does not take messages after the flood"
# The next good report is followed.
gnome_place Editor 150 400 412 300 || fail "the editor did not move"
pos=$(expected_on Editor 40)
expect_mascot_at "after the flood, on the moved editor" "$id" "$pos"

# Each kind of fault said once; nothing else.
said=$(cat "$dir/stderr.txt")
: >"$dir/stderr.txt"
echo "$said" | sed 's/^/  stderr: /'
check_eq "lines the mascot said about the bad reports" 3 "$(grep -c "GNOME Shell's window list" <<<"$said")"
for what in 'not one text' 'cannot be used' 'used in part'; do
    check_eq "lines saying '$what'" 1 "$(grep -c "$what" <<<"$said")"
done
check_eq "lines about anything else" 0 "$(grep -vc "GNOME Shell's window list" <<<"$said")"

# A crashed mascot, then none at all: windows come and go, and the extension's reports go out to
# nobody without a word in the shell's log.
kill -KILL "$MASCOT_PID"
wait_exit "$MASCOT_PID"
gnome_target target-notes Notes 640 300 400 240 || exit 1
gnome_place Notes 500 200 400 240 || fail "the notes did not move"
gnome_focus Editor
gnome_wait 300 sh -c "gdbus call --session -d org.gnome.Shell -o /zupo/Mascot/Windows -m zupo.Mascot.Windows.Current | grep -q '\"focused\":[0-9]'" ||
    fail "the extension stopped reporting"
errors=$(grep -i -e zupo-mascot -e 'JS ERROR' -e 'JS WARNING' "$GNOME_HOME/shell.log" | grep -v zupo-mascot-test)
check_eq "the shell's log about the extension" "" "$errors"
