#!/bin/bash
# A game in the real window: "Spielen" raises the houses, a click on a sled drops its gift,
# which falls towards the houses, and Escape brings the menu back.
source "$(dirname "$0")/lib.sh"

TRACK_TOP=(64 104 144 184 224)

# The four captions of the menu are lit.
expect_menu() {
    local top lit
    for top in 148 228 308 388; do
        lit=$(bright_fraction "$1" 272 "$top" 256 64)
        awk -v lit="$lit" 'BEGIN { exit !(lit > 0.02) }' || fail "$2: no caption on the button at y $top ($lit)"
    done
}

start_game
# The menu fades in over 1500 ms and takes clicks only once fully shown.
deadline=$(( $(now_ms) + 20000 ))
until screenshot menu && lit=$(bright_fraction menu 272 148 256 64) && awk -v lit="$lit" 'BEGIN { exit !(lit > 0.02) }'; do
    (( $(now_ms) < deadline )) || fail "the menu did not show within 20 s"
    sleep 0.2
done
sleep 1.2
screenshot menu
expect_menu menu "the menu"

# "Spielen". The pointer then waits at the top right, away from the sky and the houses.
xdotool mousemove --window "$WINDOW" 400 180 click 1
started=$(now_ms)
sleep 0.3
pointer_x=770 pointer_y=20
xdotool mousemove --window "$WINDOW" $pointer_x $pointer_y

# The houses rise in 1500 ms: snow and houses stand where the menu showed the night sky.
sleep 1.7
screenshot houses
snow=$(bright_fraction houses 0 565 800 35)
menu_snow=$(bright_fraction menu 0 565 800 35)
awk -v game="$snow" -v menu="$menu_snow" 'BEGIN { exit !(game > 0.6 && menu < 0.3) }' ||
    fail "no snow at the bottom once the game started ($snow; the menu had $menu_snow)"
read -r changed _ _ <<<"$(changes menu houses 0 440 800 120)"
(( changed > 800 * 120 * 4 / 10 )) || fail "the houses do not stand: only $changed pixels of y 440..560 differ from the menu"

