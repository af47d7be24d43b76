#!/bin/bash
# The season's query on PostgreSQL with a big last season, without and with the season's
# index (entries_season): the plan PostgreSQL picks and its time, from EXPLAIN ANALYZE.
#
#   bench/server/season_query_pg.sh SERVER [OLD [NEW]]   (default 1000000 old entries, 20 new)
#
# Runs in a scratch cluster (tests/server/pg_cluster.sh); the server makes the schema.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
if [[ -z ${GLITZER_TEST_PG_URL:-} ]]; then
    exec bash "$HERE/../../tests/server/pg_cluster.sh" run -- bash "$0" "$@"
fi
SERVER=$1
OLD=${2:-1000000}
NEW=${3:-20}
NOW=$(date +%s)
URL=$GLITZER_TEST_PG_URL
# The server makes the schema at its start; the list command opens it and ends.
"$SERVER" --database "$URL" --listen 127.0.0.1:0 >/dev/null 2>&1 &
PID=$!
for _ in $(seq 100); do
    [[ $(psql -qAt "$URL" -c "SELECT to_regclass('entries_season') IS NOT NULL") == t ]] && break
    sleep 0.1
done
kill -TERM "$PID"
wait "$PID" || true
psql -q "$URL" <<SQL
INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at)
SELECT 'Alt ' || i, 1000 + i % 900000, $NOW - 400 * 86400 + i % (80 * 86400), i, i + 600000, i, 0
FROM generate_series(1, $OLD) AS i;
INSERT INTO entries (name, score, made_at, uid1, uid2, checksum, received_at)
SELECT 'Neu ' || i, 500 + i, $NOW - 3600 - i, i, i + 600000, i, 0 FROM generate_series(1, $NEW) AS i;
ANALYZE entries;
SQL
explain() {
    echo "--- $1"
    psql -qAt "$URL" -c "EXPLAIN ANALYZE SELECT id, name, score, made_at, uid1, uid2, checksum,
        hidden FROM entries WHERE hidden = 0 AND made_at >= $((NOW - 30 * 86400))::bigint
        AND made_at < $NOW::bigint ORDER BY score DESC, id LIMIT 100::bigint" |
        grep -E "Index|Seq Scan|Sort|Execution Time"
}
echo "$OLD entries of last season, $NEW of this one"
psql -q "$URL" -c "DROP INDEX entries_season"
explain "without entries_season"
psql -q "$URL" -c "CREATE INDEX entries_season ON entries (hidden, made_at)" -c "ANALYZE entries"
explain "with entries_season"
