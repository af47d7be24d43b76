#!/bin/bash
# glitzerpost-replay answers every request line in order, one line each, and never stops on
# bad input: recorded games get the score, start and end clock the game reached; garbage, a
# line too long and a recording of another build are refused with their reason.
#   worker_test.sh WORKER MAKE_RECORDINGS SOURCE_DIR
set -euo pipefail
worker=$1
make_recordings=$2
source_dir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The games are played where the game's files are linked in: what they write stays there.
mkdir "$scratch/play" "$scratch/pictures" "$scratch/tmp"
for name in grafiken sound; do
    ln -s "$source_dir/$name" "$scratch/play/$name"
    ln -s "$source_dir/$name" "$scratch/pictures/$name"
done
(cd "$scratch/play" && "$make_recordings" 8) >"$scratch/games.tsv"

first=$(head -n 1 "$scratch/games.tsv" | cut -f 1)
# The same recording with the build's rules changed: its second byte is the rules' first.
other=$(printf '%s' "$first" | base64 -d | python3 -c '
import sys, base64
data = bytearray(sys.stdin.buffer.read()); data[1] ^= 1
print(base64.b64encode(bytes(data)).decode())')
{
    cut -f 1 "$scratch/games.tsv"
    echo ""
    echo "not base64!"
    echo "QUJD"
    printf '%s\n' "${first%?}"
    echo "$other"
    head -c 9000000 /dev/zero | tr '\0' 'A'
    echo ""
    printf '%s\r\n' "$first"
} >"$scratch/requests"
{
    cut -f 2 "$scratch/games.tsv"
    echo "refused bad format"
    echo "refused bad format"
    echo "refused bad format"
    echo "refused bad format"
    echo "refused other build"
    echo "refused too long"
    head -n 1 "$scratch/games.tsv" | cut -f 2
} >"$scratch/expected"

# From another folder, given the pictures' folder; one of the games turns the colour help on,
# which the game saves: the worker replays in a folder of its own and leaves nothing behind.
(cd "$scratch" && TMPDIR="$scratch/tmp" "$worker" "$scratch/pictures" <"$scratch/requests" \
    >"$scratch/answers")
if ! diff -u "$scratch/expected" "$scratch/answers"; then
    echo "the worker's answers differ from the expected ones" >&2
    exit 1
fi
grep -c '^ok ' "$scratch/answers" | grep -qv '^0$' || { echo "no game was replayed" >&2; exit 1; }
if [[ -n $(ls -A "$scratch/tmp") || $(ls -A "$scratch/pictures" | tr '\n' ' ') != "grafiken sound " ]]; then
    echo "the worker left files behind:" >&2
    ls -lA "$scratch/tmp" "$scratch/pictures" >&2
    exit 1
fi

# Without the pictures it says so and stops, answering nothing.
if (cd "$scratch" && "$worker" </dev/null 2>"$scratch/error"); then
    echo "the worker ran without the game's pictures" >&2
    exit 1
fi
grep -q 'grafiken' "$scratch/error"
echo "the worker answered all $(wc -l <"$scratch/expected") requests as expected"
