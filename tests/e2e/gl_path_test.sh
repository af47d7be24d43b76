#!/bin/bash
# The real game on a driver made to offer less (the settings after the third argument): it
# says once which way it draws (the third argument begins that line), shows the menu as it
# does on the first path, within a step of rounding per channel, and ends by Escape.
source "$(dirname "$0")/lib.sh"
NOTICE=$3
shift 3

# The menu once it has faded in: two screenshots in a row the same (on a busy machine the
# fade may take longer than its 1500 ms of frames). The pointer stays where the X server put it.
menu_shot() {
    sleep 1.5
    screenshot "$1"
    for _ in $(seq 20); do
        sleep 0.5
        screenshot "$1-again"
        [[ $(/usr/bin/compare -metric AE "$WORK/$1.png" "$WORK/$1-again.png" null: 2>&1) == 0 ]] && break
        mv "$WORK/$1-again.png" "$WORK/$1.png"
    done
    xdotool key --window "$WINDOW" Escape
    wait_exit 3
    [[ "$EXIT_STATUS" == 0 ]] || fail "Escape ended with status $EXIT_STATUS"
}

start_game
menu_shot first
if grep -q '^glitzerpost: drawing with' "$WORK/stderr"; then fail "the first path was not taken"; fi

export "$@"
start_game
menu_shot forced
line=$(grep '^glitzerpost:' "$WORK/stderr" || true)
[[ "$line" == "glitzerpost: drawing with $NOTICE"* ]] || fail "said \"$line\", not \"$NOTICE...\""
[[ $(grep -c '^glitzerpost:' "$WORK/stderr") == 1 ]] || fail "said more than one line"

# The same menu: the captions drawn, and every pixel within one step of the first path's.
for top in 148 228 308 388; do
    lit=$(bright_fraction forced 272 "$top" 256 64)
    awk -v lit="$lit" 'BEGIN { exit !(lit > 0.02) }' || fail "no caption on the button at y $top ($lit)"
done
worst=$(/usr/bin/convert "$WORK/first.png" "$WORK/forced.png" -alpha off -compose difference \
    -composite -separate -evaluate-sequence max -format '%[fx:int(255 * maxima + 0.5)]' info:)
(( worst <= 1 )) || fail "the menu differs from the first path's by up to $worst in a channel"
echo "path test passed: $line; the menu differs by at most $worst"
