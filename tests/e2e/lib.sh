# Helpers for driving the real game under Xvfb. Sourced by the end-to-end tests.
set -euo pipefail

GAME=$1
CLOSE_WINDOW=$2
WORK=$(mktemp -d)
GAME_PID=""

cleanup() {
    if [[ -n "$GAME_PID" ]] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID"; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [[ -s "$WORK/stderr" ]]; then
        echo "--- the game's standard error:" >&2
        tail -n 40 "$WORK/stderr" >&2
    fi
    if [[ -n "$GAME_PID" ]] && ! kill -0 "$GAME_PID" 2>/dev/null; then
        local status=0
        wait "$GAME_PID" || status=$?
        echo "--- the game had ended with status $status" >&2
        GAME_PID=""
    fi
    exit 1
}

now_ms() { date +%s%3N; }

# Starts the game and waits for its window. A game that ends before showing one fails the
# test with its own words.
start_game() {
    SDL_AUDIODRIVER=dummy "$GAME" >"$WORK/stdout" 2>"$WORK/stderr" &
    GAME_PID=$!
    WINDOW=""
    for _ in $(seq 300); do
        WINDOW=$(xdotool search --name '^Glitzerpost$' 2>/dev/null | head -1 || true)
        [[ -n "$WINDOW" ]] && break
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its window appeared"
        sleep 0.05
    done
    if [[ -z "$WINDOW" ]]; then
        # Still running but no window: show where it stands.
        if command -v gdb >/dev/null; then
            gdb -p "$GAME_PID" -batch -ex "thread apply all bt 20" 2>/dev/null | grep -E '^(Thread|#)' >&2 || true
        fi
        fail "no window titled Glitzerpost appeared"
    fi
}

# Waits for the game to end and sets EXIT_STATUS; fails after the given seconds.
wait_exit() {
    local limit_ms=$(( $1 * 1000 )) start
    start=$(now_ms)
    while kill -0 "$GAME_PID" 2>/dev/null; do
        (( $(now_ms) - start < limit_ms )) || fail "the game did not end within $1 s"
        sleep 0.02
    done
    EXIT_STATUS=0
    wait "$GAME_PID" || EXIT_STATUS=$?
    GAME_PID=""
}

# A screenshot of the game window alone, in window pixels.
screenshot() { xwd -id "$WINDOW" -silent | /usr/bin/convert xwd:- "$WORK/$1.png"; }

# Prints the fraction of bright pixels (lettering, snow) in a rectangle of a screenshot.
bright_fraction() {
    /usr/bin/convert "$WORK/$1.png" -crop "${4}x${5}+${2}+${3}" -colorspace Gray -threshold 70% -format '%[fx:mean]' info:
}

# Prints "r g b" of a pixel of a screenshot.
pixel() {
    /usr/bin/convert "$WORK/$1.png" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# Prints the fraction of gold pixels (the gold lettering) in a rectangle of a screenshot.
gold_fraction() {
    /usr/bin/convert "$WORK/$1.png" -crop "${4}x${5}+${2}+${3}" \
        -fx '(r > 0.7 && g > 0.5 && b < 0.5 && r - b > 0.3) ? 1 : 0' -format '%[fx:mean]' info:
}
