#!/bin/bash
# A scratch PostgreSQL for tests, on 127.0.0.1 only, run by the unprivileged user "postgres"
# (the server refuses to run as root).
#
#   pg_cluster.sh start DIR [PORT]   make a cluster in DIR (which must not exist yet), start it
#                                    on PORT or on a free port, and make a user with a password
#                                    made for this run, allowed to create databases, and its
#                                    database. DIR/url then holds that user's URL.
#   pg_cluster.sh stop DIR           stop the cluster and remove DIR
#   pg_cluster.sh down DIR           stop the server only, keeping its files
#   pg_cluster.sh up DIR             start it again on the same port
#   pg_cluster.sh pause DIR          stop the server and its backends with SIGSTOP: a database
#                                    that answers nothing, its connections held open
#   pg_cluster.sh resume DIR         let them run again (SIGCONT)
#   pg_cluster.sh run -- COMMAND...  start a cluster in a scratch directory, run COMMAND with
#                                    GLITZER_TEST_PG_DIR and GLITZER_TEST_PG_URL set, and
#                                    stop and remove the cluster however COMMAND ends
set -euo pipefail

# Scratch data need not survive a crash of the machine; a deadlock between two servers under
# test is found in a tenth of the usual second.
SPEED="-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c deadlock_timeout=100ms"
USER_NAME=glitzer
DATABASE=glitzer

fail() {
    echo "pg_cluster: $*" >&2
    exit 1
}

# The binaries of the installed server: pg_config names them, else the newest versioned
# directory that holds initdb.
server_bindir() {
    local dir
    if dir=$(pg_config --bindir 2>/dev/null) && [[ -x $dir/initdb && -x $dir/pg_ctl ]]; then
        echo "$dir"
        # An explicit status: in an exit trap a bare return would give the script's.
        return 0
    fi
    for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        if [[ -x $dir/initdb && -x $dir/pg_ctl ]]; then
            echo "$dir"
            return 0
        fi
    done
    fail "no PostgreSQL server found (initdb, pg_ctl); install the package postgresql"
}

# Runs a command as the cluster's owner; as that user already, runs it directly.
as_owner() {
    if [[ $(id -un) == postgres ]]; then
        "$@"
    else
        runuser -u postgres -- "$@"
    fi
}

check_owner() {
    id -u postgres >/dev/null 2>&1 ||
        fail "the user 'postgres' does not exist: install the package postgresql (it makes that user)"
    if [[ $(id -u) -ne 0 && $(id -un) != postgres ]]; then
        fail "run as root (to start the server as 'postgres') or as 'postgres' itself"
    fi
}

