#!/usr/bin/env bash
# The install test: installs a build into a temporary prefix, checks what lands where with the
# desktop's own validators, runs the installed program's options, builds the Debian package and
# checks its contents and dependencies.
#
#   scripts/install-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mascot-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_status() {  # STATUS COMMAND...: the command exits with STATUS
    local want=$1 got=0
    shift
    "$@" >"$work/out" 2>"$work/err" || got=$?
    [[ $got == "$want" ]] || fail "$* exited $got, expected $want: $(cat "$work/err")"
}

# 1. Install into a temporary prefix. The space in its name reaches the autostart entry's Exec
# line, whose quoting the menu validator then checks.
prefix="$work/the prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
programs=(mascot mascot-suzume)
expected=(bin/kqtool bin/mascotctl share/metainfo/org.mascotproject.mascot.metainfo.xml
    share/man/man1/mascot.1.gz share/man/man1/mascotctl.1.gz share/man/man1/kqtool.1.gz
    share/doc/mascot/copyright share/doc/mascot/changelog.gz
    share/gnome-shell/extensions/zupo-mascot/metadata.json share/gnome-shell/extensions/zupo-mascot/extension.js)
for program in "${programs[@]}"; do
    expected+=("bin/$program" "share/applications/$program.desktop")
    for size in 16 24 32 48 64 128; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/$program.png")
    done
done
for wave in sa0014_ sa0015_ sa0016_ sa0017_ sa0018_; do
    expected+=("share/mascot/$wave.wav")
done
for file in "${expected[@]}"; do
    [[ -e $prefix/$file ]] || fail "not installed: $file"
done
[[ -e $prefix/bin/mascot-demo ]] && fail "the tests' demo character is installed"
# GNOME Shell loads an extension only from a folder named after the uuid its metadata gives.
uuid=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["uuid"])' \
    "$prefix/share/gnome-shell/extensions/zupo-mascot/metadata.json" 2>&1)
[[ $uuid == zupo-mascot ]] || fail "the GNOME Shell extension's metadata: $uuid"
[[ $(readlink "$prefix/share/man/man1/mascot-suzume.1.gz") == mascot.1.gz ]] ||
    fail "mascot-suzume's manual page is not mascot's"

# 2. The icons are PNG pictures of their size with transparency.
for size in 16 48 128; do
    info=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/mascot.png")
    [[ $info == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "icon $size: $info"
done

# 3. The validators: menu entries, metainfo, manual pages.
for program in "${programs[@]}"; do
    out=$(desktop-file-validate "$prefix/share/applications/$program.desktop" 2>&1) ||
        fail "desktop-file-validate $program.desktop: $out"
    [[ -z $out ]] || fail "desktop-file-validate $program.desktop says: $out"
done
out=$(appstreamcli validate --no-net "$prefix/share/metainfo/org.mascotproject.mascot.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
for page in mascot mascotctl kqtool; do
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null) ||
        fail "man $page: $out"
    [[ -z $out ]] || fail "man --warnings $page: $out"
done
# The menu as mascot(1) describes it is the menu the program shows: the settings, the choice of
# pattern, About and Exit, nothing more (no close-all, which is mascotctl's; no hiding).
menu=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$prefix/share/man/man1/mascot.1.gz" 2>/dev/null |
    tr -s ' \n' ' ' | grep -o 'A right click opens its menu:[^.]*\.')
for item in settings pattern About Exit; do
    [[ $menu == *"$item"* ]] || fail "mascot(1) leaves '$item' out of the menu: $menu"
done
for absent in hid close-all "every mascot"; do
    [[ $menu == *"$absent"* ]] && fail "mascot(1) puts '$absent' into the menu: $menu"
done

# 4. The installed program's options, with a home of its own.
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
mascot=$prefix/bin/mascot
expect_status 0 "$mascot" --version
grep -qx "mascot [0-9.]*" "$work/out" || fail "--version says: $(cat "$work/out")"
expect_status 0 "$mascot" --help
# Installed, the program keeps savedata.dat in the per-user folder, not beside itself.
grep -qF "$work/data/mascot/savedata.dat" "$work/out" || fail "--help names no per-user savedata.dat: $(cat "$work/out")"
[[ -d $work/data/mascot ]] || fail "the per-user folder was not made"
for bad in --bogus -x extra "--autostart maybe" "--autostart" "--version extra" "-h extra"; do
    # shellcheck disable=SC2086 # the cases are words
    expect_status 64 "$mascot" $bad
    grep -q "^Usage: mascot" "$work/err" || fail "'$bad' shows no usage"
done
# -h is --help, for every installed program.
for program in "${programs[@]}" mascotctl kqtool; do
    expect_status 0 "$prefix/bin/$program" --help
    cp "$work/out" "$work/help"
    expect_status 0 "$prefix/bin/$program" -h
    cmp -s "$work/out" "$work/help" || fail "$program -h says other than --help: $(head -n2 "$work/out")"
    [[ -s $work/help ]] || fail "$program --help says nothing"
done
for command in $("$prefix/bin/kqtool" --help | awk '/^Commands:/{on=1; next} on && /^  [a-z]/ {print $1}'); do
    expect_status 0 "$prefix/bin/kqtool" "$command" --help
    cp "$work/out" "$work/help"
    expect_status 0 "$prefix/bin/kqtool" "$command" -h
    cmp -s "$work/out" "$work/help" || fail "kqtool $command -h says other than --help"
done
# mascotctl refuses a command no mascot knows before it looks for a display; without one, a
# known command finds no mascot.
for id in 0 1 32779 32797 32801 57666 4294967295; do
    expect_status 64 env -u DISPLAY "$prefix/bin/mascotctl" command "$id"
    grep -q "no mascot knows command $id" "$work/err" || fail "mascotctl command $id: $(cat "$work/err")"
done
expect_status 1 env -u DISPLAY "$prefix/bin/mascotctl" command 32802
expect_status 0 "$prefix/bin/mascot-suzume" --autostart on
entry=$work/config/autostart/mascot-suzume.desktop
if [[ -f $entry ]]; then
    out=$(desktop-file-validate "$entry" 2>&1) || fail "autostart entry: $out"
    grep -qxF "Exec=\"$prefix/bin/mascot-suzume\"" "$entry" || fail "autostart Exec: $(grep Exec "$entry")"
else
    fail "--autostart on wrote no $entry"
fi
expect_status 0 "$prefix/bin/mascot-suzume" --autostart off
[[ -e $entry ]] && fail "--autostart off left $entry"
expect_status 0 "$prefix/bin/mascot-suzume" --autostart off  # nothing to remove is no error

# 5. The Debian package: contents, dependencies, lintian.
(cd "$work" && cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$work"/package/mascot_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for file in "${expected[@]}"; do
    grep -qxF "/usr/$file" <<<"$contents" || fail "not in the package: /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libsdl2 libxcb1 libxcb-shape0 libpng16 libc6 libstdc++6 qt6-qpa-plugins; do
    grep -q "\b$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "$deb" Package) == mascot ]] || fail "package name"
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[[ $owners == root/root ]] || fail "files not owned by root: $owners"
# lintian warns that it runs as root when it does; only its errors fail the test.
out=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || fail "lintian: $out"
grep '^E:' <<<"$out" && fail "lintian reports errors"

if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "install test passed: $deb"
