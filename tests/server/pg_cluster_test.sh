#!/bin/bash
# The scratch cluster script on its own: a cluster that is started is removed however the
# command it wraps ends, and a machine without the server's user gets a reason, not a skip.
#   pg_cluster_test.sh PG_CLUSTER_SCRIPT
set -uo pipefail
script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}

# Nothing is left of a cluster: its directory is gone and its port takes no connection.
cluster_gone() {
    local dir port
    dir=$(head -n 1 "$1")
    port=$(tail -n 1 "$1")
    [[ -n $dir && ! -e $dir ]] && ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

# The command fails: its status comes back, the cluster goes.
bash "$script" run -- bash -c 'echo "$GLITZER_TEST_PG_DIR" >"$0"; cat "$GLITZER_TEST_PG_DIR/port" >>"$0";
    psql -X -q -A -t "$GLITZER_TEST_PG_URL" -c "SELECT 1" >"$0.query" 2>&1; exit 7' "$scratch/failed"
status=$?
check "the wrapped command's status is the script's" test "$status" -eq 7
check "the cluster took the test user's password" grep -qx 1 "$scratch/failed.query"
check "a failed command leaves no cluster behind" cluster_gone "$scratch/failed"

# The wrapper itself is ended (a test's time ran out).
bash "$script" run -- bash -c 'echo "$GLITZER_TEST_PG_DIR" >"$0"; cat "$GLITZER_TEST_PG_DIR/port" >>"$0";
    kill -TERM "$PPID"; sleep 20' "$scratch/ended"
status=$?
check "an ended wrapper says so in its status" test "$status" -eq 143
check "an ended wrapper leaves no cluster behind" cluster_gone "$scratch/ended"

# Without the user "postgres" (the server is not installed): one reason and a failure.
mkdir "$scratch/bin"
cat >"$scratch/bin/id" <<'STUB'
#!/bin/bash
[[ " $* " == *" postgres "* ]] && { echo "id: 'postgres': no such user" >&2; exit 1; }
exec /usr/bin/id "$@"
STUB
chmod +x "$scratch/bin/id"
PATH="$scratch/bin:$PATH" bash "$script" run -- true 2>"$scratch/no_user.err"
status=$?
check "no user postgres fails the run" test "$status" -ne 0
check "no user postgres is named as the reason" grep -q "user 'postgres' does not exist" "$scratch/no_user.err"

# A directory in use is not taken over.
mkdir "$scratch/taken"
bash "$script" start "$scratch/taken" 2>"$scratch/taken.err"
status=$?
check "a directory that exists is refused" test "$status" -ne 0
check "the refusal says why" grep -q "already exists" "$scratch/taken.err"

((failures == 0)) || { echo "$failures checks failed" >&2; exit 1; }
