#!/bin/bash
# Fuzzes the reading of the highscore server's reply with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer. Outside the test run: it takes minutes.
#
#   bash bench/fuzz/run_reply_fuzz.sh [runs]     (default 2000000 inputs)
#
# Needs clang-14 and its runtime (apt-get install -y clang-14 libclang-rt-14-dev). The
# corpus it grows stays in build-fuzz/reply/corpus, so a second run goes on from there.
# A crash, a sanitizer report or an input slower than the timeout stops it with a non-zero
# status and leaves the input beside the binary.
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-2000000}
OUT=build-fuzz/reply
mkdir -p "$OUT/corpus" "$OUT/seeds"

# Built from the libraries, as the server and the game build them (the preset fuzz).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target reply_fuzz >/dev/null
cp build-fuzz/build/bench/fuzz/reply_fuzz "$OUT/reply_fuzz"

# Seeds: replies as a server sends them, and their awkward corners.
printf 'HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nGlitzerpost Highscore:\r\n500\tBob\r\n400\tAnna\r\n' >"$OUT/seeds/plain"
printf 'Glitzerpost Highscore:\n12x\tBob\n-5\tEve\n0\tNull\nkein Tab\n500\t\n  7\tJ\xf6rg\n' >"$OUT/seeds/rules"
printf 'Glitzerpost Highscore:\0005\tBo\000b\r\r\n99999999999\tGross\nGlitzerpost Highscore:\n' >"$OUT/seeds/bytes"
printf 'no banner\n500\tBob\n' >"$OUT/seeds/nobanner"

cat >"$OUT/reply.dict" <<'DICT'
"Glitzerpost Highscore:"
"\x09"
"\x0d\x0a"
"\x00"
"-"
"+"
"2147483647"
"-2147483648"
DICT

"$OUT/reply_fuzz" -runs="$RUNS" -max_len=4096 -timeout=5 -rss_limit_mb=2048 \
    -dict="$OUT/reply.dict" -artifact_prefix="$OUT/" -print_final_stats=1 \
    "$OUT/corpus" "$OUT/seeds"
