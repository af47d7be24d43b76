#!/bin/bash
# The back end's contract (platform/Backend.h) names exactly the functions the game leaves
# undefined when it is linked without a back end.
#
#   check_backend_contract.sh CONTRACT_HEADER LINK_OUTPUT
#
# LINK_OUTPUT is what the linker said linking the game alone with undefined symbols only
# warned about (record_link_output.sh).
set -euo pipefail
contract=$1
link=$2

[[ -s "$link" ]] || { echo "FAIL: no linker output in $link"; exit 1; }
listed=$(sed -nE 's@^//   ([A-Za-z_][A-Za-z_0-9:]*) .*@\1@p' "$contract" | sort -u)
[[ -n "$listed" ]] || { echo "FAIL: $contract lists no function"; exit 1; }
# "undefined reference to `LoadSound(std::string const&, int)'": the name before "(".
undefined=$(sed -nE "s/.*undefined reference to \`([^(']*)[(].*/\1/p" "$link" | sort -u)
[[ -n "$undefined" ]] || { echo "FAIL: the game linked alone leaves nothing undefined: $link"; exit 1; }

status=0
missing=$(comm -13 <(echo "$listed") <(echo "$undefined"))
extra=$(comm -23 <(echo "$listed") <(echo "$undefined"))
if [[ -n "$missing" ]]; then
    echo "FAIL: a back end must define, but $contract does not list:" $missing
    status=1
fi
if [[ -n "$extra" ]]; then
    echo "FAIL: $contract lists what the game does not leave to a back end:" $extra
    status=1
fi
[[ $status -eq 0 ]] && echo "a back end defines the $(wc -l <<<"$listed") functions $contract lists"
exit $status
