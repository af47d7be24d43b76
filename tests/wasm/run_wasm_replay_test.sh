#!/bin/bash
# A game plays the same in the browser's build as on the desktop, to the last bit: the same
# varied games (scored and practice, steady, jittering and 60 Hz clocks, many presses), played
# by the same seeded scripted players on the game's code compiled by the web build's compiler
# (WebAssembly, run by node) and by the desktop's, give the same recordings byte for byte; the
# WebAssembly-made recordings replay on the desktop's glitzerpost-replay to the scores the games
# reached, and the desktop's replay in WebAssembly to the same.
#   run_wasm_replay_test.sh WORKER MAKE_RECORDINGS SOURCE_DIR [GAMES]
set -euo pipefail
worker=$1
make_recordings=$2
source_dir=$3
games=${4:-200}
cd "$source_dir"
export NODE_PATH=/usr/share/nodejs
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --preset wasm-replay >"$scratch/build.log" 2>&1 &&
    cmake --build --preset wasm-replay -j4 --target wasm_replay >>"$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log" >&2; exit 1; }
wasm=build-wasm-replay/wasm_replay.js

# Each build plays in a folder of its own where the game's files are linked in (a game that
# turns the colour help on saves it there).
for build in wasm desktop; do
    mkdir "$scratch/$build"
    ln -s "$source_dir/grafiken" "$scratch/$build/grafiken"
    ln -s "$source_dir/sound" "$scratch/$build/sound"
done
(cd "$scratch/wasm" && node "$source_dir/$wasm" make "$games") >"$scratch/wasm.tsv"
(cd "$scratch/desktop" && "$make_recordings" "$games") >"$scratch/desktop.tsv"
[[ $(wc -l <"$scratch/wasm.tsv") -eq $games ]] || { echo "the WebAssembly build made too few games" >&2; exit 1; }
if ! cmp -s "$scratch/wasm.tsv" "$scratch/desktop.tsv"; then
    echo "the builds recorded different games:" >&2
    diff <(cut -f 2 "$scratch/wasm.tsv") <(cut -f 2 "$scratch/desktop.tsv") | head >&2 || true
    exit 1
fi

cut -f 1 "$scratch/wasm.tsv" >"$scratch/wasm_requests"
cut -f 2 "$scratch/wasm.tsv" >"$scratch/expected"
"$worker" "$source_dir" <"$scratch/wasm_requests" >"$scratch/desktop_answers"
diff -u "$scratch/expected" "$scratch/desktop_answers" >&2 ||
    { echo "the desktop worker replayed the browser build's games differently" >&2; exit 1; }

cut -f 1 "$scratch/desktop.tsv" >"$scratch/desktop_requests"
(cd "$scratch/wasm" && node "$source_dir/$wasm" answer "$scratch/desktop_requests") \
    >"$scratch/wasm_answers"
diff -u "$scratch/expected" "$scratch/wasm_answers" >&2 ||
    { echo "the WebAssembly replay replayed the desktop's games differently" >&2; exit 1; }
echo "$games games: the same recordings on both builds, replayed to the same scores on both"
