#!/usr/bin/env bash
# `mascot --gnome-extension on|off` and what a starting mascot says about the extension. While
# the shell runs the extension: off stops it, a mascot started then says once that it is off and
# how to switch it on, and on starts it again, after which that mascot perches on the native
# window without a restart. Then a session that was logged in before the extension was
# installed: on enables it in the settings and says that GNOME starts it at the next log-in,
# and a mascot started then says the same once.
source "$(dirname "$0")/test-lib.sh"
start_shell

settings() { gsettings get org.gnome.shell enabled-extensions; }
# The shell writes the setting through the settings service, a moment after it answered.
lists_extension() { [[ $(settings) == *"'zupo-mascot'"* ]]; }

out=$("$BIN/$PROGRAM" --gnome-extension sideways 2>&1)
check_eq "exit status of a bad --gnome-extension value" 64 "$?"
[[ $out == *"--gnome-extension takes on or off"* ]] || fail "the usage error does not say what is wrong: $out"

gnome_target target-editor Editor 300 300 412 300 || exit 1
out=$("$BIN/$PROGRAM" --gnome-extension off 2>&1)
check_eq "exit status of --gnome-extension off" 0 "$?"
check_eq "what off says" "$PROGRAM: the GNOME Shell extension zupo-mascot is off" "$out"
gnome_wait 300 eval '! lists_extension' || fail "the setting still lists the extension: $(settings)"
gnome_wait 300 sh -c '! gdbus call --session -d org.gnome.Shell -o /zupo/Mascot/Windows -m zupo.Mascot.Windows.Current' ||
    fail "the extension still answers after off"

dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
id=$(mascot_id)
# Only X11 windows are followed now, and the editor is a Wayland one.
expect_mascot_stays "without the extension" "$id" hidden
said=$(cat "$dir/stderr.txt")
: >"$dir/stderr.txt"
check_eq "lines said at start without the extension" 1 "$(grep -c . <<<"$said")"
[[ $said == *"extension zupo-mascot is off"*"$PROGRAM --gnome-extension on"*"only X11 windows"* ]] ||
    fail "the mascot does not say that the extension is off and how to switch it on: $said"

out=$("$BIN/$PROGRAM" --gnome-extension on 2>&1)
check_eq "exit status of --gnome-extension on" 0 "$?"
check_eq "what on says" "$PROGRAM: the GNOME Shell extension zupo-mascot is on: the mascots follow every window" "$out"
gnome_wait 300 lists_extension || fail "the setting does not list the extension: $(settings)"
pos=$(expected_on Editor 40)
expect_mascot_at "the running mascot, once the extension is on" "$id" "$pos"
kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"

# A session from before the extension was installed.
gnome_stop
GNOME_LOGIN_WITHOUT=1
start_shell
gnome_target target-editor Editor 300 300 412 300 || exit 1
out=$("$BIN/$PROGRAM" --gnome-extension on 2>&1)
check_eq "exit status of on while not installed" 1 "$?"
[[ $out == *"is not installed"* ]] || fail "on does not say that the extension is not installed: $out"
gnome_install_extension
out=$("$BIN/$PROGRAM" --gnome-extension on 2>&1)
check_eq "exit status of on for an extension the shell does not know yet" 0 "$?"
[[ $out == *"is enabled"*"log out and in again"* ]] || fail "on does not say that a new log-in is needed: $out"
gnome_wait 300 lists_extension || fail "the setting does not list the extension: $(settings)"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
id=$(mascot_id)
expect_mascot_stays "before the next log-in" "$id" hidden
said=$(cat "$dir/stderr.txt")
: >"$dir/stderr.txt"
check_eq "lines said at start before the next log-in" 1 "$(grep -c . <<<"$said")"
[[ $said == *"enabled but not running"*"log out and in again"* ]] ||
    fail "the mascot does not say that a new log-in is needed: $said"
kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
