#!/bin/bash
# The database's password kept from other users of the machine: given by PGPASSWORD or a
# password file, a URL without one connects; given in the URL, it leaves neither the log nor
# the process's visible arguments. Run inside "pg_cluster.sh run", whose user needs its
# password over TCP.
set -uo pipefail
SERVER=$1
WORK=$(mktemp -d)
PID=
trap '[[ -n $PID ]] && kill "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

URL=${GLITZER_TEST_PG_URL:?run this inside pg_cluster.sh run}
# postgresql://USER:PASSWORD@127.0.0.1:PORT/DATABASE, as pg_cluster.sh writes it.
[[ $URL =~ ^postgresql://([^:]+):([^@]+)@127\.0\.0\.1:([0-9]+)/(.+)$ ]] ||
    fail "the cluster's URL has another form: $URL"
USER_NAME=${BASH_REMATCH[1]} PASSWORD=${BASH_REMATCH[2]} PORT=${BASH_REMATCH[3]} DB=${BASH_REMATCH[4]}
BARE="postgresql://$USER_NAME@127.0.0.1:$PORT/$DB"
# No password from anywhere else: not the caller's environment, not a ~/.pgpass.
unset PGPASSWORD
export PGPASSFILE=$WORK/none

run() { # status wanted, then the command
    local want=$1; shift
    "$@" >"$WORK/out" 2>"$WORK/err"
    local got=$?
    [[ $got == "$want" ]] || fail "$* gave status $got, not $want: $(cat "$WORK/err")"
    ! grep -q -- "$PASSWORD" "$WORK/out" "$WORK/err" || fail "$* showed the password"
}

# Without a password the login fails: what follows really needs one.
run 1 "$SERVER" --database "$BARE" list
grep -q "password" "$WORK/err" || fail "no word on the password: $(cat "$WORK/err")"

run 0 env PGPASSWORD="$PASSWORD" "$SERVER" --database "$BARE" list
(umask 077; echo "127.0.0.1:$PORT:$DB:$USER_NAME:$PASSWORD" >"$WORK/pgpass")
run 0 env PGPASSFILE="$WORK/pgpass" "$SERVER" --database "$BARE" list
run 0 "$SERVER" --database "$BARE?passfile=$WORK/pgpass" list

# The password in the URL: the server serves, and neither its log nor ps shows it.
run 0 "$SERVER" --database "$URL" list
"$SERVER" --listen 127.0.0.1:0 --database "$URL" --threads 2 2>"$WORK/log" &
PID=$!
for _ in $(seq 300); do grep -q "listening on" "$WORK/log" && break; sleep 0.1; done
grep -q "listening on" "$WORK/log" || fail "the server did not start: $(cat "$WORK/log")"
ARGUMENTS=$(tr '\0' ' ' <"/proc/$PID/cmdline")
[[ $ARGUMENTS == *"$USER_NAME:"*"@127.0.0.1:$PORT"* ]] || fail "the URL left the arguments: $ARGUMENTS"
[[ $ARGUMENTS != *"$PASSWORD"* ]] || fail "the arguments show the password: $ARGUMENTS"
! grep -q -- "$PASSWORD" "$WORK/log" || fail "the log shows the password: $(cat "$WORK/log")"
grep -q "database postgresql://$USER_NAME:\*\*\*@" "$WORK/log" ||
    fail "the start line does not name the database: $(cat "$WORK/log")"
grep -q "PGPASSFILE" "$WORK/log" || fail "the start line gives no word on a better way: $(cat "$WORK/log")"
kill -TERM "$PID"
wait "$PID"
STATUS=$?
PID=
[[ $STATUS == 0 ]] || fail "SIGTERM ended the server with status $STATUS"
! grep -q -- "$PASSWORD" "$WORK/log" || fail "the log shows the password: $(cat "$WORK/log")"
echo "server password test passed"
