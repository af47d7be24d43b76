#!/bin/bash
# The one-read exchange through nginx in front of the server, on this machine: does the game
# still find the whole table in its one read? Runs nginx from a scratch directory on
# loopback, the server behind it, and one_read_bench.py against nginx.
#
#   bash bench/server/behind_nginx.sh [COUNT] [buffering on|off]     (default 1000, off)
#
# Needs nginx (apt-get install -y nginx) and the targets glitzerpost-server and online_player
# built in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
COUNT=${1:-1000}
BUFFERING=${2:-off}
WORK=$(mktemp -d)
SERVER_PID=""
NGINX_PID=""
cleanup() {
    [[ -n $NGINX_PID ]] && kill "$NGINX_PID" 2>/dev/null
    [[ -n $SERVER_PID ]] && kill "$SERVER_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

./build/glitzerpost-server --listen 127.0.0.1:0 --database "$WORK/scores.sqlite" \
    --trusted-proxy 127.0.0.1 --rate-limit 1000000 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 100); do grep -q "listening on" "$WORK/server.log" && break; sleep 0.1; done
UPSTREAM=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\) .*/\1/p' "$WORK/server.log")
FRONT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

cat >"$WORK/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $WORK/nginx.pid;
error_log $WORK/error.log;
events { worker_connections 256; }
http {
    access_log off;
    client_body_temp_path $WORK/body;
    proxy_temp_path $WORK/proxy;
    upstream glitzerpost { server 127.0.0.1:$UPSTREAM; }
    server {
        listen 127.0.0.1:$FRONT;
        location = /xmq/highscore.php {
            proxy_pass http://glitzerpost;
            proxy_http_version 1.1;
            proxy_set_header Host \$host;
            proxy_set_header X-Real-IP \$remote_addr;
            proxy_buffering $BUFFERING;
            client_max_body_size 16k;
        }
    }
}
CONF
nginx -c "$WORK/nginx.conf" -p "$WORK" &
NGINX_PID=$!
for _ in $(seq 100); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $FRONT))" 2>/dev/null && break; sleep 0.1; done
python3 bench/server/one_read_bench.py "$FRONT" "$COUNT" || true
