#!/bin/bash
# A program names none of the given libraries among those it needs, nor loads them.
# Linked with --no-as-needed, a program needs every library that was on its link line.
#
#   check_needs.sh PROGRAM PATTERN...
set -euo pipefail
program=$1
shift
needed=$(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
loaded=$(ldd "$program")
[[ -n "$needed" ]] || { echo "FAIL: $program needs no library at all, which cannot be read right"; exit 1; }
status=0
for pattern in "$@"; do
    if grep -qE "$pattern" <<<"$needed$loaded"; then
        echo "FAIL: $program links $(grep -E "$pattern" <<<"$needed$loaded" | head -1)"
        status=1
    fi
done
echo "$program needs: $(tr '\n' ' ' <<<"$needed")"
exit $status
