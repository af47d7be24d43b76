#!/bin/bash
# The picture check itself: a page whose picture no longer matches the libraries fails it,
# naming the difference and the command that draws it anew, and that command mends it.
#
#   check_layers_picture_catches.sh DRAW_SCRIPT
set -euo pipefail
draw=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

begin=$(grep -o '^BEGIN = ".*"' "$draw" | sed 's/^BEGIN = "\(.*\)"$/\1/')
end=$(grep -o '^END = ".*"' "$draw" | sed 's/^END = "\(.*\)"$/\1/')
[[ -n "$begin" && -n "$end" ]] || fail "the markers are not found in $draw"
page=$tree/PAGE.md
printf 'low\nhigh low\n' >"$tree/layers.txt"
printf '# Before\n%s\n%s\nAfter\n' "$begin" "$end" >"$page"

python3 "$draw" "$tree/layers.txt" --check "$page" >"$tree/out" && fail "an empty picture passes"
python3 "$draw" "$tree/layers.txt" --write "$page"
python3 "$draw" "$tree/layers.txt" --check "$page" >"$tree/out" || fail "a picture just drawn fails: $(cat "$tree/out")"
grep -q '^# Before$' "$page" && grep -q '^After$' "$page" || fail "drawing it changed the page around it: $(cat "$page")"
grep -qE '^ +1  high +low$' "$page" || fail "high is not drawn on layer 1 using low: $(cat "$page")"

# A library that now uses one more folder, and a new one on top: the old picture is stale.
printf 'low\nmid low\nhigh mid low\n' >"$tree/layers.txt"
if python3 "$draw" "$tree/layers.txt" --check "$page" >"$tree/out"; then
    fail "a stale picture passes"
fi
grep -qE '^\+ +2  high +mid low$' "$tree/out" || fail "the difference is not shown: $(cat "$tree/out")"
command=$(grep -A1 'Draw it anew with' "$tree/out" | tail -1)
[[ "$command" == *--write* ]] || fail "no command to draw it anew: $(cat "$tree/out")"
eval "$command"
python3 "$draw" "$tree/layers.txt" --check "$page" >"$tree/out" || fail "the printed command does not mend it: $(cat "$tree/out")"

# A picture edited by hand is stale just the same.
sed -i 's/  low$/  low mid/' "$page"
python3 "$draw" "$tree/layers.txt" --check "$page" >"$tree/out" && fail "a picture edited by hand passes"

# A page without its markers, or with folders that use each other, is an error, not a pass.
printf '# No picture\n' >"$tree/BARE.md"
python3 "$draw" "$tree/layers.txt" --check "$tree/BARE.md" >"$tree/out" 2>&1 && fail "a page without markers passes"
printf 'low high\nhigh low\n' >"$tree/circle.txt"
python3 "$draw" "$tree/circle.txt" --check "$page" >"$tree/out" 2>&1 && fail "a circle of uses passes"
grep -q 'circle' "$tree/out" || fail "the circle is not named: $(cat "$tree/out")"
printf 'high gone\n' >"$tree/gone.txt"
python3 "$draw" "$tree/gone.txt" --check "$page" >"$tree/out" 2>&1 && fail "a use of an unknown folder passes"
echo "the picture check fails on a stale picture and says how to draw it anew"
