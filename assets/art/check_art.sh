#!/usr/bin/env bash
# Regenerates the pictures into a scratch directory and compares them byte for
# byte with the committed grafiken/, desktop icons and browser icons; fails if any differs or
# is missing.
set -euo pipefail

ART_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO_DIR="$(cd "$ART_DIR/../.." && pwd)"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT

"$ART_DIR/make_art.sh" "$SCRATCH/grafiken" "$SCRATCH/contact-sheet.png" "$SCRATCH/icons" "$SCRATCH/web"

status=0
count=0
# Compares the files of one committed folder with the ones just made.
compare() {
  local folder="$1" pattern="$2" generated committed name
  for generated in "$SCRATCH/$(basename "$folder")"/$pattern; do
    name="$(basename "$generated")"
    count=$((count + 1))
    if ! cmp -s "$generated" "$REPO_DIR/$folder/$name"; then
      echo "differs from its sources: $folder/$name"
      status=1
    fi
  done
  for committed in "$REPO_DIR/$folder"/$pattern; do
    if [[ ! -e "$SCRATCH/$(basename "$folder")/$(basename "$committed")" ]]; then
      echo "not made by make_art.sh: $folder/$(basename "$committed")"
      status=1
    fi
  done
}
compare grafiken '*.png'
compare packaging/icons '*'
compare packaging/web '*'
if ((status == 0)); then
  echo "art: all $count pictures match their sources"
fi
exit "$status"