# A sled, its speed measured between two screenshots, is clicked in the middle where it will
# be when the click arrives; then its gift falls below it. On a busy machine a screenshot's
# moment is known only to a few hundred milliseconds, so the click is repeated on the same
# spot for 600 ms (a click on the sky or on an emptied sled does nothing), and sleds are
# looked for again until one drops its gift.
attempt=0
clicks=0
dropped=""
while [[ -z "$dropped" ]] && (( $(now_ms) - started < 60000 )); do
    attempt=$((attempt + 1))
    capture "a$attempt"
    time_a=$SHOT_MS
    sleds_a=$(find_sleds "a$attempt")
    sleep 0.5
    capture "b$attempt"
    time_b=$SHOT_MS
    sleds_b=$(find_sleds "b$attempt")
    # Prints "track x speed" of the sled to click, lower tracks first (their gifts are
    # soonest below all sleds), where its middle will be in the middle of the clicks.
    target=$(awk -v a="${sleds_a//$'\n'/;}" -v ta="$time_a" -v tb="$time_b" -v now="$(now_ms)" '
        BEGIN {
            n = split(a, lines, ";")
            for (i = 1; i <= n; ++i) if (split(lines[i], f, " ") == 3) seen[f[1]] = (f[2] + f[3]) / 2
        }
        NF == 3 && ($1 in seen) {
            middle = ($2 + $3) / 2
            speed = (middle - seen[$1]) / (tb - ta)
            if (speed < 0) { magnitude = -speed; direction = -1 } else { magnitude = speed; direction = 1 }
            if (magnitude < 0.03 || magnitude > 0.2) next
            # A loaded sled keeps its speed, 0.06-0.11 px/ms in the first sleds of a game.
            if (magnitude < 0.06) magnitude = 0.06
            if (magnitude > 0.11) magnitude = 0.11
            speed = direction * magnitude
            at = middle + speed * (now + 380 - tb)
            landing = at + speed * 2500
            if (at < 60 || at > 740 || landing < 60 || landing > 740) next
            print $1, int(at), speed
        }' <<<"$sleds_b" | sort -rn | head -1)
    if [[ -z "$target" ]]; then
        sleep 0.3
        continue
    fi
    read -r track click_x speed <<<"$target"
    click_y=$(( TRACK_TOP[track] + 16 ))
    clicked=$(( $(now_ms) + 300 )) # the middle of the clicks
    xdotool mousemove --window "$WINDOW" "$click_x" "$click_y" click --repeat 7 --delay 100 1
    clicks=$((clicks + 1))

    # Screenshots until the gift has surely landed, compared with the one before the click
    # in a column that follows the gift from below its sled down to the snow; left out: the
    # tracks below (other sleds) and the pointer, before and after the click. The chimney
    # smoke is too faint to count.
    falls=$(( track == 4 ? 1800 : track == 3 ? 1910 : track == 2 ? 2010 : track == 1 ? 2110 : 2200 ))
    leave_out=("$pointer_x,$pointer_y $((pointer_x + 31)),$((pointer_y + 31))"
        "$click_x,$click_y $((click_x + 31)),$((click_y + 31))")
    for (( lower = track + 1; lower < 5; ++lower )); do
        leave_out+=("0,$((TRACK_TOP[lower] - 2)) 799,$((TRACK_TOP[lower] + 33))")
    done
    pointer_x=$click_x pointer_y=$click_y
    shots=()
    while (( ${#shots[@]} == 0 || shots[-1] - clicked < falls + 400 )); do
        capture "fall$attempt-${#shots[@]}"
        shots+=("$SHOT_MS")
        sleep 0.05
    done
    # Where it is seen: in the air while it surely falls, then (once) in the snow where it
    # left its mark. Between the two it may have landed, and a score changes the light.
    heights=()
    top=$(( TRACK_TOP[track] + 36 ))
    for i in "${!shots[@]}"; do
        since=$(( shots[i] - clicked ))
        if (( since >= 150 && since < falls - 300 )); then
            rows=("$top" $((580 - top)))
        elif (( since >= falls + 400 )); then
            rows=(550 30)
        else
            continue
        fi
        # The gift hangs 20 px behind the middle of its sled and keeps the sled's speed.
        x=$(awk -v at="$click_x" -v s="$speed" -v t="$since" -v f="$falls" 'BEGIN {
                direction = s < 0 ? -1 : 1
                x = int(at - 20 * direction + s * (t < f ? t : f) - 80)
                print (x < 0 ? 0 : (x > 640 ? 640 : x)) }')
        read -r count _ y <<<"$(changes "b$attempt" "fall$attempt-$i" "$x" "${rows[0]}" 160 "${rows[1]}" "${leave_out[@]}")"
        (( count >= 30 )) && heights+=("$since:$y")
        (( since < falls )) || break
    done
    echo "click $clicks: sled on track $track clicked at x $click_x ($speed px/ms); gift seen (ms:y) ${heights[*]:-nowhere}"
    # Seen at least twice, further down each time (its landing mark may lie a little above
    # where it was last seen in the air), and on the ground at last.
    if (( ${#heights[@]} >= 2 )) && printf '%s\n' "${heights[@]}" | awk -F: '
            BEGIN { falling = 1 }
            NR == 1 { first = $2 }
            NR > 1 && $2 < last - 12 { falling = 0 }
            { last = $2 }
            END { exit !(falling && last >= 550 && last >= first + 30) }'; then
        dropped=$clicks
    fi
done
[[ -n "$dropped" ]] || fail "no gift fell below a clicked sled ($clicks clicks, $attempt looks at the sky)"

# Escape: the houses sink in 1500 ms, then the menu is back.
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool key --window "$WINDOW" Escape
sleep 2.5
screenshot back
expect_menu back "after Escape"
read -r changed _ _ <<<"$(changes menu back 0 440 800 160)"
(( changed < 800 * 160 / 20 )) || fail "the houses did not sink after Escape: $changed pixels of y 440..600 differ from the menu"

"$CLOSE_WINDOW" "$WINDOW"
wait_exit 5
[[ "$EXIT_STATUS" == 0 ]] || fail "closing the window ended with status $EXIT_STATUS"
echo "play test passed; the gift of click $dropped fell"
