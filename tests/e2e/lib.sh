# Helpers for driving the real game under Xvfb. Sourced by the end-to-end tests.
set -euo pipefail

GAME=$1
CLOSE_WINDOW=$2
WORK=$(mktemp -d)
GAME_PID=""
# Other processes a test starts beside the game (a highscore server): ended with it.
OTHER_PIDS=()

cleanup() {
    if [[ -n "$GAME_PID" ]] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID"; fi
    local pid
    for pid in "${OTHER_PIDS[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid"
            wait "$pid" 2>/dev/null || true
        fi
    done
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

# Starts the game and waits for its window to show (it is made hidden and shown once the GL
# is ready). A game that ends before showing one fails the test with its own words.
start_game() {
    SDL_AUDIODRIVER=dummy "$GAME" >"$WORK/stdout" 2>"$WORK/stderr" &
    GAME_PID=$!
    WINDOW=""
    for _ in $(seq 300); do
        WINDOW=$(xdotool search --onlyvisible --name '^Glitzerpost$' 2>/dev/null | head -1 || true)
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

# A quicker screenshot, kept as the X server gives it (converting it waits until it is
# read); sets SHOT_MS to the middle of the capture, which on a busy machine takes up to a
# few hundred milliseconds.
capture() {
    local before
    before=$(now_ms)
    xwd -id "$WINDOW" -silent >"$WORK/$1.xwd"
    SHOT_MS=$(( (before + $(now_ms)) / 2 ))
}

# The file of a screenshot taken by either of the two.
shot_file() {
    if [[ -f "$WORK/$1.png" ]]; then echo "$WORK/$1.png"; else echo "xwd:$WORK/$1.xwd"; fi
}

# Prints the fraction of bright pixels (lettering, snow) in a rectangle of a screenshot.
bright_fraction() {
    /usr/bin/convert "$(shot_file "$1")" -alpha off -crop "${4}x${5}+${2}+${3}" -colorspace Gray -threshold 70% -format '%[fx:mean]' info:
}

# Prints "r g b" of a pixel of a screenshot.
pixel() {
    /usr/bin/convert "$(shot_file "$1")" -alpha off -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]' info:
}

# Prints "track left right" for each sled that lies wholly in the window of a screenshot,
# found by the red paint of its body on the five tracks (nothing else in the sky is red).
# Positions are window x, to 2 pixels.
find_sleds() {
    local bands=() track
    for track in 0 1 2 3 4; do bands+=(\( -clone 0 -crop "800x32+0+$((40 * track))" \)); done
    /usr/bin/convert "$(shot_file "$1")" -alpha off -crop 800x192+0+64 +repage \
        \( -clone 0 -channel R -separate +channel -threshold 47% \) \
        \( -clone 0 -channel G -separate +channel -threshold 39% -negate \) \
        \( -clone 0 -channel B -separate +channel -threshold 35% -negate \) \
        -delete 0 -evaluate-sequence min "${bands[@]}" -delete 0 -append +repage \
        -scale '400x5!' -depth 8 txt:- |
        awk -F'[,:() ]+' 'NR > 1 && $3 > 0 {
                track = $2; x = 2 * $1
                if (!(track in left)) left[track] = x
                right[track] = x + 1; paint[track] += $3
            }
            END {
                for (track in left) {
                    width = right[track] - left[track]
                    if (paint[track] > 300 && width >= 50 && width <= 70 && left[track] > 1 && right[track] < 798)
                        print track, left[track], right[track]
                }
            }' | sort -n
}

# Prints "count x y": how many pixels of a rectangle (x y width height) differ clearly
# between two screenshots, and their mean position. Rectangles "x0,y0 x1,y1" given after
# these arguments are left out (where other things move).
changes() {
    local first=$1 second=$2 x=$3 y=$4 w=$5 h=$6 area
    shift 6
    local leave_out=()
    for area in "$@"; do leave_out+=(-draw "rectangle $area"); done
    /usr/bin/convert "$(shot_file "$first")" "$(shot_file "$second")" -alpha off \
        -compose difference -composite -threshold 12% -separate -evaluate-sequence max \
        -fill black "${leave_out[@]}" -crop "${w}x${h}+${x}+${y}" +repage -scale 25% -depth 8 txt:- |
        awk -F'[,:() ]+' -v x0="$x" -v y0="$y" 'NR > 1 && $3 > 0 {
                n += $3; sx += $3 * (4 * $1 + 2); sy += $3 * (4 * $2 + 2)
            }
            END {
                if (n > 0) printf "%d %d %d\n", n * 16 / 255, x0 + sx / n, y0 + sy / n
                else print "0 0 0"
            }'
}

# Prints the fraction of gold pixels (the gold lettering) in a rectangle of a screenshot.
gold_fraction() {
    /usr/bin/convert "$WORK/$1.png" -crop "${4}x${5}+${2}+${3}" \
        -fx '(r > 0.7 && g > 0.5 && b < 0.5 && r - b > 0.3) ? 1 : 0' -format '%[fx:mean]' info:
}

