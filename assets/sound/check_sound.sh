#!/bin/bash
# Regenerates all sound files into a temporary folder and compares them byte
# for byte with the committed ones in sound/. Exit 0 only when every file is
# identical and none is missing or extra. Slow (a minute or two).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
committed="$here/../../sound"
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT

"$here/make_sound.sh" "$fresh"

if diff -r -q "$committed" "$fresh"; then
  echo "sound/ matches its sources"
else
  echo "sound/ differs from what make_sound.sh produces" >&2
  exit 1
fi
