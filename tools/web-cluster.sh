#!/usr/bin/env bash
# A cluster of fitting-web replicas behind nginx on one machine, for hosting
# tests, benchmarks and small sites. Everything it starts lives under RUNDIR:
# the nginx prefix, its configuration, cache and temporary folders, the logs and
# the pid files; no system file is touched, and it runs as root or not.
#
#   tools/web-cluster.sh start N PORT DIR RUNDIR  N replicas on free loopback ports serving the
#                                                 catalogue folder DIR, nginx on 127.0.0.1:PORT;
#                                                 returns once every part answers
#   tools/web-cluster.sh restart RUNDIR K         replica K (from 1) started again on its port
#   tools/web-cluster.sh roll RUNDIR              every replica in turn taken out of nginx's rotation
#                                                 and restarted (a new catalogue), then nginx's cache
#                                                 keyed by the new catalogue
#   tools/web-cluster.sh stop RUNDIR              everything ended, nothing left running
#
# fitting-web is $FITTING_WEB, else the repository's release or dev build, else
# the one on PATH; nginx is $NGINX or the one on PATH. FITTING_WEB_CACHE=off
# starts nginx without its cache (to measure what the replicas serve alone),
# FITTING_WEB_THREADS sets each replica's threads (default 8: a thread waits
# for its connection as much as it computes).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
template="$repo/packaging/nginx/fitting-web.conf"

die() {
    echo "web-cluster: $*" >&2
    exit 1
}

find_server() {
    local candidate
    for candidate in "${FITTING_WEB:-}" "$repo/build/release/src/app/fitting-web" \
        "$repo/build/dev/src/app/fitting-web" "$(command -v fitting-web || true)"; do
        [ -n "$candidate" ] && [ -x "$candidate" ] && { echo "$candidate"; return; }
    done
    die "fitting-web not found (build it or set FITTING_WEB)"
}

nginx_binary() {
    local nginx=${NGINX:-$(command -v nginx || echo /usr/sbin/nginx)}
    [ -x "$nginx" ] || die "nginx not found (install Debian's nginx or set NGINX)"
    echo "$nginx"
}

# Answers whether http://127.0.0.1:PORT/healthz says ok, without curl.
healthy() {
    local port=$1 status
    { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null || return 1
    printf 'GET /healthz HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
    IFS= read -r -t 2 status <&3 || status=
    exec 3>&-
    [[ $status == *" 200 "* ]]
}

wait_healthy() {
    local port=$1 what=$2 pid=$3
    for _ in $(seq 1 200); do
        healthy "$port" && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            tail -n 5 "$rundir"/replica-*.log "$rundir/nginx-error.log" 2>/dev/null >&2 || true
            die "$what ended while starting"
        fi
        sleep 0.05
    done
    die "$what does not answer on port $port"
}

port_in_use() {
    { (exec 3<>"/dev/tcp/127.0.0.1/$1"); } 2>/dev/null
}

# A loopback port nothing listens on, from a random start.
free_port() {
    local port=$((20000 + RANDOM % 30000))
    while port_in_use "$port" || grep -qx "$port" "$rundir"/replica-*.port 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
}

start_replica() {
    local k=$1 port
    port=$(cat "$rundir/replica-$k.port")
    local dir
    dir=$(cat "$rundir/catalogue-dir")
    setsid "$(cat "$rundir/server")" --dir "$dir" --listen "127.0.0.1:$port" --threads "${FITTING_WEB_THREADS:-8}" \
        >>"$rundir/replica-$k.log" 2>&1 </dev/null &
    echo $! >"$rundir/replica-$k.pid"
    wait_healthy "$port" "replica $k" "$!"
}

stop_pid_file() {
    local file=$1 pid
    [ -f "$file" ] || return 0
    pid=$(cat "$file")
    if kill -TERM "$pid" 2>/dev/null; then
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$file"
}

# The version nginx keys its cache by: the catalogue's hash when the replicas
# were last all started on it.
remember_catalogue_version() {
    sha256sum "$(cat "$rundir/catalogue-dir")/BASE.dat" | cut -c1-16 >"$rundir/catalogue-version"
}

# The packaged configuration with this cluster's replicas, port, cache folder
# and catalogue version, inside a main configuration of its own; replica
# DRAINING (if given) is marked down, so nginx sends it nothing.
write_nginx_conf() {
    local port=$1 draining=${2:-0} servers="" k state
    for k in $(seq 1 "$(cat "$rundir/replicas")"); do
        state=""
        [ "$k" = "$draining" ] && state=" down"
        servers+="    server 127.0.0.1:$(cat "$rundir/replica-$k.port") max_fails=0$state;\n"
    done
    local user_line=""
    [ "$(id -u)" -eq 0 ] && user_line="user root;"
    {
        echo "$user_line"
        echo "worker_processes 1;"
        echo "pid $rundir/nginx.pid;"
        echo "error_log $rundir/nginx-error.log warn;"
        echo "events { worker_connections 1024; }"
        echo "http {"
        echo "    access_log off;"
        for kind in client_body proxy fastcgi uwsgi scgi; do
            echo "    ${kind}_temp_path $rundir/temp/$kind;"
        done
        awk -v cache_off="${FITTING_WEB_CACHE:-on}" -v servers="$servers" -v port="$port" -v cache="$rundir/cache" -v version="$(cat "$rundir/catalogue-version")" '
            /^upstream fitting_web/ { print; printf "%s", servers; skipping = 1; next }
            skipping && /^ *server / { next }
            cache_off == "off" && /proxy_cache fitting_web;/ { next }
            /^}/ { skipping = 0 }
            { sub(/listen 127\.0\.0\.1:8080;/, "listen 127.0.0.1:" port ";")
              sub(/\/var\/cache\/nginx\/fitting-web/, cache)
              sub(/default "catalogue-1";/, "default \"" version "\";")
              print "    " $0 }' "$template"
        echo "}"
    } >"$rundir/nginx.conf"
}

