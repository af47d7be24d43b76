#!/bin/bash
# Fuzzes the replay of recordings (bench/fuzz/ReplayFuzz.cpp), in build-fuzz/replay/work, with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer. Outside the test run: it takes minutes.
#
#   bash bench/fuzz/run_replay_fuzz.sh [seconds]     (default 300)
#
# Needs clang-14 and its runtime (apt-get install -y clang-14 libclang-rt-14-dev). Seeds are
# recordings of games played by the game's own code (make_recordings of the default build);
# the corpus stays in build-fuzz/replay/corpus, so a second run goes on from there.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_TO_RUN=${1:-300}
OUT=build-fuzz/replay
mkdir -p "$OUT/corpus" "$OUT/seeds"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j5 --target replay_fuzz >/dev/null
cp build-fuzz/build/bench/fuzz/replay_fuzz "$OUT/replay_fuzz"

# Seeds behind the header (first byte odd): short recorded games, without the five header
# bytes the target puts back. The fuzz build's rules are the default build's: same sources.
if [[ -x build/tests/make_recordings ]]; then
    n=0
    while IFS=$'\t' read -r recording _; do
        { printf '\x01'; printf '%s' "$recording" | base64 -d | tail -c +6; } >"$OUT/seeds/game$n"
        n=$((n + 1))
    done < <(mkdir -p "$OUT/work" && cd "$OUT/work" && ln -sfn ../../../grafiken grafiken &&
        ../../../build/tests/make_recordings 6)
fi
printf '\x00\x01\x00\x00\x00\x00' >"$OUT/seeds/header"

# The replays run where the game's files are linked in: what a replayed game writes (the
# colour help's switch) stays there.
ROOT=$PWD
mkdir -p "$OUT/work"
ln -sfn "$ROOT/grafiken" "$OUT/work/grafiken"
ln -sfn "$ROOT/sound" "$OUT/work/sound"
cd "$OUT/work"
./../replay_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$ROOT/$OUT/" -print_final_stats=1 \
    "$ROOT/$OUT/corpus" "$ROOT/$OUT/seeds"
