#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (apart from the GCC build) and runs each for SECONDS
# (default 30) on a seed corpus made by the container writer, the assembler and the archive
# builder and taken from the characters' sources, plus what earlier runs found. FUZZ_TARGETS
# names the targets to run (default: all). A crash stops the script with its input saved under
# build/fuzz/crashes/; turn such an input into a named regression file under tests/data/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
clangxx=${CXX_FUZZ:-clang++-14}
if ! command -v "$clangxx" >/dev/null; then
    echo "fuzz: $clangxx is not installed; skipping the fuzz targets (scripts/setup.sh installs it)"
    exit 0
fi

build=build/fuzz
CXX="$clangxx" cmake -S fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 2 >/dev/null

rm -rf "$build/seeds"
"$build/make_seeds" "$build/seeds"
# The characters' own sources seed the text readers; the assembler's first byte picks the version.
mkdir -p "$build/seeds/assembler" "$build/seeds/manifest"
for source in res/characters/*/*.kqs; do
    { printf '\001'; cat "$source"; } >"$build/seeds/assembler/$(basename "$(dirname "$source")")-$(basename "$source")"
done
for manifest in res/characters/*/character.txt; do
    cp "$manifest" "$build/seeds/manifest/$(basename "$(dirname "$manifest")").txt"
done
# The IPC reader gets real window trees of a headless sway, framed as the socket carries them
# (byte 0 picks the chunk size).
mkdir -p "$build/seeds/sway_reply"
for tree in tests/data/sway/*.json; do
    python3 - "$tree" "$build/seeds/sway_reply/$(basename "$tree")" <<'PY'
import struct, sys
payload = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(b'\x07' + b'i3-ipc' + struct.pack('<II', len(payload), 4) + payload)
PY
done
mkdir -p "$build/crashes"
for target in ${FUZZ_TARGETS:-container script archive_index content_file profile_text assembler manifest wave sway_reply}; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    regressions=()
    [[ -d tests/data/fuzz/$target ]] && regressions=("tests/data/fuzz/$target")
    echo "fuzz: $target for ${seconds}s"
    "$build/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" \
        "$corpus" "$build/seeds/$target" "${regressions[@]}" 2>"$build/$target.log" ||
        { tail -n 40 "$build/$target.log"; echo "fuzz: $target failed; see $build/$target.log"; exit 1; }
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$build/$target.log" | tr '\n' ' '
    echo
done
