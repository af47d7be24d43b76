#!/usr/bin/env bash
# Regenerates every picture under grafiken/ from the sources in assets/art/,
# the contact sheet that shows them together, and the desktop icons.
# Usage: make_art.sh [OUT_DIR [CONTACT_SHEET [ICON_DIR]]]
set -euo pipefail

ART_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO_DIR="$(cd "$ART_DIR/../.." && pwd)"
OUT_DIR="${1:-$REPO_DIR/grafiken}"
SHEET="${2:-$ART_DIR/contact-sheet.png}"
ICON_DIR="${3:-$REPO_DIR/packaging/icons}"
PACKAGES=(librsvg2-bin python3-pil python3-numpy libraqm0)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$OUT_DIR"
TOOLS="$ART_DIR/tools"
# Leave no bytecode caches in the work tree.
export PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 "$TOOLS/render_pictures.py" "$ART_DIR/svg" "$OUT_DIR"
/usr/bin/python3 "$TOOLS/make_fonts.py" "$ART_DIR/fonts/Vollkorn-Bold.ttf" "$OUT_DIR"
/usr/bin/python3 "$TOOLS/contact_sheet.py" "$OUT_DIR" "$SHEET"
/usr/bin/python3 "$TOOLS/render_icons.py" "$ART_DIR/svg/Icon.svg" "$ICON_DIR"
