#!/usr/bin/env bash
# How a test of the real program ends (tests/lib/checks.sh): passed when it ran to its end without
# a failed check, failed when a check failed or when it stopped early with a failing status (a
# desktop that could not be started), and skipped, for ctest, when it said so with status 77. A
# test of each kind is run here and its status and last line are compared.
set -uo pipefail
lib=$(cd "$(dirname "$0")/../lib" && pwd)/checks.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/checks-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

run_case() {  # $1 name, $2 the test's body, $3 expected status, $4 expected last line
    cat >"$work/$1.sh" <<EOF
TEST_NAME=$1
source "$lib"
finish() { finish_checks true; }
trap finish EXIT
$2
EOF
    local out status
    out=$(bash "$work/$1.sh" 2>&1)
    status=$?
    if [[ $status != "$3" || $(tail -n1 <<<"$out") != "$4" ]]; then
        echo "FAIL: $1: expected status $3 and '$4', got $status and:" >&2
        echo "$out" >&2
        failures=$((failures + 1))
    fi
}

run_case ran-through 'true' 0 "ran-through: passed"
run_case check-failed 'fail "a check"' 1 "check-failed: 1 failure(s)"
run_case ended-early 'exit 1' 1 "ended-early: 1 failure(s)"
run_case ended-early-after-a-failure 'fail "a check"; exit 3' 1 "ended-early-after-a-failure: 2 failure(s)"
run_case skipped 'echo "skipped: nothing to run on"; exit 77' 77 "skipped: skipped"
run_case skipped-after-a-failure 'fail "a check"; exit 77' 1 "skipped-after-a-failure: 1 failure(s)"

((failures == 0)) && echo "checks: passed"
exit $((failures > 0))
