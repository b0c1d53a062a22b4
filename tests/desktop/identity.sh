#!/usr/bin/env bash
# The mascot window as the desktop sees it: its title and the class every build shares, left
# alone by the window manager (no taskbar or pager entry, never focused by it) and above other
# windows, still so after 20 times hidden and shown; and nothing of it in tint2's task list.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
top=$(start_target Top --geometry 400x200+700+0)
activate "$editor"
# The task list once tint2 has drawn both windows' buttons: two grabs in a row alike.
panel() {
    local last
    for ((t = 0; t < 50; t++)); do
        import -window root -crop 1280x32+0+768 "$1" 2>/dev/null
        [[ -n ${last:-} && $(compare -metric AE "$last" "$1" null: 2>&1) == 0 ]] && break
        last=$1.last.png
        cp "$1" "$last"
        sleep 0.2
    done
    rm -f "$1.last.png"
}
panel "$SHOTS/identity-panel-before.png"

dir=$(mascot_dir "$PROGRAM")
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
expect_mascot_at "first show" "$m" "571 183"

check_states() {
    desk_unmanaged "$m" || fail "$1: the window manager handles the mascot window"
    desk_wait 200 desk_on_top "$m" || fail "$1: another window is above the mascot"
}
check_eq "title" 'WM_NAME(STRING) = "ZUPO_MASCOT"' "$(xprop -id "$m" WM_NAME)"
check_eq "class" 'WM_CLASS(STRING) = "zupo-mascot", "ZupoMascot"' "$(xprop -id "$m" WM_CLASS)"
protocols=$(xprop -id "$m" WM_PROTOCOLS)
[[ $protocols == *WM_DELETE_WINDOW* && $protocols != *WM_TAKE_FOCUS* ]] || fail "protocols: $protocols"
check_states "first show"

# A window at the top of the screen hides the mascot; the editor shows it again.
for i in $(seq 20); do
    activate "$top"
    desk_wait 200 desk_is_hidden "$m" || fail "cycle $i: not hidden"
    activate "$editor"
    desk_wait 200 desk_is_viewable "$m" || fail "cycle $i: not shown"
done
check_states "after 20 hide/show cycles"
desk_screenshot "$SHOTS/identity-shown.png"
panel "$SHOTS/identity-panel-after.png"
# The task list shows the same buttons as before the mascot started.
diff=$(compare -metric AE "$SHOTS/identity-panel-before.png" "$SHOTS/identity-panel-after.png" null: 2>&1)
check_eq "tint2's task list unchanged" 0 "$diff"
