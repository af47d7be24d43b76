#!/bin/bash
# The installed launcher on its own, with a stand-in for the game that reports where it
# runs: the player's directory and its links, odd paths, a missing HOME, something in the
# way, and a second installation under another prefix.
# Usage: launcher_test.sh CMAKE BUILD_DIR
set -euo pipefail
CMAKE=$1
BUILD=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Installs into a prefix and puts the stand-in where the game would be.
install_to() {
    "$CMAKE" --install "$BUILD" --prefix "$1" >/dev/null
    cat >"$1/libexec/glitzerpost/glitzerpost" <<'STANDIN'
#!/bin/sh
printf 'ran in %s with %d arguments: %s\n' "$(pwd -P)" "$#" "$*"
STANDIN
}

# Runs the launcher of a prefix with the given environment (after `env -i`); sets STATUS,
# OUT and ERR.
launch() {
    local prefix=$1
    shift
    STATUS=0
    (cd "$WORK/elsewhere" && env -i PATH=/usr/bin:/bin "$@" "$prefix/bin/glitzerpost" one 'two words') \
        >"$WORK/out" 2>"$WORK/err" || STATUS=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}

expect_runs_in() {
    [[ "$STATUS" == 0 ]] || fail "$1: status $STATUS ($ERR)"
    [[ "$OUT" == "ran in $(cd "$2" && pwd -P) with 2 arguments: one two words" ]] || fail "$1: said '$OUT', expected to run in $2"
}

expect_links() {
    local name
    for name in grafiken sound; do
        [[ -L "$1/$name" ]] || fail "no link $1/$name"
        [[ "$(readlink "$1/$name")" == "$2/share/glitzerpost/$name" ]] || fail "$1/$name points to $(readlink "$1/$name"), not into $2"
    done
}

expect_refused() {
    [[ "$STATUS" == 1 ]] || fail "$1: status $STATUS, expected 1"
    [[ -z "$OUT" ]] || fail "$1: the game was started ($OUT)"
    grep -q "^glitzerpost: $2" <<<"$ERR" || fail "$1: said '$ERR', expected 'glitzerpost: $2'"
}

# A prefix that needs quoting in every way the launcher holds it.
FIRST="$WORK/it's a \"prefix\" with \$HOME and *"
SECOND="$WORK/second prefix"
mkdir -p "$WORK/elsewhere"
install_to "$FIRST"
install_to "$SECOND"

# Defaults: ~/.local/share/glitzerpost, made private, with the links, and the game runs there.
HOME_A="$WORK/home of a"
mkdir -p "$HOME_A"
launch "$FIRST" HOME="$HOME_A"
expect_runs_in "the first start" "$HOME_A/.local/share/glitzerpost"
expect_links "$HOME_A/.local/share/glitzerpost" "$FIRST"
[[ "$(stat -c %a "$HOME_A/.local/share/glitzerpost")" == 700 ]] || fail "the player's directory is not private"
# Again: nothing to do.
launch "$FIRST" HOME="$HOME_A"
expect_runs_in "the second start" "$HOME_A/.local/share/glitzerpost"
# The other installation takes the links over, and the first one takes them back.
echo "kept" >"$HOME_A/.local/share/glitzerpost/highscore.dat"
launch "$SECOND" HOME="$HOME_A"
expect_runs_in "a start from another prefix" "$HOME_A/.local/share/glitzerpost"
expect_links "$HOME_A/.local/share/glitzerpost" "$SECOND"
launch "$FIRST" HOME="$HOME_A"
expect_links "$HOME_A/.local/share/glitzerpost" "$FIRST"
[[ "$(cat "$HOME_A/.local/share/glitzerpost/highscore.dat")" == kept ]] || fail "the highscore file did not survive"

