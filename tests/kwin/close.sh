#!/usr/bin/env bash
# Closing on a headless KWin: mascotctl finds the running mascots and lists, re-tracks and closes
# them; one mascot's close-all closes the other character's too; each unloads its KWin script as
# it ends. A mascot killed outright leaves its script behind: the script then falls silent
# without filling KWin's log, and the next mascot unloads it. When KWin goes away the mascot ends
# without a crash and saves its settings.
source "$(dirname "$0")/test-lib.sh"
start_kwin
core_picture
kwin_target Editor 300 300 412 300 || exit 1

loaded() { gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.isScriptLoaded "$1"; }

first=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=90\nPattern=1\n')
start_mascot "$first" "$PROGRAM"
first_pid=$MASCOT_PID
expect_at "the first mascot" "$(expected_on Editor 90)"
second=$(mascot_dir mascot-second '[Mascot-SECOND]\nPosition=0\nPattern=1\n')
start_mascot "$second" mascot-second
second_pid=$MASCOT_PID
expect_at "the second mascot" "$(expected_on Editor 0)"
kwin_shot "$SHOTS/kwin-close-two.png"
first_script=$(kwin_scripts_of "$first_pid")
second_script=$(kwin_scripts_of "$second_pid")

listed=$("$BIN/mascotctl" list)
check_eq "mascots listed" 2 "$(grep -c ' shown ' <<<"$listed")"
read -r fx fy <<<"$(expected_on Editor 90)"
check "the first mascot's place is listed" grep -q " shown $fx $fy $CORE_W $CORE_H\$" <<<"$listed"
check_eq "mascotctl track" 0 "$("$BIN/mascotctl" track; echo $?)"
id=$(grep " $fx $fy " <<<"$listed" | cut -d' ' -f1)

# Close-all (32802) sent to one closes both, each through its own close handling.
"$BIN/mascotctl" --window "$id" command 32802
wait_exit "$first_pid" 150
check_eq "the first mascot's exit status after close-all" 0 "$EXIT_STATUS"
wait_exit "$second_pid" 150
check_eq "the second mascot's exit status after close-all" 0 "$EXIT_STATUS"
check_eq "the second mascot's settings saved" 0 "$(setting "$second" Mascot-SECOND Position)"
check_eq "the first mascot's script unloaded" "(false,)" "$(loaded "$first_script")"
check_eq "the second mascot's script unloaded" "(false,)" "$(loaded "$second_script")"
check_eq "no copies of the scripts are left" "" "$(ls "$XDG_RUNTIME_DIR" | grep '^mascot-kwin-')"

# mascotctl close.
start_mascot "$first" "$PROGRAM"
expect_at "started again" "$(expected_on Editor 90)"
check_eq "mascotctl close" 0 "$("$BIN/mascotctl" close; echo $?)"
wait_exit "$MASCOT_PID" 150
check_eq "exit status after mascotctl close" 0 "$EXIT_STATUS"

# Killed outright, a mascot cannot unload its script. The script asks the bus whether its mascot
# is still there (at a change, at most every ten seconds), finds it gone and stops reporting;
# KWin's log gets no complaint about it. The next mascot unloads it. Watched on the bus.
start_mascot "$first" "$PROGRAM"
killed_pid=$MASCOT_PID
expect_at "before the kill" "$(expected_on Editor 90)"
killed_script=$(kwin_scripts_of "$killed_pid")
killed_bus=:$(sed 's/.*-\([0-9]*\)_\([0-9]*\)$/\1.\2/' <<<"$killed_script")
kwin_spawn dbus-monitor --session "type='method_call',member='NameHasOwner'" \
    "type='method_call',interface='org.mascotproject.mascot.KWin'" >"$WORK/monitor.txt" 2>&1
kwin_wait 100 grep -q NameAcquired "$WORK/monitor.txt"
kill -KILL "$killed_pid"
wait_exit "$killed_pid"
check_eq "the killed mascot's script is still loaded" "(true,)" "$(loaded "$killed_script")"
log_lines=$(wc -l <"$KWIN_HOME/kwin.log")
asked() { grep -A1 'member=NameHasOwner' "$WORK/monitor.txt" | grep -qF "\"$killed_bus\""; }
# Moves half a second apart, for up to thirty seconds, until the script has asked.
x=300
end=$((SECONDS + 30))
while ! asked && ((SECONDS < end)); do
    x=$((x == 300 ? 320 : 300))
    kwin_place Editor "$x" 300
    sleep 0.5
done
check "the script asked whether its mascot is there" asked
reports() { grep -c "destination=$killed_bus .*member=Report" "$WORK/monitor.txt"; }
before=$(reports)
((before > 0)) || fail "the script reported to the killed mascot before it asked (saw none)"
for x in 340 360 380 400; do kwin_place Editor "$x" 300; done
kwin_wait 100 sh -c '[ "$1" = "400 300 812 600" ]' _ "$(kwin_frame Editor)"
check_eq "reports to the killed mascot after the script found it gone" "$before" "$(reports)"
check_eq "KWin's log after reports to a killed mascot" "" \
    "$(tail -n +"$((log_lines + 1))" "$KWIN_HOME/kwin.log" | grep -v '^js: q' | grep -i -e error -e warn)"
kwin_place Editor 300 300
start_mascot "$first" "$PROGRAM"
expect_at "the next mascot" "$(expected_on Editor 90)"
check_eq "the next mascot unloaded the killed one's script" "(false,)" "$(loaded "$killed_script")"
check_eq "and removed its copy" "" "$(ls "$XDG_RUNTIME_DIR" | grep -F "$killed_script")"

# KWin goes away under a running mascot: it ends, saves and does not crash.
"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID" 150
sed -i 's/^Position=.*/Position=70/' "$first/savedata.dat"
start_mascot "$first" "$PROGRAM"
expect_at "before KWin goes" "$(expected_on Editor 70)"
kill "$KWIN_PID"
wait_exit "$MASCOT_PID" 150
case $EXIT_STATUS in
    0 | 1) ;;
    *) fail "the mascot ended with status $EXIT_STATUS when KWin went away (a crash?)" ;;
esac
check_eq "settings saved when KWin went away" 70 "$(setting "$first" Mascot-DEMO Position)"
# Qt's own connection reports the loss on stderr; that one line is expected here.
grep -v -e 'The Wayland connection broke' -e 'Did the Wayland compositor die' "$first/stderr.txt" >"$first/stderr.rest" || true
mv "$first/stderr.rest" "$first/stderr.txt"
