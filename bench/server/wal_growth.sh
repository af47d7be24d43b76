#!/bin/bash
# How large SQLite's log grows under steady load, measured on the real server over loopback.
#
#   bench/server/wal_growth.sh [-s SECONDS] [-c CLIENTS] [-b BUILD] [-n]
#
# Runs the server on a new SQLite file, sends the game's POST from CLIENTS connections
# (default 200) for SECONDS (default 60) as server_load.sh does, and samples the size of the
# write-ahead log (FILE-wal) every second. Prints the largest log, the database's size, the
# rate and latencies, how long the stop took and how long the next start took on the files
# left. With -n every exchange carries an entry never sent before (new_entry_post.lua): each
# one a write, as fast as the server takes them. Samples go to BUILD/bench-server/wal.sizes ("seconds log-bytes database-bytes").
# SERVER_BINARY=PATH measures another build of the server (to compare two).
# Needs wrk and the targets glitzerpost-server and make_score_bodies.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
SECONDS_RUN=60
CLIENTS=200
BUILD="$ROOT/build"
while getopts "s:c:b:n" option; do
    case $option in
    s) SECONDS_RUN=$OPTARG ;;
    c) CLIENTS=$OPTARG ;;
    b) BUILD=$(cd "$OPTARG" && pwd) ;;
    n) export WRK_SCRIPT=new_entry_post.lua ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
    esac
done

OUT="$BUILD/bench-server"
mkdir -p "$OUT"
BODIES_FILE="$OUT/bodies.txt"
source "$HERE/load_lib.sh"

WORK=$(mktemp -d /tmp/glitzer-wal.XXXXXX)
DATABASE="$WORK/scores.sqlite"
SERVER_PID="" SAMPLER_PID=""
cleanup() {
    [ -z "$SAMPLER_PID" ] || stop_sampler
    [ -z "$SERVER_PID" ] || stop_server "$SERVER_PID"
    rm -rf "$WORK"
}
trap cleanup EXIT

if [ ! -s "$BODIES_FILE" ]; then
    "$BUILD/bench/server/make_score_bodies" "$BODIES_FILE" 150000 2000 | tee "$OUT/bodies.info"
fi

size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

start_server wal --database "$DATABASE"
(
    began=$SECONDS
    while kill -0 "$SERVER_PID" 2>/dev/null; do
        echo "$((SECONDS - began)) $(size_of "$DATABASE-wal") $(size_of "$DATABASE")"
        sleep 1
    done
) >"$OUT/wal.sizes" &
SAMPLER_PID=$!
run_wrk wal "$SERVER_PORT" "$CLIENTS" "$SECONDS_RUN" 0 2
stop_sampler
SAMPLER_PID=""

stopping=$(date +%s.%N)
stop_server "$SERVER_PID"
SERVER_PID=""
stopped=$(date +%s.%N)
left=$(size_of "$DATABASE-wal")
start_server wal-restart --database "$DATABASE"
started=$(date +%s.%N)
stop_server "$SERVER_PID"
SERVER_PID=""
entries=$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(
    "SELECT count(*) FROM entries").fetchone()[0])' "$DATABASE")

read -r rate p50 p99 < <(wrk_figures wal)
awk -v mb=1048576 '{if ($2 > peak) {peak = $2; at = $1}; db = $3}
    END {printf "largest log %.1f MB (at %d s), database %.1f MB at the end\n",
        peak / mb, at, db / mb}' "$OUT/wal.sizes"
echo "$rate exchanges/s, p50 $p50 ms, p99 $p99 ms; $(wrk_errors wal); $entries entries stored"
awk -v a="$stopping" -v b="$stopped" -v c="$started" -v left="$left" 'BEGIN {
    printf "the stop took %.1f s and left a log of %.1f MB; the next start took %.1f s\n",
        b - a, left / 1048576, c - b}'