check_dir_argument() {
    [[ -n ${1:-} ]] || fail "no directory given"
    [[ $1 == /* ]] || fail "the directory must be an absolute path: $1"
}

# Starts the server of DIR on PORT; false when it did not come up (the port taken, say).
start_server() {
    local dir=$1 port=$2 bindir
    bindir=$(server_bindir)
    # The socket lives in DIR too, so nothing outside it is touched; TCP only on loopback.
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-k $dir -p $port -c listen_addresses=127.0.0.1 $SPEED" start >/dev/null
}

# Runs SQL as the superuser over the socket in DIR.
superuser_sql() {
    local dir=$1 bindir
    shift
    bindir=$(server_bindir)
    as_owner "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$(cat "$dir/port")" \
        -U postgres -d postgres "$@"
}

start() {
    local dir=$1 port=${2:-} bindir password attempt
    check_owner
    check_dir_argument "$dir"
    [[ ! -e $dir ]] || fail "$dir already exists; give a directory that does not exist yet"
    bindir=$(server_bindir)

    # The owner must be able to reach DIR: its parents must let others through.
    mkdir -p "$dir"
    chown postgres: "$dir" 2>/dev/null || [[ $(id -un) == postgres ]]
    chmod 700 "$dir"
    as_owner test -w "$dir" ||
        fail "the user 'postgres' cannot write to $dir (a parent directory may keep it out)"

    # The superuser comes in over the socket without a password; everyone else over TCP
    # with one, as the servers under test do.
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres --auth-local=trust \
        --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
        fail "initdb failed: $(tail -n 3 "$dir/initdb.log" | tr '\n' ' ')"

    # A port chosen at random is tried a few times: another test may hold it.
    for attempt in 1 2 3 4 5 6 7 8; do
        local try=${port:-$((20000 + RANDOM % 30000))}
        echo "$try" >"$dir/port"
        if start_server "$dir" "$try"; then
            break
        fi
        if [[ -n $port || $attempt -eq 8 ]]; then
            fail "the server did not start: $(tail -n 3 "$dir/server.log" 2>/dev/null | tr '\n' ' ')"
        fi
    done

    password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
    superuser_sql "$dir" -c "CREATE ROLE $USER_NAME LOGIN CREATEDB PASSWORD '$password'" \
        -c "CREATE DATABASE $DATABASE OWNER $USER_NAME" ||
        fail "cannot make the test user and database"
    (
        umask 077
        echo "postgresql://$USER_NAME:$password@127.0.0.1:$(cat "$dir/port")/$DATABASE" >"$dir/url"
    )
    echo "pg_cluster: running on 127.0.0.1:$(cat "$dir/port") in $dir"
}

# The postmaster's process id, when the server of DIR runs.
postmaster_pid() {
    local pid
    pid=$(head -n 1 "$1/data/postmaster.pid" 2>/dev/null) && [[ $pid =~ ^[0-9]+$ ]] && echo "$pid"
}

pause() {
    local dir=$1 postmaster
    check_dir_argument "$dir"
    postmaster=$(postmaster_pid "$dir") || fail "no running server in $dir"
    # The postmaster first: stopped, it starts no backend that the list below would miss.
    kill -STOP "$postmaster"
    # shellcheck disable=SC2046 # one process id a word
    kill -STOP $(ps -o pid= --ppid "$postmaster")
}

resume() {
    local dir=$1 postmaster
    check_dir_argument "$dir"
    postmaster=$(postmaster_pid "$dir") || return 0
    # shellcheck disable=SC2046
    kill -CONT $(ps -o pid= --ppid "$postmaster") "$postmaster"
}

down() {
    local dir=$1 bindir
    check_dir_argument "$dir"
    [[ -d $dir/data ]] || fail "no cluster in $dir"
    bindir=$(server_bindir)
    # A paused server would not hear the stop.
    resume "$dir" 2>/dev/null || true
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null
}

up() {
    local dir=$1
    check_dir_argument "$dir"
    [[ -d $dir/data ]] || fail "no cluster in $dir"
    start_server "$dir" "$(cat "$dir/port")" ||
        fail "the server did not start again: $(tail -n 3 "$dir/server.log" | tr '\n' ' ')"
}

stop() {
    local dir=$1 bindir
    check_dir_argument "$dir"
    [[ -e $dir ]] || return 0
    if [[ -d $dir/data ]]; then
        bindir=$(server_bindir)
        resume "$dir" 2>/dev/null || true
        # Already stopped (down, or never started) is fine: the files go either way.
        as_owner "$bindir/pg_ctl" -D "$dir/data" status >/dev/null 2>&1 &&
            as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null
    fi
    rm -rf "$dir"
}

run() {
    [[ ${1:-} == -- ]] && shift
    (($# > 0)) || fail "run: no command given"
    local status
    check_owner
    # A directory of its own below /tmp: short enough for the socket's path, and reachable
    # by the owner whatever the caller's working directory is.
    # Global, not local: the trap runs after this function has returned.
    RUN_PARENT=$(mktemp -d /tmp/glitzerpost-pg-XXXXXX)
    chmod 755 "$RUN_PARENT"
    RUN_DIR=$RUN_PARENT/cluster
    RUN_CHILD=
    trap 'stop "$RUN_DIR"; rm -rf "$RUN_PARENT"' EXIT
    trap 'end_run 129' HUP
    trap 'end_run 130' INT
    trap 'end_run 143' TERM
    start "$RUN_DIR" >/dev/null
    status=0
    # In the background, waited for: a signal to this script is handled at once, not when the
    # command has ended by itself.
    GLITZER_TEST_PG_DIR=$RUN_DIR GLITZER_TEST_PG_URL=$(cat "$RUN_DIR/url") "$@" &
    RUN_CHILD=$!
    wait "$RUN_CHILD" || status=$?
    return "$status"
}

# Ended from outside: the command goes too, then the exit trap removes the cluster.
end_run() {
    [[ -n ${RUN_CHILD:-} ]] && kill -TERM "$RUN_CHILD" 2>/dev/null
    exit "$1"
}

command=${1:-}
shift || true
case $command in
start) start "$@" ;;
stop) stop "$@" ;;
down) down "$@" ;;
up) up "$@" ;;
pause) pause "$@" ;;
resume) resume "$@" ;;
run) run "$@" ;;
*) fail "usage: pg_cluster.sh start DIR [PORT] | stop DIR | down DIR | up DIR | pause DIR | resume DIR | run -- COMMAND..." ;;
esac
