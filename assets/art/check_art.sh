#!/usr/bin/env bash
# Regenerates the pictures into a scratch directory and compares them byte for
# byte with the committed grafiken/; fails if any differs or is missing.
set -euo pipefail

ART_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO_DIR="$(cd "$ART_DIR/../.." && pwd)"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT

"$ART_DIR/make_art.sh" "$SCRATCH/grafiken" "$SCRATCH/contact-sheet.png"

status=0
count=0
for generated in "$SCRATCH"/grafiken/*.png; do
  name="$(basename "$generated")"
  count=$((count + 1))
  if ! cmp -s "$generated" "$REPO_DIR/grafiken/$name"; then
    echo "differs from its sources: grafiken/$name"
    status=1
  fi
done
for committed in "$REPO_DIR"/grafiken/*.png; do
  if [[ ! -e "$SCRATCH/grafiken/$(basename "$committed")" ]]; then
    echo "not made by make_art.sh: grafiken/$(basename "$committed")"
    status=1
  fi
done
if ((status == 0)); then
  echo "art: all $count pictures match their sources"
fi
exit "$status"