# Moves into a working directory of the test's own: the game reads its pictures and sounds
# from there and writes "highscore.dat" there, never into the source tree.
enter_play_directory() {
    mkdir -p "$WORK/play"
    ln -s "$PWD/grafiken" "$PWD/sound" "$WORK/play/"
    cd "$WORK/play"
}

# Waits until the menu is fully shown (it fades in over 1500 ms and takes clicks only then).
wait_menu() {
    local deadline=$(( $(now_ms) + 20000 )) lit
    until screenshot menu && lit=$(bright_fraction menu 272 148 256 64) &&
            awk -v lit="$lit" 'BEGIN { exit !(lit > 0.02) }'; do
        (( $(now_ms) < deadline )) || fail "the menu did not show within 20 s"
        sleep 0.2
    done
    sleep 1.2
}

# Succeeds when a screenshot shows the name entry's two gold lines, which no sled covers
# both of.
name_entry_shown() {
    awk -v a="$(gold_fraction "$1" 150 185 500 25)" -v b="$(gold_fraction "$1" 255 228 300 25)" \
        'BEGIN { exit !(a > 0.08 && b > 0.08) }'
}

# Drops every gift that comes along in a scored game until the orders run out and the name
# entry shows: sweeps the five tracks, one xdotool for a whole sweep, pausing between clicks
# so that each lands in a frame of its own. Sets SWEEPS.
play_until_name_entry() {
    local sweep=() x track
    for x in 40 140 240 340 440 540 640 740; do
        for track in 0 1 2 3 4; do
            sweep+=(mousemove --window "$WINDOW" "$x" $(( 80 + 40 * track )) click 1 sleep 0.03)
        done
    done
    for SWEEPS in $(seq 120); do
        xdotool "${sweep[@]}"
        screenshot sweep
        name_entry_shown sweep && return 0
    done
    fail "the game did not end"
}

# From the menu of a game just started: "Spielen", then every gift dropped until the orders
# run out and the name entry shows. Sets SWEEPS.
play_scored_game() {
    sleep 2.5
    xdotool mousemove --window "$WINDOW" 400 180 click 1  # "Spielen"
    sleep 2
    screenshot playing
    awk -v lit="$(bright_fraction playing 0 560 800 40)" 'BEGIN { exit !(lit > 0.5) }' ||
        fail "no houses after Spielen"
    name_entry_shown playing && fail "the name entry shows during the game"
    play_until_name_entry
}

# Types a name into the name entry once it is fully shown and confirms it with Enter.
enter_name() {
    sleep 2
    xdotool mousemove --window "$WINDOW" 400 300
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    xdotool type --window "$WINDOW" --delay 60 "$1"
    sleep 0.3
    xdotool key --window "$WINDOW" Return
}

# Prints the fraction of bright pixels in the first and in the second row of the highscore
# table of a screenshot.
table_rows() {
    echo "$(bright_fraction "$1" 130 70 540 30) $(bright_fraction "$1" 130 110 540 30)"
}

# The table in screenshot $1 shows exactly one row.
expect_one_row() {
    local first second
    read -r first second <<<"$(table_rows "$1")"
    awk -v a="$first" -v b="$second" 'BEGIN { exit !(a > 0.02 && b < 0.005) }' ||
        fail "the table does not show one row ($first, $second)"
}

# Where a point of the 800 by 600 picture lies in a window of the given size: prints "x y".
scaled() {
    awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" 'BEGIN {
        if (w * 600 >= h * 800) { ph = h; pw = int((h * 800 + 300) / 600) } else { pw = w; ph = int((w * 600 + 400) / 800) }
        px = int((w - pw) / 2); py = int((h - ph) / 2)
        printf "%d %d\n", px + (x + 0.5) * pw / 800, py + (y + 0.5) * ph / 600
    }'
}

# Succeeds when the menu's four buttons show their captions in their scaled places in a
# screenshot of a window of the given size; otherwise prints the first that does not.
captions_shown() {
    local shot=$1 w=$2 h=$3 top left bottom right lit
    for top in 148 228 308 388; do
        read -r left top_scaled <<<"$(scaled 272 "$top" "$w" "$h")"
        read -r right bottom <<<"$(scaled 528 $((top + 64)) "$w" "$h")"
        lit=$(bright_fraction "$shot" "$left" "$top_scaled" $((right - left)) $((bottom - top_scaled)))
        awk -v lit="$lit" 'BEGIN { exit !(lit > 0.02) }' ||
            { echo "$w by $h: no caption on the button at picture y $top ($lit)"; return 1; }
    done
}

expect_captions() {
    local missing
    missing=$(captions_shown "$@") || fail "$missing"
}
