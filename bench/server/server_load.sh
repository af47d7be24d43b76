#!/bin/bash
# The highscore server under load, measured on the real binary over loopback.
#
#   bench/server/server_load.sh [-s SECONDS] [-c CLIENTS] [-b BUILD] [PHASE ...]
#
# PHASEs, in the order given (default: ceiling sqlite postgresql reset):
#   ceiling     the server with --fixed-reply: the HTTP side alone, the store never asked
#   sqlite      the server on a new SQLite file; afterwards the store is checked: every
#               distinct entry sent is there exactly once, and nothing else
#   postgresql  two servers on one scratch PostgreSQL cluster, half the clients each; the
#               store is checked the same way (needs a server built with PostgreSQL)
#   postgresql-4  the same with four servers, a quarter of the clients each
#   sqlite-two  two servers on one SQLite file, as the postgresql phase runs them (which
#               also checks that phase's steps where PostgreSQL is not built in)
#   backup      the sqlite phase with `glitzerpost-server backup` run every 2 s meanwhile:
#               what the copies cost the players (each copy's seconds in backup.copies)
#   replay      the sqlite phase's load, and beside it the recordings POST at REPLAY_RATE a
#               second (default 20: finished games, one recording each) to a server with
#               the replay worker, which shows only replayed entries
#   reset       10,000 exchanges by a client that reads only after a pause, as the game does
#   soak        the sqlite phase's load for SECONDS with the memory sampled every 5 s
#               (use -s 600 -c 50 for the ten-minute run)
# Each load phase sends the game's POST from CLIENTS connections (default 200) for SECONDS
# (default 60), each on a new connection; bodies are made by the game's code. Results go to
# BUILD/bench-server/ (wrk's output, memory samples, the servers' logs, summary.txt).
# -p CORES runs everything (servers, database, wrk) on those cores only, as `taskset -c CORES`:
# -p 0,1 measures a machine of two cores on a larger one.
# SERVER_BINARY=PATH measures another build of the server (to compare two).
# Needs wrk and the targets glitzerpost-server and make_score_bodies (replay: also
# glitzerpost-replay and make_recording_bodies); postgresql needs the
# Debian package postgresql (15).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
SECONDS_RUN=60
CLIENTS=200
BUILD="$ROOT/build"
ARGUMENTS=("$@")
PIN=""
while getopts "s:c:b:p:" option; do
    case $option in
    p) PIN=$OPTARG ;;
    s) SECONDS_RUN=$OPTARG ;;
    c) CLIENTS=$OPTARG ;;
    b) BUILD=$(cd "$OPTARG" && pwd) ;;
    *) sed -n '2,24p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ -n "$PIN" ] && [ -z "${GLITZER_LOAD_PINNED:-}" ]; then
    GLITZER_LOAD_PINNED=1 exec taskset -c "$PIN" "$0" "${ARGUMENTS[@]}"
