#!/bin/bash
# Every `#include "dir/..."` of a library's folder names a folder the library may use: its
# own, or one of a library it links, directly or through another.
#
#   check_layers.sh ROOT LAYERS [COVERED...]
#
# LAYERS has a line per library: its folder, then the folders it may include from. A folder
# holding two libraries may include what either may. Only the folder's own files are read,
# not its subfolders (platform/sdl is a library of its own). Every folder below a COVERED
# folder (itself included) that holds C++ files must be a library's: a new folder that no
# library builds would escape the check.
set -euo pipefail
root=$1
layers=$2
shift 2

declare -A allowed
while read -r folder uses; do
    [[ -n "$folder" ]] || continue
    allowed[$folder]+=" $folder $uses "
done <"$layers"

status=0
for folder in "${!allowed[@]}"; do
    [[ -d "$root/$folder" ]] || { echo "$folder: no such folder under $root"; status=1; continue; }
    for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
        [[ -e "$file" ]] || continue
        while IFS=: read -r line text; do
            header=${text#*\"}
            header=${header%%\"*}
            dir=$folder
            [[ "$header" == */* ]] && dir=${header%/*}
            if [[ "${allowed[$folder]}" != *" $dir "* ]]; then
                may=$(tr ' ' '\n' <<<"${allowed[$folder]}" | sort -u | tr '\n' ' ')
                echo "${file#"$root"/}:$line: includes \"$header\", but $folder may use only:$may"
                status=1
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    done
done
for covered in "$@"; do
    while read -r dir; do
        folder=${dir#"$root"/}
        if [[ -z "${allowed[$folder]:-}" ]]; then
            echo "$folder: holds C++ files but is no library's folder, so its includes go unchecked"
            status=1
        fi
    done < <(find "$root/$covered" -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sort -u)
done
[[ $status -eq 0 ]] && echo "every include runs downwards (${#allowed[@]} folders)"
exit $status
