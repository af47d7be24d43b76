# The postgresql phase of server_load.sh: a scratch PostgreSQL cluster, two servers sharing
# it, half the clients each. Sourced by server_load.sh.

PG_BIN=/usr/lib/postgresql/15/bin
PG_PORT=15432

pg_start() {
    # PostgreSQL refuses to run as root: the cluster belongs to the postgres user.
    PG_DIR=$(mktemp -d /tmp/glitzer-pg.XXXXXX)
    chown postgres "$PG_DIR"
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

postgresql_phase() {
    local url="postgresql://postgres@127.0.0.1:$PG_PORT/glitzer"
    local probe
    probe=$("$SERVER" --database "$url" list 2>&1 || true)
    if grep -q "built without PostgreSQL" <<<"$probe"; then
        say "postgresql: skipped, this server was built without PostgreSQL"
        return 0
    fi
    if [ ! -x "$PG_BIN/initdb" ]; then
        say "postgresql: skipped, PostgreSQL 15 is not installed (Debian package postgresql)"
        return 0
    fi
    pg_start
    # One after the other: the first creates the schema, the second finds it.
    start_server postgresql-a $PORT --database "$url"
    local first=$SERVER_PID
    start_server postgresql-b $((PORT + 1)) --database "$url"
    local second=$SERVER_PID
    SERVER_PID="$first $second"
    local before
    before=$(load_average)
    start_sampler "$first" "$OUT/postgresql-a.rss" 0.5
    local sampler_a=$SAMPLER_PID
    start_sampler "$second" "$OUT/postgresql-b.rss" 0.5
    run_wrk postgresql-a $PORT $((CLIENTS / 2)) "$SECONDS_RUN" 0 4 &
    local wrk_a=$!
    run_wrk postgresql-b $((PORT + 1)) $((CLIENTS - CLIENTS / 2)) "$SECONDS_RUN" 2 4
    wait $wrk_a
    sleep 1
    stop_sampler
    SAMPLER_PID=$sampler_a
    stop_sampler
    SAMPLER_PID=""
    for pid in $first $second; do stop_server "$pid"; done
    SERVER_PID=""
    local total=0
    for name in postgresql-a postgresql-b; do
        read -r rate p50 p99 < <(wrk_figures $name)
        read -r start peak end < <(memory_figures "$OUT/$name.rss")
        total=$((total + rate))
        say "$name: $rate exchanges/s, p50 $p50 ms, p99 $p99 ms; RSS start $start kB," \
            "peak $peak kB, end $end kB"
        say "$name: $(wrk_errors $name)"
    done
    say "postgresql: $total exchanges/s by both servers; load average $before before," \
        "$(load_average) after"
    RATE_postgresql=$total
    check_store postgresql "$url" 4 "$OUT/postgresql-a.counts" "$OUT/postgresql-b.counts"
    pg_stop
}
