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

pg_stop() {
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m fast -w stop >/dev/null || true
    cp "$PG_DIR/server.log" "$OUT/postgresql-cluster.log" 2>/dev/null || true
    rm -rf "$PG_DIR"
    PG_DIR=""
}

# two_servers NAME DATABASE [SQLITE_FILE]: two servers on one database, half the clients each,
# lanes 0-1 and 2-3 of four; then the store is checked as for one server.
two_servers() {
    local name=$1 database=$2
    # One after the other: the first creates the schema, the second finds it.
    start_server "$name-a" --database "$database"
    local first=$SERVER_PID first_port=$SERVER_PORT
    start_server "$name-b" --database "$database"
    local second=$SERVER_PID second_port=$SERVER_PORT
    SERVER_PID="$first $second"
    local before
    before=$(load_average)
    start_sampler "$first" "$OUT/$name-a.rss" 0.5
    local sampler_a=$SAMPLER_PID
    start_sampler "$second" "$OUT/$name-b.rss" 0.5
    run_wrk "$name-a" "$first_port" $((CLIENTS / 2)) "$SECONDS_RUN" 0 4 &
    local wrk_a=$!
    run_wrk "$name-b" "$second_port" $((CLIENTS - CLIENTS / 2)) "$SECONDS_RUN" 2 4
    wait $wrk_a
    sleep 1
    stop_sampler
    SAMPLER_PID=$sampler_a
    stop_sampler
    SAMPLER_PID=""
    for pid in $first $second; do stop_server "$pid"; done
    SERVER_PID=""
    local total=0 half
    for half in "$name-a" "$name-b"; do
        read -r rate p50 p99 < <(wrk_figures "$half")
        read -r start peak end < <(memory_figures "$OUT/$half.rss")
        total=$((total + rate))
        say "$half: $rate exchanges/s, p50 $p50 ms, p99 $p99 ms; RSS start $start kB," \
            "peak $peak kB, end $end kB"
        say "$half: $(wrk_errors "$half")"
    done
    say "$name: $total exchanges/s by both servers; load average $before before," \
        "$(load_average) after"
    SQLITE_FILE=${3:-} check_store "$name" "$database" 4 "$OUT/$name-a.counts" \
        "$OUT/$name-b.counts"
}

postgresql_phase() {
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
    two_servers postgresql "$url"
    pg_stop
}
