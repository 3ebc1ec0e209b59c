#!/usr/bin/env bash
# Faults a cluster of fitting-web replicas behind nginx must survive without a
# single failed response, each under a wrk load through nginx:
#
#   cluster-faults.sh lost-replica FITTING_WEB DATA   one replica killed with SIGKILL, started again
#   cluster-faults.sh new-catalogue FITTING_WEB DATA  a changed BASE.dat, the replicas restarted in turn;
#                                                     afterwards nothing of the old catalogue is served
#   cluster-faults.sh limits FITTING_WEB DATA         bad input answered by nginx's own limits
#
# DATA is a catalogue folder; the cluster serves a copy of it. Without nginx or
# wrk the test is skipped (exit 77).
set -euo pipefail
fault=$1
export FITTING_WEB=$2
data=$3
repo=$(cd "$(dirname "$0")/../.." && pwd)
cluster="$repo/tools/web-cluster.sh"

for tool in nginx wrk sqlite3; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap '"$cluster" stop "$work/run"; rm -rf "$work"' EXIT
cp -r "$data" "$work/catalogue"
port=$((20000 + RANDOM % 30000))
"$cluster" start 2 "$port" "$work/catalogue" "$work/run"
base="http://127.0.0.1:$port"

# Pages that reach a replica on every request (the health check) and pages
# that nginx caches: both must keep answering.
# The second script asks for a new connection each time: nginx reloads during
# a roll and closes its idle kept-alive connections, which a browser meets by
# asking again and wrk would count as failed.
for connection in keep-alive close; do
    cat >"$work/$connection.lua" <<EOF
local paths = { "/healthz", "/", "/healthz", "/about", "/healthz", "/images/NONE.png" }
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", paths[n % #paths + 1], { ["Connection"] = "$connection" })
end
EOF
done

start_load() {
    wrk -t2 -c16 -d"$1" --latency -s "$work/$2.lua" "$base" >"$work/wrk.txt" 2>&1 &
    load=$!
}

# wrk names failures only when there are some: non-2xx/3xx answers and socket errors.
expect_no_failures() {
    wait "$load"
    cat "$work/wrk.txt"
    if grep -E 'Non-2xx or 3xx responses|Socket errors' "$work/wrk.txt"; then
        echo "FAIL: requests failed during the $fault; nginx's log:"
        grep -v 'signal process' "$work/run/nginx-error.log" | tail -n 20
        exit 1
    fi
    grep -q 'requests in' "$work/wrk.txt" || { echo "FAIL: wrk did not run"; exit 1; }
}

etag() {
    curl -fsS -o /dev/null -D - "$1" | tr -d '\r' | sed -n 's/^[Ee][Tt]ag: //p'
}

case $fault in
lost-replica)
    start_load 6s keep-alive
    sleep 2
    kill -KILL "$(cat "$work/run/replica-1.pid")"
    sleep 1
    "$cluster" restart "$work/run" 1
    expect_no_failures
    ;;
new-catalogue)
    pages=(/ /about /images/NONE.png)
    declare -A before
    for page in "${pages[@]}"; do
        before[$page]=$(etag "$base$page")
        [ -n "${before[$page]}" ] || { echo "FAIL: $page has no ETag"; exit 1; }
    done
    sqlite3 "$work/catalogue/BASE.dat" 'UPDATE TABLE1 SET "Золото" = "Золото" + 1 WHERE rowid = 1'
    start_load 15s close
    sleep 1
    "$cluster" roll "$work/run"
    expect_no_failures
    # A replica of the new catalogue, asked directly, says what every page is now.
    direct="http://127.0.0.1:$(cat "$work/run/replica-1.port")"
    for page in "${pages[@]}"; do
        now=$(etag "$base$page")
        fresh=$(etag "$direct$page")
        if [ "$now" = "${before[$page]}" ] || [ "$now" != "$fresh" ]; then
            echo "FAIL: $page served from the old catalogue (ETag $now, before ${before[$page]}, replica $fresh)"
            exit 1
        fi
    done
    ;;
limits)
    # nginx's own limits answer (its own error page) before a replica is reached.
    status_from_nginx() {
        local expected=$1
        shift
        curl -sS -o "$work/body" -w '%{http_code}' "$@" >"$work/status" || true
        if [ "$(cat "$work/status")" != "$expected" ] || ! grep -q '<center>nginx' "$work/body"; then
            echo "FAIL: expected $expected from nginx, got $(cat "$work/status"): $(head -c 300 "$work/body")"
            exit 1
        fi
    }
    long=$(head -c 9000 /dev/zero | tr '\0' a)
    status_from_nginx 414 "$base/?outfit=$long"
    status_from_nginx 400 -H "X-Long: $long" "$base/"
    head -c 2000000 /dev/zero >"$work/big"
    status_from_nginx 413 --data-binary @"$work/big" "$base/api/eval"
    # Past the rate of the costly routes: 429. One curl sends them all at once,
    # so that even a slow, busy machine sends them faster than the rate.
    requests=()
    for _ in $(seq 1 64); do requests+=(-o /dev/null "$base/api/eval"); done
    curl -s --no-progress-meter --parallel --parallel-immediate --parallel-max 64 -w '%{http_code}\n' \
        --data-binary '{"action":"reset"}' "${requests[@]}" >"$work/statuses"
    grep -qx 429 "$work/statuses" || { echo "FAIL: no 429 past the rate limit: $(sort "$work/statuses" | uniq -c)"; exit 1; }
    ;;
*)
    echo "usage: cluster-faults.sh lost-replica|new-catalogue|limits FITTING_WEB DATA" >&2
    exit 2
    ;;
esac
echo "PASS: $fault"
