#!/usr/bin/env bash
# What a Windows user downloads, checked as files (32-bit code cannot run here; the 64-bit
# installer runs in installer.sh): each zip holds one folder with exactly the shipped programs,
# the run-time files, the read-me and the copyright notice; the read-me is Japanese and English
# text Notepad reads (UTF-8 with a byte order mark, CRLF lines) and says where the settings
# live; the notice is the Linux package's; each installer is a GUI program of its architecture.
#   packages.sh COPYRIGHT VERSION PROGRAMS CONTENT I686_PACKAGES X86_64_PACKAGES
# PROGRAMS and CONTENT are ";"-separated lists of file names.
set -euo pipefail
copyright=$1
version=$2
IFS=';' read -r -a programs <<<"$3"
IFS=';' read -r -a content <<<"$4"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
work=$(mktemp -d /tmp/mascot-packages-XXXXXX)
trap 'rm -rf "$work"' EXIT

check() {
    local dir=$1 flavour=$2 machine=$3
    local name=mascot-$version-$flavour
    local zip=$dir/$name.zip setup=$dir/$name-setup.exe
    [[ -f $zip ]] || { fail "no $zip"; return; }
    local want got
    want=$(printf '%s\n' "$name/" "${programs[@]/#/$name/}" "${content[@]/#/$name/}" "$name/README.txt" \
        "$name/COPYRIGHT.txt" | sort)
    got=$(unzip -Z1 "$zip" | sort)
    [[ $got == "$want" ]] && pass "$name.zip holds $(wc -l <<<"$got") entries, the shipped ones" ||
        fail "$name.zip holds:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
    unzip -tq "$zip" >/dev/null && pass "$name.zip is intact" || fail "$name.zip: unzip -t failed"

    mkdir -p "$work/$flavour"
    unzip -q -o "$zip" -d "$work/$flavour"
    local readme=$work/$flavour/$name/README.txt
    [[ $(head -c 3 "$readme" | od -An -tx1 | tr -d ' ') == efbbbf ]] && pass "README.txt starts with a byte order mark" ||
        fail "README.txt has no UTF-8 byte order mark"
    [[ $(grep -c $'\r$' "$readme") == $(wc -l <"$readme") ]] && pass "README.txt has CRLF lines" ||
        fail "README.txt: not every line ends in CRLF"
    for text in '設定の保存場所' 'Where the settings live' '%APPDATA%\mascot\' 'uninstall.exe /S' "${programs[@]}"; do
        grep -qF -- "$text" "$readme" || fail "README.txt does not say '$text'"
    done
    cmp -s <(tr -d '\r' <"$work/$flavour/$name/COPYRIGHT.txt") "$copyright" &&
        pass "COPYRIGHT.txt is the package's notice" || fail "COPYRIGHT.txt differs from $copyright"
    for program in "${programs[@]}"; do
        file "$work/$flavour/$name/$program" | grep -q "PE32.* (GUI) $machine" || fail "$program: $(file -b "$work/$flavour/$name/$program")"
    done

    [[ -f $setup ]] || { fail "no $setup"; return; }
    file "$setup" | grep -q "PE32.* (GUI) $machine" && pass "$name-setup.exe is a GUI program for $machine" ||
        fail "$name-setup.exe: $(file -b "$setup")"
    # An NSIS installer carries its marker and its data after the program.
    grep -qa 'NullsoftInst' "$setup" && pass "$name-setup.exe is an NSIS installer" || fail "$name-setup.exe has no NSIS data"
}

check "$5" win32 'Intel 80386'
check "$6" win64 'x86-64'
((failures == 0))
