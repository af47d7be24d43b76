#!/bin/bash
# Fuzzes the loader of "highscore.dat" with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Not part of CI: it needs clang and takes minutes.
# Needs: apt-get install -y clang-14 libclang-rt-14-dev
#
#   bash bench/fuzz/run_fuzz.sh [RUNS] [libFuzzer options...]
#
# RUNS inputs (default 1000000) on one worker; the corpus grows in build-fuzz/corpus and
# any crashing input lands in build-fuzz/artifacts. Afterwards the corpus is replayed once
# through a build with source coverage, and the coverage of the loader's files is printed.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-1000000}
shift || true

out=$PWD/build-fuzz # absolute: the target works in a directory of its own
mkdir -p "$out/corpus" "$out/artifacts"

# Built from the libraries, as the game builds them (the preset fuzz: clang with libFuzzer).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target highscore_load_fuzz make_seeds >/dev/null
cp build-fuzz/build/bench/fuzz/highscore_load_fuzz build-fuzz/build/bench/fuzz/make_seeds "$out/"
"$out/make_seeds" "$out/seeds"

# The target works in a scratch directory in /dev/shm, which it removes when it ends; after
# a crash this removes it.
before=$(ls -d /dev/shm/highscore-fuzz-* /tmp/highscore-fuzz-* 2>/dev/null || true)
status=0
"$out/highscore_load_fuzz" -runs="$runs" -max_len=4096 -use_value_profile=1 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/" "$@" "$out/corpus" "$out/seeds" || status=$?
for directory in /dev/shm/highscore-fuzz-* /tmp/highscore-fuzz-*; do
    [ -d "$directory" ] || continue
    grep -qxF "$directory" <<<"$before" || rm -rf "$directory"
done
[ $status -eq 0 ] || exit $status

# Source coverage of the corpus: which lines of the highscore code and the streams it reached.
llvm=/usr/lib/llvm-14/bin
cmake --preset fuzz-coverage >/dev/null
cmake --build --preset fuzz-coverage -j"$(nproc)" --target highscore_load_fuzz >/dev/null
cp build-fuzz/coverage/bench/fuzz/highscore_load_fuzz "$out/highscore_load_coverage"
LLVM_PROFILE_FILE="$out/coverage.profraw" "$out/highscore_load_coverage" -runs=0 \
    "$out/corpus" "$out/seeds" >/dev/null 2>&1
"$llvm/llvm-profdata" merge -sparse "$out/coverage.profraw" -o "$out/coverage.profdata"
"$llvm/llvm-cov" report "$out/highscore_load_coverage" -instr-profile="$out/coverage.profdata" \
    highscores/ platform/TReadStream.cpp platform/TWriteStream.cpp platform/Utf8.cpp
