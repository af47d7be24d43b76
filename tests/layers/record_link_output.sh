#!/bin/bash
# A linker launcher: runs the link and keeps what the linker said in a file.
#
#   record_link_output.sh OUTPUT LINK_COMMAND...
set -uo pipefail
output=$1
shift
"$@" >"$output" 2>&1
status=$?
[[ $status -eq 0 ]] || cat "$output"
exit $status
