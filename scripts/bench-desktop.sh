#!/usr/bin/env bash
# What the desktop mascot costs beside the programs of its kind, measured in one run under a
# private Xvfb with openbox and a target window: CPU of the program and of the X server,
# wakeups, RSS, PSS and the change of RSS across the window, first map time. Only the ratios
# between rows hold on a shared machine, so every row comes from the same run.
#
#   scripts/bench-desktop.sh [-d SECONDS] [-o FILE] [-b BUILD_DIR] [-c BIN_DIR]
#
# Without -b an optimised build is made in build/bench-desktop; -b uses a configured build.
# -c adds the same mascot rows for the programs in BIN_DIR (another build's bin/, say the one
# before a change), marked "(compared)", measured in the same run.
#
# Rows: each shipped character's program left alone on the target (the plain `mascot` and every
# `mascot-<tag>` but the demo), the demo character resting (4 to 9 s of rest, short 50 ms
# blinks), the mascot animating (a character that hops at 20 frames a second with a new shape
# every frame), the demo resting with its window cache off (MASCOT_NO_X_CACHE=1), and the peers
# Debian ships (oneko -tofocus, xpenguins with one toon, xteddy), installed here when missing.
# The measuring itself is ../shared/bench/peers.sh (PEERS_SH overrides the path). Then, in the
# same run, the Wayland rows on a private headless sway (scripts/bench-wayland.sh; skipped where
# sway is not installed).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

duration=30
out=""
build=""
compared=""
while (($#)); do
    case $1 in
        -d) duration=${2:?}; shift 2 ;;
        -o) out=${2:?}; shift 2 ;;
        -b) build=${2:?}; shift 2 ;;
        -c) compared=$(cd "${2:?}" && pwd); shift 2 ;;
        -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "bench-desktop: unknown option $1" >&2; exit 64 ;;
    esac
done

# The shared folder sits beside the repository (or beside the folder of its worktrees).
peers_sh=${PEERS_SH:-}
for dir in "$repo/.." "$repo/../.."; do
    [[ -z $peers_sh && -r $dir/shared/bench/peers.sh ]] && peers_sh=$dir/shared/bench/peers.sh
done
[[ -n $peers_sh && -r $peers_sh ]] || { echo "bench-desktop: no shared/bench/peers.sh found" >&2; exit 2; }

# The peers are only for this benchmark: installed on demand, not by setup.sh.
missing=()
for pkg in oneko xpenguins xteddy valgrind; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

if [[ -z $build ]]; then
    build=build/bench-desktop
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMASCOT_BUILD_TESTS=OFF \
        -DMASCOT_BUILD_WIN32_TESTS=OFF >/dev/null
fi
# The shipped characters: every program the build packs for a character, the demo aside.
characters=()
for tag_dir in res/characters/*/; do
    tag=$(basename "$tag_dir")
    [[ $tag == demo ]] && continue
    if grep -q "MASCOT_DEFAULT_CHARACTER:STRING=$tag\$" "$build/CMakeCache.txt"; then
        characters+=(mascot)
    else
        characters+=("mascot-$tag")
    fi
done
programs=(mascot-demo mascot-benchhop "${characters[@]}")
cmake --build "$build" -j2 --target "${programs[@]}" virtual-pointer >/dev/null 2>&1 ||
    cmake --build "$build" -j2 --target "${programs[@]}" >/dev/null

# Each mascot runs from a folder of its own, as a user would keep it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(-d "$duration" -p baseline,oneko-tofocus,xpenguins1,xteddy)
# $1 the folder of the programs, $2 a mark for the rows' names.
add_rows() {
    local from=$1 mark=$2 program
    for program in "${programs[@]}"; do
        [[ -x $from/$program ]] || continue
        mkdir -p "$work/$mark$program"
        cp "$from/$program" "$work/$mark$program/"
    done
    for program in "${characters[@]}"; do
        [[ -x $work/$mark$program/$program ]] &&
            args+=(-x "$work/$mark$program/$program" -n "$program resting${mark:+ ($mark)}")
    done
    args+=(-x "$work/${mark}mascot-demo/mascot-demo" -n "mascot-demo resting${mark:+ ($mark)}"
           -x "$work/${mark}mascot-benchhop/mascot-benchhop" -n "mascot animating 20 fps${mark:+ ($mark)}")
    mkdir -p "$work/${mark}nocache"
    cp "$from/mascot-demo" "$work/${mark}nocache/"
    args+=(-x "env MASCOT_NO_X_CACHE=1 $work/${mark}nocache/mascot-demo" -n "mascot-demo resting, no cache${mark:+ ($mark)}")
}
add_rows "$build/bin" ""
[[ -n $compared ]] && add_rows "$compared" compared
[[ -n $out ]] && args+=(-o "$out")
bash "$peers_sh" "${args[@]}"
echo
scripts/bench-wayland.sh "$build" "$duration" ${out:+"$out.wayland"}
