#!/bin/bash
# The real game on Wayland alone, without X: a weston desktop nested in Xvfb (its X11 back
# end; the headless one has no input seat, which this SDL needs). The window opens with its
# decorations, shows the menu and ends by Escape.
source "$(dirname "$0")/lib.sh"

WESTON_PID=""
stop_weston() {
    if [[ -n "$WESTON_PID" ]] && kill -0 "$WESTON_PID" 2>/dev/null; then kill "$WESTON_PID"; fi
    cleanup
}
trap stop_weston EXIT

export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No panel over the top of the desktop, and an output a little taller than the window with its
# title bar: weston places the window somewhere down the output, always whole.
printf '[shell]\npanel-position=none\n' >"$WORK/weston.ini"
weston --config="$WORK/weston.ini" --backend=x11-backend.so --socket=glitzer-test --width=800 \
    --height=700 --idle-time=0 >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
for _ in $(seq 100); do
    [[ -S "$XDG_RUNTIME_DIR/glitzer-test" ]] && break
    kill -0 "$WESTON_PID" 2>/dev/null || { cat "$WORK/weston.log" >&2; fail "weston did not start"; }
    sleep 0.1
done
[[ -S "$XDG_RUNTIME_DIR/glitzer-test" ]] || fail "weston offers no Wayland socket"
OUTPUT=""
for _ in $(seq 50); do
    OUTPUT=$(xdotool search --classname '^weston' 2>/dev/null | head -1 || true)
    [[ -n "$OUTPUT" ]] && break
    sleep 0.1
done
[[ -n "$OUTPUT" ]] || fail "no weston window on the X server"

# No X for the game: it can only be on Wayland.
(unset DISPLAY; SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=glitzer-test SDL_AUDIODRIVER=dummy \
    exec "$GAME" >"$WORK/stdout" 2>"$WORK/stderr") &
GAME_PID=$!
WINDOW=$OUTPUT

# The top of the game's picture on weston's output: the first row that is night sky (blue),
# below the title bar (black).
picture_top() {
    /usr/bin/convert "$(shot_file "$1")" -alpha off -crop 1x200+20+0 +repage -depth 8 txt:- |
        awk -F'[,:() ]+' '!found && NR > 1 && $5 > $3 + 15 && $2 > 10 { print $2; found = 1 }'
}

# The menu has faded in when its four captions show.
TOP=""
for _ in $(seq 40); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before it showed the menu"
    sleep 0.5
    screenshot desktop
    TOP=$(picture_top desktop)
    [[ -n "$TOP" ]] || continue
    shown=1
    for top in 148 228 308 388; do
        lit=$(bright_fraction desktop 272 $((TOP + top)) 256 64)
        awk -v lit="$lit" 'BEGIN { exit !(lit > 0.02) }' || shown=0
    done
    (( shown )) && break
done
[[ -n "$TOP" ]] || fail "no game window on the Wayland desktop"
(( shown )) || fail "the menu did not show"
sky=$(bright_fraction desktop 20 $((TOP + 160)) 200 200)
awk -v lit="$sky" 'BEGIN { exit !(lit < 0.01) }' || fail "the sky beside the menu is not dark ($sky)"
# The moon, where the game draws it.
read -r r g b <<<"$(pixel desktop 728 $((TOP + 96)))"
(( r > 200 && g > 190 && b > 100 && r > b + 30 )) || fail "no moon in the sky: $r $g $b"
# The decorations above the picture (drawn by libdecor's plugin): the title in light letters
# on a dark bar.
(( TOP >= 16 )) || fail "no room for a title bar above the picture (it starts at $TOP)"

# A click on the sky gives the game the keyboard; Escape in the menu ends it. The decorations
# above the picture (drawn by libdecor's plugin) show the window's title in light letters on a
# dark bar once the window has the focus.
xdotool mousemove --window "$OUTPUT" 100 $((TOP + 250)) click 1
for _ in $(seq 20); do
    sleep 0.25
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on a click on the sky"
    screenshot focused
    title=$(bright_fraction focused 300 $((TOP - 20)) 200 16)
    awk -v lit="$title" 'BEGIN { exit !(lit > 0.03) }' && break
done
awk -v lit="$title" 'BEGIN { exit !(lit > 0.03) }' || fail "no lit title bar above the window ($title)"
xdotool key --window "$OUTPUT" Escape
wait_exit 3
[[ "$EXIT_STATUS" == 0 ]] || fail "Escape ended with status $EXIT_STATUS"
grep -q '^glitzerpost:' "$WORK/stderr" && fail "the game said: $(grep '^glitzerpost:' "$WORK/stderr")"
echo "wayland test passed: the picture starts $TOP pixels down the desktop"
