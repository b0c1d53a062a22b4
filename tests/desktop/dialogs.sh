#!/usr/bin/env bash
# The settings dialog from outside: closed from its title bar it is a Cancel (the program goes
# on, nothing changed), and a close-all from another process while it is open ends the program
# cleanly with its settings saved.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\n')
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
mascot_pos "$m" >/dev/null

open_settings() {
    "$BIN/mascotctl" command 32800 >/dev/null
    wait_dialog "$m" shown 200
    program_dialog "$m"
}

dialog=$(open_settings)
[[ -n $dialog ]] || fail "no settings dialog appeared"
desk_screenshot "$SHOTS/dialogs-settings.png"
if [[ -n $dialog ]]; then
    wmctrl -i -c "$dialog"
    wait_dialog "$m" gone 200 || fail "the settings dialog did not close from its title bar"
fi
wait_check 200 "shown after the dialog closed" desk_is_viewable "$m"
check "running after the dialog closed" kill -0 "$MASCOT_PID"

dialog=$(open_settings)
[[ -n $dialog ]] || fail "the settings dialog did not open a second time"
"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID"
check_eq "exit status of a close-all during the dialog" 0 "$EXIT_STATUS"
check_eq "position saved" 40 "$(setting "$dir" Mascot-DEMO Position)"
