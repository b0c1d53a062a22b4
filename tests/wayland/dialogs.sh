#!/usr/bin/env bash
# The settings and About dialogs on a headless sway: opened by their commands (as the menu's items
# send them), each is a window sway floats above the others with the focus, with the texts of the
# X11 program; closed as a window is closed, it counts as cancelled and the mascot comes back on
# its target. Its keys work: the position's access key, End and Return (OK) move the mascot to
# the right end.
source "$(dirname "$0")/test-lib.sh"
command -v wtype >/dev/null || { echo "$TEST_NAME: skipped: wtype is not installed (scripts/setup.sh installs it)"; exit 77; }
sway_start || exit 1
core_picture
sway_target target-editor Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
pos=$(expected_on target-editor 40)
expect_at "perched" "$pos"

dialog() {  # $1 command id, $2 the dialog's title, $3 the screenshot's name
    "$BIN/mascotctl" command "$1"
    local query=".. | objects | select(.name? == \"$2\" and .pid? == $MASCOT_PID)"
    sway_wait 150 sh -c "swaymsg -t get_tree -r | jq -e '$query'" || { fail "the dialog '$2' did not open"; return; }
    local node
    # One message opens one dialog: the message's connection is not read again inside its loop
    # (mascotctl gives up waiting for an answer after a second and closes it).
    sleep 2
    check_eq "'$2' windows open for one command" 1 "$(swaymsg -t get_tree -r | jq -c "$query" | wc -l)"
    node=$(swaymsg -t get_tree -r | jq -c "$query" | head -n1)
    check_eq "'$2' floats" floating_con "$(jq -r .type <<<"$node")"
    check_eq "'$2' has the focus" true "$(jq -r .focused <<<"$node")"
    sway_shot "$SHOTS/wayland-dialogs-$3.png"
    swaymsg "[pid=$MASCOT_PID title=\"^$2\$\"] kill" >/dev/null
    sway_wait 150 sh -c "! swaymsg -t get_tree -r | jq -e '$query'" || fail "the dialog '$2' did not close"
    swaymsg '[app_id="^target-editor$"] focus' >/dev/null
    expect_at "back after '$2'" "$pos"
}
dialog 32800 設定 settings
dialog 57664 バージョン情報 about

"$BIN/mascotctl" command 32800
settings_query=".. | objects | select(.name? == \"設定\" and .pid? == $MASCOT_PID and .focused? == true)"
if sway_wait 150 sh -c "swaymsg -t get_tree -r | jq -e '$settings_query'"; then
    wtype -M alt -k p -m alt -k End -k Return
    expect_at "at the right end after OK" "$(expected_on target-editor 100)"
else
    fail "the settings dialog did not open with the focus"
fi

kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
check_eq "the position OK set is saved" 100 "$(setting "$dir" Mascot-DEMO Position)"