start() {
    [ $# -eq 4 ] || die "usage: start N PORT DIR RUNDIR"
    local count=$1 port=$2 dir=$3
    rundir=$4
    [[ $count =~ ^[1-9][0-9]*$ ]] || die "N must be a positive number"
    [[ $port =~ ^[0-9]+$ ]] || die "PORT must be a number"
    [ -f "$dir/BASE.dat" ] || die "$dir/BASE.dat is not a catalogue file"
    port_in_use "$port" && die "port $port is in use"
    mkdir -p "$rundir/temp" "$rundir/cache"
    rundir=$(cd "$rundir" && pwd)
    chmod 700 "$rundir"
    find_server >"$rundir/server"
    (cd "$dir" && pwd) >"$rundir/catalogue-dir"
    echo "$count" >"$rundir/replicas"
    echo "$port" >"$rundir/port"
    remember_catalogue_version
    local k attempt
    for k in $(seq 1 "$count"); do
        # A free port may be taken by another program before the replica
        # listens on it: then another port.
        for attempt in 1 2 3; do
            free_port >"$rundir/replica-$k.port"
            (start_replica "$k") && break
            stop_pid_file "$rundir/replica-$k.pid"
            [ "$attempt" -lt 3 ] || die "replica $k does not start"
        done
    done
    write_nginx_conf "$port"
    local nginx
    nginx=$(nginx_binary)
    "$nginx" -p "$rundir" -c "$rundir/nginx.conf" -e "$rundir/nginx-error.log"
    wait_healthy "$port" nginx "$(cat "$rundir/nginx.pid")"
    echo "web-cluster: $count replicas behind http://127.0.0.1:$port/"
}

restart() {
    [ $# -eq 2 ] || die "usage: restart RUNDIR K"
    rundir=$1
    [ -f "$rundir/replica-$2.port" ] || die "no replica $2 in $rundir"
    stop_pid_file "$rundir/replica-$2.pid"
    start_replica "$2"
}

# The pids of nginx's worker processes, read from /proc: a minimal machine has
# no pgrep.
nginx_workers() {
    local master=$1 stat line ppid
    for stat in /proc/[0-9]*/stat; do
        { line=$(<"$stat"); } 2>/dev/null || continue
        # The fields after the command name: state, then the parent's pid.
        read -r _ ppid _ <<<"${line##*) }"
        [ "$ppid" = "$master" ] || continue
        [[ $(tr '\0' ' ' <"${stat%/stat}/cmdline" 2>/dev/null) == *"worker process"* ]] && echo "${stat//[^0-9]/}"
    done
    return 0
}

# nginx on the current configuration, returning once every worker of the
# previous one has finished: a replica taken out of the rotation gets no
# request after that.
reload_nginx() {
    write_nginx_conf "$(cat "$rundir/port")" "${1:-0}"
    local master previous pid running
    master=$(cat "$rundir/nginx.pid")
    previous=$(nginx_workers "$master")
    [ -n "$previous" ] || die "nginx has no workers"
    "$(nginx_binary)" -p "$rundir" -c "$rundir/nginx.conf" -e "$rundir/nginx-error.log" -s reload
    for _ in $(seq 1 200); do
        running=0
        for pid in $previous; do
            kill -0 "$pid" 2>/dev/null && running=1
        done
        [ "$running" = 0 ] && return 0
        sleep 0.05
    done
    die "nginx's previous workers did not finish within 10 s"
}

roll() {
    [ $# -eq 1 ] || die "usage: roll RUNDIR"
    rundir=$1
    local k
    for k in $(seq 1 "$(cat "$rundir/replicas")"); do
        reload_nginx "$k"
        stop_pid_file "$rundir/replica-$k.pid"
        start_replica "$k"
    done
    # Every replica serves the new catalogue: the cache is keyed by its version
    # from now on, so nothing cached before (from either catalogue) is served.
    remember_catalogue_version
    reload_nginx
}

stop() {
    [ $# -eq 1 ] || die "usage: stop RUNDIR"
    rundir=$1
    [ -d "$rundir" ] || return 0
    stop_pid_file "$rundir/nginx.pid"
    local file
    for file in "$rundir"/replica-*.pid; do
        [ -e "$file" ] && stop_pid_file "$file"
    done
    return 0
}

command=${1:-}
shift || true
case $command in
start | restart | roll | stop) "$command" "$@" ;;
*) die "usage: web-cluster.sh start N PORT DIR RUNDIR | restart RUNDIR K | roll RUNDIR | stop RUNDIR" ;;
esac
