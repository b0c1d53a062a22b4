#!/usr/bin/env bash
# scripts/setup.sh against a package database and a package manager of the test's own (fakes of
# dpkg-query, apt-get and sudo put first on PATH): which dpkg states count as installed, what
# is asked for when something is missing, and how a package manager run that holds the locks is
# waited for, within a deadline, while other failures end the setup at once.
set -uo pipefail
setup=$(cd "$(dirname "$0")/../../scripts" && pwd)/setup.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/setup-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The fakes. dpkg-query prints the status that $work/status gives a package ("name<TAB>status"),
# "install ok installed" for every package not listed there, and, as dpkg-query does for a
# package it has never heard of, nothing and status 1 for one listed with "-".
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
pkg=${!#}
status=$(awk -F'\t' -v p="$pkg" '$1 == p { print $2 }' "$FAKE_DIR/status")
if [[ $status == - ]]; then
    echo "dpkg-query: no packages found matching $pkg" >&2
    exit 1
fi
echo "${status:-install ok installed}"
EOF
# apt-get records its arguments; while $work/lock-failures counts down it fails as apt-get does
# when another run holds a lock; $work/apt-fails makes it fail otherwise.
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_DIR/apt.log"
left=$(cat "$FAKE_DIR/lock-failures" 2>/dev/null || echo 0)
if ((left > 0)); then
    echo $((left - 1)) >"$FAKE_DIR/lock-failures"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
    exit 100
fi
if [[ -e $FAKE_DIR/apt-fails ]]; then
    echo "E: Unable to locate package $(cat "$FAKE_DIR/apt-fails")" >&2
    exit 100
fi
exit 0
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

# Runs setup.sh with the package states given as "name=status" arguments; leaves its exit status
# in $status, its stderr in $work/err and apt-get's calls in $work/apt.log.
run_setup() {
    local entry
    rm -f "$work/apt.log" "$work/status" "$work/apt-fails" "$work/lock-failures"
    : >"$work/status"
    : >"$work/apt.log"
    for entry in "$@"; do printf '%s\t%s\n' "${entry%%=*}" "${entry#*=}" >>"$work/status"; done
    [[ -n ${LOCK_FAILURES:-} ]] && echo "$LOCK_FAILURES" >"$work/lock-failures"
    [[ -n ${APT_FAILS:-} ]] && echo "$APT_FAILS" >"$work/apt-fails"
    status=0
    FAKE_DIR=$work PATH="$work/bin:$PATH" SETUP_LOCK_RETRY=0.1 timeout 60 bash "$setup" >"$work/out" 2>"$work/err" ||
        status=$?
}

# --- Installed: configured, or waiting only for triggers (as while another run is under way),
# also when held. Nothing is asked of apt-get.
run_setup cmake="install ok triggers-pending" xvfb="install ok triggers-awaited" \
    openbox="hold ok installed" tint2="install ok installed"
[[ $status == 0 ]] || fail "everything installed: exit status $status: $(cat "$work/err")"
[[ -s $work/apt.log ]] && fail "everything installed, yet apt-get was run: $(cat "$work/apt.log")"

# --- Missing: never installed, unknown, half done, removed but for its configuration, or marked
# for removal. Exactly those are installed, after an update.
states=(cmake="not-installed ok not-installed" xvfb=- openbox="install ok unpacked"
    tint2="install ok half-configured" git="deinstall ok config-files" ccache="deinstall ok installed"
    wmctrl="install reinstreq half-installed")
run_setup "${states[@]}"
[[ $status == 0 ]] || fail "some missing: exit status $status: $(cat "$work/err")"
[[ $(sed -n 1p "$work/apt.log") =~ (^|\ )update\  ]] || fail "no update first: $(cat "$work/apt.log")"
install=$(sed -n 2p "$work/apt.log")
asked=$(tr ' ' '\n' <<<"${install#*--no-install-recommends }" | sort | xargs)
expected=$(printf '%s\n' "${states[@]%%=*}" | sort | xargs)
[[ $asked == "$expected" ]] || fail "installed '$asked', expected '$expected'"

# --- Another run holds the locks: apt-get waits for dpkg's lock itself (a timeout on every
# call), and a call that could not get a lock all the same is tried again.
LOCK_FAILURES=3 run_setup cmake="install ok unpacked"
[[ $status == 0 ]] || fail "lock held for a while: exit status $status: $(cat "$work/err")"
calls=$(cat "$work/apt.log")
[[ $(grep -c ' update ' <<<"$calls") == 4 && $(grep -c ' install ' <<<"$calls") == 1 ]] ||
    fail "lock held for a while: expected 3 updates that could not get the lock, one that did and the install, saw: $calls"
while read -r call; do
    [[ $call =~ -o\ DPkg::Lock::Timeout=([0-9]+)\  ]] && ((BASH_REMATCH[1] > 0)) ||
        fail "apt-get without a lock timeout: $call"
done <<<"$calls"
grep -q "waiting" "$work/err" || fail "lock held: the wait is not announced: $(cat "$work/err")"

# --- A lock held past the deadline ends the setup with apt-get's status and message; any other
# failure ends it at once, without a retry.
SETUP_LOCK_WAIT=1 LOCK_FAILURES=1000000 run_setup cmake="install ok unpacked"
[[ $status == 100 ]] || fail "lock held past the deadline: exit status $status"
grep -q "Could not get lock" "$work/err" || fail "lock held past the deadline: apt-get's message not shown"
APT_FAILS=cmake run_setup cmake="install ok unpacked"
[[ $status == 100 ]] || fail "apt-get failing: exit status $status"
[[ $(wc -l <"$work/apt.log") == 1 ]] || fail "a failure that is not a lock was retried: $(cat "$work/apt.log")"

if ((failures > 0)); then
    echo "setup-test: $failures failure(s)" >&2
    exit 1
fi
echo "setup-test: passed"