fi
PHASES=("$@")
[ ${#PHASES[@]} -gt 0 ] || PHASES=(ceiling sqlite postgresql reset)

OUT="$BUILD/bench-server"
mkdir -p "$OUT"
BODIES_FILE="$OUT/bodies.txt"
SUMMARY="$OUT/summary.txt"
source "$HERE/load_lib.sh"

WORK=$(mktemp -d /tmp/glitzer-load.XXXXXX)
SERVER_PID="" SAMPLER_PID="" PG_DIR="" BACKUP_PID=""
cleanup() {
    [ -z "$BACKUP_PID" ] || kill "$BACKUP_PID" 2>/dev/null
    [ -z "$SAMPLER_PID" ] || stop_sampler
    for pid in $SERVER_PID; do stop_server "$pid"; done
    [ -z "$PG_DIR" ] || pg_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

say() { echo "$*" | tee -a "$SUMMARY"; }

if [ ! -s "$BODIES_FILE" ]; then
    "$BUILD/bench/server/make_score_bodies" "$BODIES_FILE" 150000 2000 | tee "$OUT/bodies.info"
fi
say "== $(date -u '+%Y-%m-%d %H:%M') UTC, $CLIENTS clients, ${SECONDS_RUN} s, $(nproc) cores"

# load_phase NAME ARGS...: one server, wrk against it, memory sampled every SAMPLE_EVERY s.
load_phase() {
    local name=$1
    shift
    start_server "$name" "$@"
    local before
    before=$(load_average)
    start_sampler "$SERVER_PID" "$OUT/$name.rss" "${SAMPLE_EVERY:-0.5}"
    run_wrk "$name" "$SERVER_PORT" "$CLIENTS" "$SECONDS_RUN" 0 2
    sleep 1
    stop_sampler
    local hwm cpu
    hwm=$(hwm_kb "$SERVER_PID")
    cpu=$(cpu_ms "$SERVER_PID")
    stop_server "$SERVER_PID"
    SERVER_PID=""
    read -r rate p50 p99 < <(wrk_figures "$name")
    read -r start peak end < <(memory_figures "$OUT/$name.rss")
    say "$name: $rate exchanges/s, p50 $p50 ms, p99 $p99 ms; RSS start $start kB, peak $peak kB" \
        "(high-water mark $hwm kB), end $end kB; load average $before before, $(load_average) after"
    say "$name: $(wrk_errors "$name"); server CPU $(awk -v cpu="$cpu" \
        '/^answered/ {printf "%.0f", cpu * 1000 / $2}' "$OUT/$name.wrk") us per exchange," \
        "wrk's $(awk 'NR == FNR {cpu = $1 + $2; next}
            /^answered/ {printf "%.0f", cpu * 1e6 / $2}' "$OUT/$name.wrkcpu" "$OUT/$name.wrk") us"
    printf -v "RATE_$name" %s "$rate"
    if [ "$name" = soak ]; then
        # The resident memory minute by minute: flat is the aim.
        say "soak: RSS by minute (s kB): $(awk '$1 >= next_at {printf "%s %s, ", $1, $2;
            next_at = $1 - $1 % 60 + 60} END {print $1, $2}' "$OUT/soak.rss")"
    fi
}

check_store() {
    local name=$1 database=$2 lanes=$3
    shift 3
    "$SERVER" --database "$database" list >"$OUT/$name.list"
    python3 "$HERE/check_store.py" "$BODIES_FILE" "$lanes" "$@" --list "$OUT/$name.list" \
        ${SQLITE_FILE:+--sqlite "$SQLITE_FILE"} | tee -a "$SUMMARY"
}

source "$HERE/postgresql_phase.sh"

# backup_loop DATABASE COPY TIMES: a backup every 2 s once the database is there, each copy's
# seconds a line of TIMES.
backup_loop() {
    local database=$1 copy=$2 times=$3 began
    : >"$times"
    while :; do
        if [ -e "$database" ]; then
            began=$(date +%s.%N)
            if "$SERVER" --database "$database" backup "$copy" >/dev/null 2>>"$times.err"; then
                awk -v a="$began" -v b="$(date +%s.%N)" 'BEGIN {printf "%.3f\n", b - a}' >>"$times"
            fi
        fi
        sleep 2
    done
}

for phase in "${PHASES[@]}"; do
    case $phase in
    ceiling)
        load_phase ceiling --fixed-reply --database "$WORK/ceiling.sqlite"
        ;;
    sqlite | soak)
        [ "$phase" = soak ] && SAMPLE_EVERY=5 || SAMPLE_EVERY=0.5
        rm -f "$WORK/scores.sqlite"*
        # As before the replays: what the lists bring is shown (a server without the setting
        # shows nothing of theirs).
        local_show=()
        "$SERVER" --help | grep -q -- --show-unreplayed && local_show=(--show-unreplayed)
        SAMPLE_EVERY=$SAMPLE_EVERY load_phase "$phase" --database "$WORK/scores.sqlite" \
            "${local_show[@]}"
        SQLITE_FILE="$WORK/scores.sqlite" check_store "$phase" "$WORK/scores.sqlite" 2 \
            "$OUT/$phase.counts"
        ;;
    backup)
        rm -f "$WORK/backed.sqlite"* "$WORK/copy.sqlite"
        backup_loop "$WORK/backed.sqlite" "$WORK/copy.sqlite" "$OUT/backup.copies" &
        BACKUP_PID=$!
        SAMPLE_EVERY=0.5 load_phase backup --database "$WORK/backed.sqlite"
        kill "$BACKUP_PID"
        wait "$BACKUP_PID" 2>/dev/null || true
        BACKUP_PID=""
        say "backup: $(awk '{n++; s += $1; if ($1 > m) m = $1}
            END {printf "%d backups during the load, %.3f s each on average, the longest %.3f s", n, s / n, m}' \
            "$OUT/backup.copies")"
        SQLITE_FILE="$WORK/backed.sqlite" check_store backup "$WORK/backed.sqlite" 2 \
            "$OUT/backup.counts"
        ;;
    postgresql)
        postgresql_phase 2
        ;;
    postgresql-4)
        postgresql_phase 4
        ;;
    sqlite-two)
        rm -f "$WORK/shared.sqlite"*
        two_servers sqlite-two "$WORK/shared.sqlite" "$WORK/shared.sqlite"
        ;;
    replay)
        RECORDINGS_FILE="$OUT/recordings.txt"
        [ -s "$RECORDINGS_FILE" ] || (cd "$ROOT" &&
            "$BUILD/bench/server/make_recording_bodies" "$RECORDINGS_FILE" 200) |
            tee "$OUT/recordings.info"
        rm -f "$WORK/replay.sqlite"* "$OUT/replay.log"
        # The recordings start with the lists (the server is up once load_phase has started
        # it) and run as long; their figures go to the summary after the lists'.
        (
            for _ in $(seq 100); do
                port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) .*/\1/p' "$OUT/replay.log" \
                    2>/dev/null || true)
                [ -z "$port" ] || break
                sleep 0.1
            done
            python3 "$HERE/recordings_client.py" "$port" "$RECORDINGS_FILE" \
                "${REPLAY_RATE:-20}" "$((SECONDS_RUN - 2))" >"$OUT/replay.recordings"
        ) &
        RECORDINGS_PID=$!
        SAMPLE_EVERY=0.5 load_phase replay --database "$WORK/replay.sqlite" \
            --replay-worker "$BUILD/glitzerpost-replay" --replay-data "$ROOT"
        wait "$RECORDINGS_PID" || true
        say "replay: $(cat "$OUT/replay.recordings")"
        say "replay: $(grep -c 'refused:' "$OUT/replay.log" || true) recordings refused in the log"
        ;;
    reset)
        rm -f "$WORK/reset.sqlite"*
        start_server reset --database "$WORK/reset.sqlite"
        python3 "$HERE/reset_client.py" "$SERVER_PORT" 10000 "$BODIES_FILE" | tee -a "$SUMMARY"
        stop_server "$SERVER_PID"
        SERVER_PID=""
        ;;
    *)
        echo "unknown phase $phase" >&2
        exit 2
        ;;
    esac
done
if [ -n "${RATE_postgresql:-}" ] && [ -n "${RATE_sqlite:-}" ]; then
    say "postgresql (two servers) / sqlite: $(awk -v a="$RATE_postgresql" -v b="$RATE_sqlite" \
        'BEGIN {printf "%.2f", a / b}') (target at least 1)"
fi
if [ -n "${RATE_ceiling:-}" ] && [ -n "${RATE_sqlite:-}" ]; then
    say "sqlite / ceiling: $(awk -v a="$RATE_sqlite" -v b="$RATE_ceiling" \
        'BEGIN {printf "%.2f", a / b}') (target at least 0.5)"
fi
say "results in $OUT"
