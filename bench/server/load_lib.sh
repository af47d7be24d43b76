# shellcheck shell=bash
# Shared by server_load.sh and wal_growth.sh: starting and stopping the server, sampling its memory, running
# wrk. Sourced; expects BUILD and OUT set. Every process started here is ended here, by its id.

SERVER="${SERVER_BINARY:-$BUILD/glitzerpost-server}"

# start_server NAME ARGS...: starts the server in the background on a port of the system's
# choice (two benchmarks, or a benchmark beside a test run, never meet on one), its log in
# $OUT/NAME.log; sets SERVER_PID and SERVER_PORT once it listens.
start_server() {
    local name=$1
    shift
    # shellcheck disable=SC2086 # SERVER_ARGS: more settings for every server, split on spaces
    # Every client is on 127.0.0.1: no limit of one address may cut the load (an older server
    # has no cap of connections per address).
    local limits=(--rate-limit 1000000)
    if "$SERVER" --help | grep -q -- --max-connections-per-address; then
        limits+=(--max-connections-per-address 1000000 --page-rate-limit 1000000)
    fi
    # The server's default is a thread per core of the machine, not of the cores it may use:
    # on cores given with -p (taskset), as many threads as those cores, as a machine of that
    # many cores would have.
    case " ${SERVER_ARGS:-} $* " in
    *" --threads "*) ;;
    *) [ -z "${GLITZER_LOAD_PINNED:-}" ] || limits+=(--threads "$(nproc)") ;;
    esac
    "$SERVER" --listen 127.0.0.1:0 "${limits[@]}" ${SERVER_ARGS:-} "$@" \
        2>"$OUT/$name.log" &
    SERVER_PID=$!
    for _ in $(seq 100); do
        SERVER_PORT=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) .*/\1/p' "$OUT/$name.log" 2>/dev/null)
        [ -z "$SERVER_PORT" ] || return 0
        kill -0 "$SERVER_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "the server $name did not start:" >&2
    cat "$OUT/$name.log" >&2
    return 1
}

# free_port: a port nobody listens on now, the system's choice for a socket bound and let go
# (for a program that cannot be told to take port 0 and say which it took).
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# stop_server PID: asks it to stop, as an operator would, and waits for it.
stop_server() {
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
hwm_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null; }

# start_sampler PID FILE SECONDS: writes "seconds-since-start rss-kB" every SECONDS until the
# process ends or stop_sampler is called; sets SAMPLER_PID.
start_sampler() {
    local pid=$1 file=$2 every=$3
    (
        local began=$SECONDS
        while kill -0 "$pid" 2>/dev/null; do
            echo "$((SECONDS - began)) $(rss_kb "$pid")"
            sleep "$every"
        done
    ) >"$file" &
    SAMPLER_PID=$!
}

stop_sampler() {
    kill "$SAMPLER_PID" 2>/dev/null || true
    wait "$SAMPLER_PID" 2>/dev/null || true
}

# run_wrk NAME PORT CLIENTS SECONDS LANE_BASE LANES: the game's POST from CLIENTS connections
# on two threads, each a new connection; wrk's output in $OUT/NAME.wrk, the counts of bodies
# sent in $OUT/NAME.counts.
run_wrk() {
    local name=$1 port=$2 clients=$3 seconds=$4 base=$5 lanes=$6
    local tail=$((seconds / 10 > 2 ? seconds / 10 : 2))
    # wrk's own CPU time (user and system, in seconds) goes to NAME.wrkcpu: it shares the cores.
    local TIMEFORMAT="%U %S"
    {
        time BODIES="$BODIES_FILE" LANE_BASE=$base LANES=$lanes RUN_SECONDS=$seconds \
            TAIL_SECONDS=$tail COUNTS_OUT="$OUT/$name.counts" \
            timeout $((seconds + 120)) wrk -t2 -c"$clients" -d"${seconds}s" --timeout 5s \
            --latency -s "$HERE/${WRK_SCRIPT:-game_post.lua}" \
            "http://127.0.0.1:$port/xmq/highscore.php" \
            >"$OUT/$name.wrk"
    } 2>"$OUT/$name.wrkcpu"
}

# wrk_figures NAME: "exchanges/s p50 p99" from wrk's output (latencies in ms).
wrk_figures() {
    awk '/^Requests\/sec:/ {rate = $2}
         /^latency_us/ {p50 = $3 / 1000; p99 = $7 / 1000}
         END {printf "%.0f %.1f %.1f\n", rate, p50, p99}' "$OUT/$1.wrk"
}

wrk_errors() { grep '^answered' "$OUT/$1.wrk"; }

# memory_figures FILE PID_HWM: "start peak end" in kB from a sampler's file.
memory_figures() {
    awk 'NR == 1 {start = $2} {if ($2 > peak) peak = $2; last = $2}
         END {printf "%d %d %d\n", start, peak, last}' "$1"
}

# cpu_ms PID: the CPU time the process has used, user and system, in ms.
cpu_ms() {
    awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15) * 1000 / hz)}' "/proc/$1/stat"
}

load_average() { cut -d' ' -f1-3 /proc/loadavg; }
