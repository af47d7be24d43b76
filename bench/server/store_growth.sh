#!/bin/bash
# The store after a season's worth of entries, on SQLite and on PostgreSQL: store_growth's
# times as it grows, then the size on disk, of the whole and of each index.
#
#   bench/server/store_growth.sh [BUILD [ENTRIES]]     (default build, 1000000)
#
# SQLite in a scratch file; PostgreSQL in a scratch cluster (tests/server/pg_cluster.sh, which
# runs without fsync: its write times are the database's work without the disk's wait).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
SIZES=(10000 100000 1000000)

if [[ ${1:-} != --postgresql ]]; then
    BUILD=$(cd "${1:-$HERE/../../build}" && pwd)
    ENTRIES=${2:-1000000}
    GROWTH="$BUILD/bench/server/store_growth"
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
    echo "== SQLite, $ENTRIES entries"
    "$GROWTH" "$WORK/scores.sqlite" "$ENTRIES" "${SIZES[@]}"
    python3 - "$WORK/scores.sqlite" <<'PY'
import os, sqlite3, sys
path = sys.argv[1]
db = sqlite3.connect(path)
db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
rows = db.execute("SELECT count(*) FROM entries").fetchone()[0]
page = db.execute("PRAGMA page_size").fetchone()[0]
print(f"SQLite: {rows} rows, file {os.path.getsize(path) / 1e6:.1f} MB"
      f" ({os.path.getsize(path) / rows:.0f} bytes a row, page {page} bytes)")
try:
    for name, size in db.execute("SELECT name, sum(pgsize) FROM dbstat GROUP BY name ORDER BY 2 DESC"):
        print(f"  {name}: {size / 1e6:.1f} MB")
except sqlite3.OperationalError:
    print("  (no dbstat in this SQLite: sizes of the indexes not shown)")
PY
    exec bash "$HERE/../../tests/server/pg_cluster.sh" run -- bash "$0" --postgresql "$BUILD" "$ENTRIES"
fi
BUILD=$2
ENTRIES=$3
GROWTH="$BUILD/bench/server/store_growth"
echo "== PostgreSQL, $ENTRIES entries"
"$GROWTH" "$GLITZER_TEST_PG_URL" "$ENTRIES" "${SIZES[@]}"
# The statistics PostgreSQL plans by lag behind a store filled in a minute (autovacuum gathers
# them anew after every tenth or so of growth): the same readings once they are gathered.
psql -qAt "$GLITZER_TEST_PG_URL" -c "VACUUM ANALYZE entries"
echo "-- after VACUUM ANALYZE (what autovacuum does in time):"
"$GROWTH" "$GLITZER_TEST_PG_URL" 0 0 | tail -1
psql -qAt "$GLITZER_TEST_PG_URL" -F ' ' <<'SQL'

SELECT 'PostgreSQL: ' || count(*) || ' rows, database ' || round(pg_database_size(current_database()) / 1e6, 1)
       || ' MB, entries with its indexes ' || round(pg_total_relation_size('entries') / 1e6, 1) || ' MB ('
       || round(pg_total_relation_size('entries')::numeric / count(*)) || ' bytes a row)' FROM entries;
SELECT '  entries (the table): ' || round(pg_relation_size('entries') / 1e6, 1) || ' MB';
SELECT '  ' || indexrelid::regclass || ': ' || round(pg_relation_size(indexrelid) / 1e6, 1) || ' MB'
FROM pg_index WHERE indrelid = 'entries'::regclass ORDER BY pg_relation_size(indexrelid) DESC;
SQL
