#!/usr/bin/env bash
# Regenerates every picture under grafiken/ from the sources in assets/art/,
# the contact sheet that shows them together, the desktop icons and the browser game's
# icons (its manifest's and the favicon).
# Usage: make_art.sh [OUT_DIR [CONTACT_SHEET [ICON_DIR [WEB_ICON_DIR]]]]
set -euo pipefail

ART_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO_DIR="$(cd "$ART_DIR/../.." && pwd)"
OUT_DIR="${1:-$REPO_DIR/grafiken}"
SHEET="${2:-$ART_DIR/contact-sheet.png}"
ICON_DIR="${3:-$REPO_DIR/packaging/icons}"
WEB_ICON_DIR="${4:-$REPO_DIR/packaging/web}"
PACKAGES=(librsvg2-bin python3-pil python3-numpy libraqm0)

bash "$REPO_DIR/scripts/install_missing.sh" "${PACKAGES[@]}"

mkdir -p "$OUT_DIR"
TOOLS="$ART_DIR/tools"
# Leave no bytecode caches in the work tree.
export PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 "$TOOLS/render_pictures.py" "$ART_DIR/svg" "$OUT_DIR"
/usr/bin/python3 "$TOOLS/make_fonts.py" "$ART_DIR/fonts/Vollkorn-Bold.ttf" "$OUT_DIR"
/usr/bin/python3 "$TOOLS/contact_sheet.py" "$OUT_DIR" "$SHEET"
/usr/bin/python3 "$TOOLS/render_icons.py" "$ART_DIR/svg/Icon.svg" "$ICON_DIR"
/usr/bin/python3 "$TOOLS/render_web_icons.py" "$ART_DIR/svg/Icon.svg" "$WEB_ICON_DIR"
