#!/bin/bash
# The contract check itself: a function the game leaves undefined but the contract does not
# list, and one listed that nothing needs, each fail it by name.
#
#   check_backend_contract_catches.sh CHECK_SCRIPT
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

cat >"$dir/link.txt" <<'LINK'
/usr/bin/ld: libshell.a(Startup.cpp.o): in function `Startup()':
Startup.cpp:52: warning: undefined reference to `PlatformInit()'
Startup.cpp:60: warning: undefined reference to `LoadSound(std::string const&, int)'
Game.cpp:9: warning: undefined reference to `TTimer::Create(int)'
Game.cpp:12: warning: undefined reference to `PlatformInit()'
LINK
contract() {
    printf '#pragma once\n// platform/Program.h\n' >"$dir/Backend.h"
    for name in "$@"; do printf '//   %s  what it does\n' "$name" >>"$dir/Backend.h"; done
}

contract PlatformInit LoadSound TTimer::Create
bash "$check" "$dir/Backend.h" "$dir/link.txt" >"$dir/out" || fail "the matching contract fails: $(cat "$dir/out")"

# Each case: the contract's names, then what the report must name.
while IFS='|' read -r names expected; do
    # shellcheck disable=SC2086
    contract $names
    if bash "$check" "$dir/Backend.h" "$dir/link.txt" >"$dir/out"; then
        fail "a contract of '$names' passes"
    fi
    grep -qF -- "$expected" "$dir/out" || fail "for '$names' the report lacks '$expected': $(cat "$dir/out")"
done <<'CASES'
PlatformInit TTimer::Create|does not list: LoadSound
PlatformInit LoadSound|does not list: TTimer::Create
PlatformInit LoadSound TTimer::Create Delay|does not leave to a back end: Delay
LoadSound TTimer::Create MilliSecs|does not list: PlatformInit
|lists no function
CASES

# A link that said nothing (the launcher did not run) is an error, not a pass.
: >"$dir/empty.txt"
contract PlatformInit
bash "$check" "$dir/Backend.h" "$dir/empty.txt" >"$dir/out" && fail "an empty link output passes"
echo "the contract check names each missing and extra function"
