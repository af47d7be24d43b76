#!/bin/bash
# The installed game: everything a desktop looks for is in place and valid; the launcher,
# started from another working directory, runs the game in the player's own directory,
# where "highscore.dat" is written and read again; a second player keeps a list of their
# own; the installation itself is left as it was.
# Usage: install_test.sh CMAKE BUILD_DIR CLOSE_WINDOW
CMAKE=$1
BUILD=$2
source "$(dirname "$0")/lib.sh" "" "$3"
ID=de.glitzerpost.Glitzerpost

PREFIX="$WORK/an installed prefix"
"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
GAME="$PREFIX/bin/glitzerpost"
[[ -x "$GAME" ]] || fail "no launcher at bin/glitzerpost"
for name in grafiken sound; do
    [[ -n "$(ls "$PREFIX/share/glitzerpost/$name")" ]] || fail "nothing in share/glitzerpost/$name"
done
desktop-file-validate "$PREFIX/share/applications/$ID.desktop" || fail "the installed desktop entry is not valid"
# Also finds the desktop entry the metainfo names.
appstreamcli validate-tree --no-net "$PREFIX" >"$WORK/validate" 2>&1 || { cat "$WORK/validate" >&2; fail "the installed metainfo is not valid"; }
for size in 48 64 128 256; do
    icon="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png"
    [[ "$(/usr/bin/identify -format '%wx%h' "$icon" 2>/dev/null)" == "${size}x${size}" ]] ||
        fail "no ${size} px icon at share/icons/hicolor/${size}x${size}/apps/$ID.png"
done
grep -q '<svg' "$PREFIX/share/icons/hicolor/scalable/apps/$ID.svg" || fail "no scalable icon"
grep -qx "Icon=$ID" "$PREFIX/share/applications/$ID.desktop" || fail "the desktop entry names another icon"
find "$PREFIX" -printf '%P %s %T@\n' | sort >"$WORK/installed"

# Two players on one machine: one with the default place, one with XDG_DATA_HOME set.
export HOME="$WORK/home of a"
unset XDG_DATA_HOME
mkdir -p "$HOME" "$WORK/elsewhere"
cd "$WORK/elsewhere"
A="$HOME/.local/share/glitzerpost"
B="$WORK/data of b/glitzerpost"

start_game
wait_menu
[[ -L "$A/grafiken" && "$(readlink "$A/sound")" == "$PREFIX/share/glitzerpost/sound" ]] ||
    fail "the first start made no links in $A"
xdotool mousemove --window "$WINDOW" 400 180 click 1  # "Spielen"
sleep 2
play_until_name_entry
enter_name Nikolaus
sleep 2.5
screenshot table
expect_one_row table
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2
grep -q Nikolaus "$A/highscore.dat" || fail "no highscore.dat with the name in $A"
[[ -z "$(ls -A "$WORK/elsewhere")" ]] || fail "the game wrote into the directory it was started from: $(ls -A "$WORK/elsewhere")"

# The second player sees an empty table, and has no list until they enter a score.
export XDG_DATA_HOME="$WORK/data of b"
start_game
wait_menu
xdotool mousemove --window "$WINDOW" 400 340 click 1  # "Bestenliste"
sleep 2.5
screenshot other
read -r first _ <<<"$(table_rows other)"
awk -v a="$first" 'BEGIN { exit !(a < 0.005) }' || fail "the second player sees a row of the first ($first)"
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2
[[ -L "$B/grafiken" && -L "$B/sound" ]] || fail "the second player's directory has no links"
[[ ! -e "$B/highscore.dat" ]] || fail "the second player has a highscore.dat without playing"

# The first player's list is still theirs.
unset XDG_DATA_HOME
start_game
wait_menu
xdotool mousemove --window "$WINDOW" 400 340 click 1
sleep 2.5
screenshot again
read -r again _ <<<"$(table_rows again)"
awk -v a="$again" 'BEGIN { exit !(a > 0.02) }' || fail "after a restart the first player's table is empty ($again)"
"$CLOSE_WINDOW" "$WINDOW"
wait_exit 2

find "$PREFIX" -printf '%P %s %T@\n' | sort | diff "$WORK/installed" - >&2 || fail "the installation changed while playing"
echo "install test passed after $SWEEPS sweeps"
