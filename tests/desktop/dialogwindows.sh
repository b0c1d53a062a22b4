#!/usr/bin/env bash
# The settings dialog and the About box of every character's program as the window manager sees
# them: fixed in size, and saying so (minimum and maximum size alike, no resizing, minimising or
# maximising in _MOTIF_WM_HINTS, nothing of the kind among the actions the window manager
# allows). While they are open the mascot gets its own messages, and so does the dialog (a
# mascot message sent to a window that is not a mascot); each is closed from the window
# manager's side through the root window (wmctrl sends _NET_CLOSE_WINDOW). None of this may
# reach the toolkit's warnings: the program's stderr stays empty. Screenshots of each dialog are
# kept for a person to look at (the About box shows its character's whole text, the settings
# dialog the sound switch).
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"

# Motif hint bits: functions resize, minimise, maximise (and "all"); decorations resize handles,
# minimise and maximise buttons (and "all").
readonly FUNC_FORBIDDEN=$((0x1 | 0x2 | 0x8 | 0x10))
readonly DECOR_FORBIDDEN=$((0x1 | 0x4 | 0x20 | 0x40))

check_fixed_frame() {
    local what=$1 d=$2 hints flags functions decorations actions
    read -r -a hints < <(xprop -id "$d" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ',')
    if ((${#hints[@]} < 3)); then
        fail "$what: no _MOTIF_WM_HINTS"
    else
        flags=$((hints[0])) functions=$((hints[1])) decorations=$((hints[2]))
        ((flags & 1)) || fail "$what: _MOTIF_WM_HINTS give no functions (flags ${hints[0]})"
        ((flags & 2)) || fail "$what: _MOTIF_WM_HINTS give no decorations (flags ${hints[0]})"
        ((functions & FUNC_FORBIDDEN)) && fail "$what: _MOTIF_WM_HINTS functions ${hints[1]} allow resizing, minimising or maximising"
        ((decorations & DECOR_FORBIDDEN)) && fail "$what: _MOTIF_WM_HINTS decorations ${hints[2]} ask for resize handles or minimise or maximise buttons"
        ((functions & 0x4)) || fail "$what: _MOTIF_WM_HINTS functions ${hints[1]} do not allow moving"
        ((functions & 0x20)) || fail "$what: _MOTIF_WM_HINTS functions ${hints[1]} do not allow closing"
    fi
    local min max
    min=$(xprop -id "$d" WM_NORMAL_HINTS | sed -n 's/.*program specified minimum size: //p')
    max=$(xprop -id "$d" WM_NORMAL_HINTS | sed -n 's/.*program specified maximum size: //p')
    [[ -n $min && $min == "$max" ]] || fail "$what: not of fixed size (minimum '$min', maximum '$max')"
    actions=$(xprop -id "$d" _NET_WM_ALLOWED_ACTIONS)
    for action in _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
        [[ $actions == *"$action"* ]] && fail "$what: the window manager allows $action"
    done
    [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$what: the window manager does not allow closing: $actions"
}

# Sends the mascot and the dialog $2 the mascot's messages, as mascotctl sends them.
send_messages() {
    "$BIN/mascotctl" track >/dev/null || fail "$1: mascotctl track found no mascot"
    # A command id that does nothing: mascotctl refuses to send it, so it is sent by hand.
    local id
    for id in $(desk_mascot_ids) "$2"; do
        "$BIN/target-window" --poke "$id" _ZUPO_MASCOT_COMMAND 32801
    done
    "$BIN/mascotctl" --window "$2" track >/dev/null
}

# Opens a dialog with command $2, checks it, keeps a screenshot, closes it from outside.
check_dialog() {
    local name=$1 command=$2 tag=$3 d x y w h
    "$BIN/mascotctl" command "$command" >/dev/null
    wait_dialog "$m" shown 100 || { fail "$tag: the $name did not open"; return; }
    d=$(program_dialog "$m")
    sleep 0.5
    check_fixed_frame "$tag $name" "$d"
    send_messages "$tag $name" "$d"
    read -r x y w h < <(outer_frame "$d" | awk '{print $1, $2, $3 - $1, $4 - $2}')
    import -window root -crop "${w}x${h}+${x}+${y}" "$SHOTS/dialogwindows-$tag-$name.png" 2>/dev/null
    wmctrl -i -c "$d"
    wait_dialog "$m" gone 50 || fail "$tag: the $name did not close from the window manager"
}

for program in $CHARACTER_PROGRAMS; do
    dir=$(mascot_dir "$program")
    start_mascot "$dir" "$program"
    m=$(mascot_id)
    [[ $(mascot_pos "$m") != hidden ]] || fail "$program: the mascot was not shown"
    check_dialog settings 32800 "$program"
    check_dialog about 57664 "$program"
    "$BIN/mascotctl" close >/dev/null
    wait_exit "$MASCOT_PID" 100
    check_eq "$program: exit status" 0 "$EXIT_STATUS"
done
