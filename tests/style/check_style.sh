#!/bin/bash
# Every C++ file of the project is laid out as its .clang-format says; prints what differs.
# Usage: check_style.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
(( ${#files[@]} > 0 )) || { echo "no C++ files found in $1" >&2; exit 1; }
clang-format --dry-run -Werror "${files[@]}"
