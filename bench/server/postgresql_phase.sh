# shellcheck shell=bash
# The two-server phases of server_load.sh: two servers sharing one database, half the
# clients each; postgresql runs them on a scratch PostgreSQL cluster. Sourced by
# server_load.sh.

PG_BIN=/usr/lib/postgresql/15/bin
PG_PORT=""

pg_start() {
    # PostgreSQL refuses to run as root: the cluster belongs to the postgres user.
    PG_DIR=$(mktemp -d /tmp/glitzer-pg.XXXXXX)
    chown postgres "$PG_DIR"
    PG_PORT=$(free_port)
    runuser -u postgres -- "$PG_BIN/initdb" -D "$PG_DIR/data" -A trust -U postgres \
        >"$OUT/postgresql-initdb.log"
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w \
        -o "-k $PG_DIR -p $PG_PORT -c listen_addresses=127.0.0.1" start >/dev/null
    runuser -u postgres -- "$PG_BIN/createdb" -h 127.0.0.1 -p $PG_PORT -U postgres glitzer
}

# database_cpu_ms: the CPU time of the scratch cluster's processes so far, in ms; 0 without one.
database_cpu_ms() {
    local total=0 pid
    if [ -n "$PG_DIR" ] && [ -s "$PG_DIR/data/postmaster.pid" ]; then
        local master
        master=$(head -1 "$PG_DIR/data/postmaster.pid")
        for pid in $master $(pgrep -P "$master"); do
            total=$((total + $(cpu_ms "$pid" 2>/dev/null || echo 0)))
        done
    fi
    echo "$total"
}

pg_stop() {
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null || true
    cp "$PG_DIR/server.log" "$OUT/postgresql-cluster.log" 2>/dev/null || true
    rm -rf "$PG_DIR"
    PG_DIR=""
}

# servers_phase NAME COUNT DATABASE [SQLITE_FILE]: COUNT servers on one database, the clients
# shared out among them, two lanes each (2 * COUNT in all); then the store is checked as for
# one server.
servers_phase() {
    local name=$1 count=$2 database=$3
    local letters=(a b c d e f g h) pids=() ports=() samplers=() wrks=() halves=() counts=()
    local i
    # One after the other: the first creates the schema, the others find it.
    for ((i = 0; i < count; i++)); do
        start_server "$name-${letters[i]}" --database "$database"
        pids+=("$SERVER_PID")
        ports+=("$SERVER_PORT")
        halves+=("$name-${letters[i]}")
        counts+=("$OUT/$name-${letters[i]}.counts")
    done
    SERVER_PID="${pids[*]}"
    local before
    before=$(load_average)
    for ((i = 0; i < count; i++)); do
        start_sampler "${pids[i]}" "$OUT/${halves[i]}.rss" 0.5
        samplers+=("$SAMPLER_PID")
    done
    for ((i = 0; i < count; i++)); do
        run_wrk "${halves[i]}" "${ports[i]}" $(((CLIENTS * (i + 1)) / count - (CLIENTS * i) / count)) \
            "$SECONDS_RUN" $((2 * i)) $((2 * count)) &
        wrks+=($!)
    done
    for i in "${wrks[@]}"; do wait "$i"; done
    sleep 1
    # The CPU the servers and the database used (read before the servers stop: the
    # database's backends end with their connections).
    local server_cpu=0 database_cpu
    for i in "${pids[@]}"; do server_cpu=$((server_cpu + $(cpu_ms "$i"))); done
    database_cpu=$(database_cpu_ms)
    for i in "${samplers[@]}"; do
        SAMPLER_PID=$i
        stop_sampler
    done
    SAMPLER_PID=""
    for i in "${pids[@]}"; do stop_server "$i"; done
    SERVER_PID=""
    local total=0 worst=0 half
    for half in "${halves[@]}"; do
        read -r rate p50 p99 < <(wrk_figures "$half")
        read -r start peak end < <(memory_figures "$OUT/$half.rss")
        total=$((total + rate))
        worst=$(awk -v a="$worst" -v b="$p99" 'BEGIN {print (b > a) ? b : a}')
        say "$half: $rate exchanges/s, p50 $p50 ms, p99 $p99 ms; RSS start $start kB," \
            "peak $peak kB, end $end kB"
        say "$half: $(wrk_errors "$half")"
    done
    say "$name: $total exchanges/s by $count servers, the highest p99 $worst ms; load average" \
        "$before before, $(load_average) after"
    local answered
    answered=$(for half in "${halves[@]}"; do awk '/^answered/ {print $2}' "$OUT/$half.wrk"; done |
        awk '{n += $1} END {print n}')
    say "$name: CPU per exchange: servers $((server_cpu * 1000 / answered)) us, database" \
        "$((database_cpu * 1000 / answered)) us"
    printf -v "RATE_${name//-/_}" %s "$total"
    SQLITE_FILE=${4:-} check_store "$name" "$database" $((2 * count)) "${counts[@]}"
}

# two_servers NAME DATABASE [SQLITE_FILE]: servers_phase with two.
two_servers() {
    servers_phase "$1" 2 "$2" "${3:-}"
}

# postgresql_phase [COUNT]: COUNT servers (default 2) on a scratch PostgreSQL cluster.
postgresql_phase() {
    local count=${1:-2} name=postgresql
    [ "$count" = 2 ] || name=postgresql-$count
    local probe
    # No database answers on port 1: the probe asks only whether the server knows PostgreSQL.
    probe=$("$SERVER" --database postgresql://postgres@127.0.0.1:1/glitzer list 2>&1 || true)
    if grep -q "built without PostgreSQL" <<<"$probe"; then
        say "postgresql: skipped, this server was built without PostgreSQL"
        return 0
    fi
    if [ ! -x "$PG_BIN/initdb" ]; then
        say "postgresql: skipped, PostgreSQL 15 is not installed (Debian package postgresql)"
        return 0
    fi
    pg_start
    local url="postgresql://postgres@127.0.0.1:$PG_PORT/glitzer"
    say "postgresql: synchronous_commit $(runuser -u postgres -- psql -h 127.0.0.1 \
        -p $PG_PORT -U postgres -d glitzer -Atc 'show synchronous_commit')"
    servers_phase "$name" "$count" "$url"
    pg_stop
}
