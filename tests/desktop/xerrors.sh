#!/usr/bin/env bash
# The X error policy on a real desktop (x11-costs, from XcbCosts.cpp): a show and a tracking
# pass that changes nothing wait for the server at most once and never respectively (with the
# cache), errors about a window that vanished say nothing, and one about our own window reaches
# our own report once and never Qt's warnings. The round trips counted are printed in the log.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
out=$SHOTS/$TEST_NAME.txt
timeout 180 "$BIN/x11-costs" >"$out" 2>"$out.err"
status=$?
cat "$out"
check_eq "x11-costs' status" 0 "$status"
if [[ -s $out.err ]]; then
    fail "x11-costs said on stderr:"
    cat "$out.err" >&2
fi
grep -q '^show: ' "$out" || fail "no figure for a show"
grep -q '^pass: ' "$out" || fail "no figure for a pass"
