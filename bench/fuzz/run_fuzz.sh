#!/bin/bash
# Fuzzes the loader of "highscore.dat" with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer. Not part of the build or of CI: it needs clang and takes
# minutes. Needs: apt-get install -y clang-14 libclang-rt-14-dev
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

clang=$(command -v clang++-14 || command -v clang++)
out=$PWD/build-fuzz # absolute: the target works in a directory of its own
mkdir -p "$out/corpus" "$out/artifacts"

sources=(highscores/THighscore.cpp highscores/THighscoreList.cpp highscores/HighscoreGlobals.cpp
         platform/TReadStream.cpp platform/TWriteStream.cpp platform/Utf8.cpp)
flags=(-std=c++20 -I. -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=all)

"$clang" "${flags[@]}" -fsanitize=fuzzer bench/fuzz/HighscoreLoadFuzz.cpp "${sources[@]}" \
    -o "$out/highscore_load_fuzz"
"$clang" "${flags[@]}" bench/fuzz/MakeSeeds.cpp "${sources[@]}" -o "$out/make_seeds"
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
"$clang" -std=c++20 -I. -O0 -fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer \
    bench/fuzz/HighscoreLoadFuzz.cpp "${sources[@]}" -o "$out/highscore_load_coverage"
LLVM_PROFILE_FILE="$out/coverage.profraw" "$out/highscore_load_coverage" -runs=0 \
    "$out/corpus" "$out/seeds" >/dev/null 2>&1
"$llvm/llvm-profdata" merge -sparse "$out/coverage.profraw" -o "$out/coverage.profdata"
"$llvm/llvm-cov" report "$out/highscore_load_coverage" -instr-profile="$out/coverage.profdata" \
    highscores/ platform/TReadStream.cpp platform/TWriteStream.cpp platform/Utf8.cpp
