#!/bin/bash
# The layer check itself: a lower folder that includes an upper one's header fails it, and
# the same tree with the include running downwards passes.
#
#   check_layers_catches.sh CHECK_SCRIPT
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/low" "$tree/high" "$tree/low/sub"
printf '#pragma once\n' >"$tree/low/Low.h"
printf '#pragma once\n#include "low/Low.h"\n' >"$tree/high/High.h"
printf '#include "low/Low.h"\n#include <vector>\n' >"$tree/low/Low.cpp"
printf '#include "high/High.h"\n' >"$tree/low/sub/NotRead.cpp"
printf 'low\nhigh low\n' >"$tree/layers.txt"

fail() {
    echo "FAIL: $*"
    exit 1
}

bash "$check" "$tree" "$tree/layers.txt" >"$tree/out" || fail "a tree with every include downwards fails: $(cat "$tree/out")"

# The upward include, with the spacing a preprocessor accepts.
printf '#include "low/Low.h"\n  #  include "high/High.h" // the wrong way\n' >"$tree/low/Low.cpp"
if bash "$check" "$tree" "$tree/layers.txt" >"$tree/out"; then
    fail "an include of high/ from low/ passes"
fi
grep -q '^low/Low.cpp:2: includes "high/High.h"' "$tree/out" || fail "the report does not name the line: $(cat "$tree/out")"

# In a header just the same.
printf '#include "low/Low.h"\n' >"$tree/low/Low.cpp"
printf '#pragma once\n#include "high/High.h"\n' >"$tree/low/Low.h"
bash "$check" "$tree" "$tree/layers.txt" >"$tree/out" && fail "an include of high/ from a header of low/ passes"

# A folder the list names but the tree lacks is an error, not a pass.
printf '#pragma once\n' >"$tree/low/Low.h"
printf 'low\nhigh low\ngone low\n' >"$tree/layers.txt"
bash "$check" "$tree" "$tree/layers.txt" >"$tree/out" && fail "a missing folder passes"
# A folder with C++ files that no library builds is an error where the tree must be covered.
printf 'low\nhigh low\n' >"$tree/layers.txt"
mkdir -p "$tree/high/loose"
printf '#include "high/High.h"\n' >"$tree/high/loose/Loose.cpp"
bash "$check" "$tree" "$tree/layers.txt" >"$tree/out" || fail "an uncovered folder fails where no coverage is asked: $(cat "$tree/out")"
bash "$check" "$tree" "$tree/layers.txt" high >"$tree/out" && fail "a folder no library builds passes"
grep -q '^high/loose: ' "$tree/out" || fail "the report does not name the folder: $(cat "$tree/out")"
printf 'low\nhigh low\nhigh/loose high low\n' >"$tree/layers.txt"
bash "$check" "$tree" "$tree/layers.txt" high >"$tree/out" || fail "a covered tree fails: $(cat "$tree/out")"
echo "the layer check fails on each wrong-way include"
