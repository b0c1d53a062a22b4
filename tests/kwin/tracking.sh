#!/usr/bin/env bash
# Tracking on a headless KWin: the mascot sits where the core's formula puts it on the target's
# frame (the place kqtool run computes for it), follows the target when it moves, changes targets
# with the focus, hides for a maximised or fullscreen target, and ends on SIGTERM with its
# settings saved and its KWin script unloaded. Checked through KWin's own view of the windows and
# in screenshots.
source "$(dirname "$0")/test-lib.sh"
start_kwin
core_picture

kwin_target Editor 300 300 412 300 || exit 1
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"

pos=$(expected_on Editor 40)
expect_at "first show on the editor" "$pos"
kwin_shot "$SHOTS/kwin-tracking-perched.png"
script=$(kwin_scripts_of "$MASCOT_PID")
check_eq "one script of the mascot is loaded" 1 "$(grep -c . <<<"$script")"

# Follows a moved target: KWin's script reports the move.
kwin_place Editor 120 420
start=$(date +%s%N)
pos=$(expected_on Editor 40)
expect_at "after the target moved" "$pos" && echo "followed the move in $(( ($(date +%s%N) - start) / 1000000 )) ms"

# Another window in focus becomes the target.
kwin_target Notes 600 150 500 200 || exit 1
pos=$(expected_on Notes 40)
expect_at "on the window that took the focus" "$pos"
kwin_shot "$SHOTS/kwin-tracking-notes.png"

# Maximised, the target's top is the work area's top: no room above it, the mascot hides.
kwin_maximize Notes true
expect_hidden "a maximised target" "$pos"
kwin_shot "$SHOTS/kwin-tracking-maximised.png"
kwin_maximize Notes false
kwin_wait 100 sh -c '[ "$1" = "600 150 1100 350" ]' _ "$(kwin_frame Notes)"
expect_at "back on the target after it was restored" "$(expected_on Notes 40)"

# Fullscreen hides it too.
kwin_js "byCaption('Notes').fullScreen = true;" >/dev/null
expect_hidden "a fullscreen target" "$pos"
kwin_js "byCaption('Notes').fullScreen = false;" >/dev/null
expect_at "back on the target after fullscreen" "$(expected_on Notes 40)"

# Focus back on the editor.
kwin_activate Editor
expect_at "back on the editor" "$(expected_on Editor 40)"

# SIGTERM closes it as a close request does: status 0, the settings saved, the script unloaded
# and its copy removed.
kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status after SIGTERM" 0 "$EXIT_STATUS"
check_eq "Position saved" 40 "$(setting "$dir" Mascot-DEMO Position)"
check_eq "the script's copy is removed" "" "$(kwin_scripts_of "$MASCOT_PID")"
check_eq "KWin no longer runs the script" "(false,)" \
    "$(gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.isScriptLoaded "$script")"
