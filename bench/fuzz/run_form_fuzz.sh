#!/bin/bash
# Fuzzes the highscore server's reader of the game's form with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer. Outside the test run: it takes minutes.
#
#   bash bench/fuzz/run_form_fuzz.sh [runs]     (default 1000000 inputs)
#
# Needs clang-14 and its runtime (apt-get install -y clang-14 libclang-rt-14-dev). The
# corpus it grows stays in build-fuzz/form/corpus, so a second run goes on from there. A
# crash, a sanitizer report or an input slower than the timeout stops it with a non-zero
# status and leaves the input beside the binary.
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-1000000}
OUT=build-fuzz/form
mkdir -p "$OUT/corpus" "$OUT/seeds"

# Built from the libraries, as the server and the game build them (the preset fuzz).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target form_fuzz >/dev/null
cp build-fuzz/build/bench/fuzz/form_fuzz "$OUT/form_fuzz"

# Seeds: bodies as the game sends them, and their awkward corners.
printf 'game=xmq' >"$OUT/seeds/empty"
printf 'game=xmq&score_0=1234&name_0=J%%E4ger%%20%%AC&checku_0=1765800000&checkv_0=-5&checkx_0=2147483647&checky_0=-2147483648' >"$OUT/seeds/one"
printf 'game=xmq&score_0=5&name_0=A&checku_0=1&checkv_0=2&checkx_0=3&checky_0=4&score_1=6&name_1=B+b&checku_1=1&checkv_1=2&checkx_1=3&checky_1=4' >"$OUT/seeds/two"
printf 'checky_0=1&name_0=%%e4&checkx_0=3&game=xmq&checkv_0=2&score_0=5&checku_0=4' >"$OUT/seeds/shuffled"
printf 'game=xmq&score_0=%%G1&score_01=2&score_10=3&name_0=%%' >"$OUT/seeds/broken"

cat >"$OUT/form.dict" <<'DICT'
"game=xmq"
"&score_"
"&name_"
"&checku_"
"&checkv_"
"&checkx_"
"&checky_"
"&"
"="
"%"
"+"
"2147483647"
"-2147483648"
DICT

"$OUT/form_fuzz" -runs="$RUNS" -max_len=4096 -timeout=5 -rss_limit_mb=2048 \
    -dict="$OUT/form.dict" -artifact_prefix="$OUT/" -print_final_stats=1 \
    "$OUT/corpus" "$OUT/seeds"