# XDG_DATA_HOME wins when absolute, and is ignored when relative. Odd characters are only
# characters.
DATA="$WORK/-data \$(touch \"$WORK/ran\") *"
launch "$FIRST" HOME="$HOME_A" XDG_DATA_HOME="$DATA"
expect_runs_in "an odd XDG_DATA_HOME" "$DATA/glitzerpost"
expect_links "$DATA/glitzerpost" "$FIRST"
[[ ! -e "$WORK/ran" ]] || fail "a command in XDG_DATA_HOME was run"
HOME_B="$WORK/home of b"
mkdir -p "$HOME_B"
launch "$FIRST" HOME="$HOME_B" XDG_DATA_HOME=relative/data
expect_runs_in "a relative XDG_DATA_HOME" "$HOME_B/.local/share/glitzerpost"
[[ ! -e "$WORK/elsewhere/relative" ]] || fail "a relative XDG_DATA_HOME was used"

# The player's own pictures stay.
rm "$HOME_B/.local/share/glitzerpost/grafiken"
mkdir "$HOME_B/.local/share/glitzerpost/grafiken"
touch "$HOME_B/.local/share/glitzerpost/grafiken/mine.png"
launch "$SECOND" HOME="$HOME_B"
expect_runs_in "own pictures" "$HOME_B/.local/share/glitzerpost"
[[ -d "$HOME_B/.local/share/glitzerpost/grafiken" && ! -L "$HOME_B/.local/share/glitzerpost/grafiken" &&
    "$(ls -A "$HOME_B/.local/share/glitzerpost/grafiken")" == mine.png ]] || fail "the player's own pictures were changed"
[[ "$(readlink "$HOME_B/.local/share/glitzerpost/sound")" == "$SECOND/share/glitzerpost/sound" ]] ||
    fail "the sound link was not renewed beside the player's own pictures"

# No HOME and no XDG_DATA_HOME: nothing is guessed, nothing made.
launch "$FIRST"
expect_refused "no HOME" "cannot find your data directory"
launch "$FIRST" HOME=relative
expect_refused "a relative HOME" "cannot find your data directory"
[[ ! -e "$WORK/elsewhere/relative" ]] || fail "a relative HOME was used"

# Something in the way is left alone: a file, a link to nowhere.
HOME_C="$WORK/home of c"
mkdir -p "$HOME_C/.local/share"
echo "a file" >"$HOME_C/.local/share/glitzerpost"
launch "$FIRST" HOME="$HOME_C"
expect_refused "a file in the way" ".*is in the way: it is not a directory"
[[ "$(cat "$HOME_C/.local/share/glitzerpost")" == "a file" ]] || fail "the file in the way was changed"
rm "$HOME_C/.local/share/glitzerpost"
ln -s "$WORK/nowhere" "$HOME_C/.local/share/glitzerpost"
launch "$FIRST" HOME="$HOME_C"
expect_refused "a dangling link in the way" ".*is in the way: it is not a directory"
[[ ! -e "$WORK/nowhere" ]] || fail "the dangling link was followed"
# A link to a directory is the player's choice of place.
rm "$HOME_C/.local/share/glitzerpost"
mkdir "$WORK/elsewhere for c"
ln -s "$WORK/elsewhere for c" "$HOME_C/.local/share/glitzerpost"
launch "$FIRST" HOME="$HOME_C"
expect_runs_in "a linked directory" "$WORK/elsewhere for c"
expect_links "$WORK/elsewhere for c" "$FIRST"

# A directory that cannot be made.
launch "$FIRST" HOME=/proc/1
expect_refused "an unwritable HOME" "cannot make /proc/1/.local/share/glitzerpost"

# An installation whose files are gone says so instead of starting a game without pictures.
rm -r "$SECOND/share/glitzerpost/sound"
launch "$SECOND" HOME="$HOME_A"
expect_refused "missing files" "the game's files are missing: $SECOND/share/glitzerpost/sound"
expect_links "$HOME_A/.local/share/glitzerpost" "$FIRST"

echo "launcher test passed"
