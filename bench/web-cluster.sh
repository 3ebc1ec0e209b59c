#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Throughput of the web fitting room through nginx: 1 and 2 replicas, with
# nginx's cache off (every request reaches a replica) and warm (the repeated
# page comes from the cache). Prints one Markdown table and checks the goal:
# a warm cache serves the page at least 5 x the uncached rate.
#
# Usage: bench/web-cluster.sh [DIR [ADDRESS]]   DIR: catalogue folder (default data/),
#        ADDRESS: the page asked for (default a nine-item outfit of the sample)
# fitting-web comes from the release build (built here) unless FITTING_WEB names one.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-data}
address=${2:-/}
duration=${FITTING_BENCH_SECONDS:-10}

if [ -z "${FITTING_WEB:-}" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target fitting-web >/dev/null
    export FITTING_WEB=$PWD/build/release/src/app/fitting-web
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/fitting-cluster.XXXXXX")
trap 'tools/web-cluster.sh stop "$run/cluster" >/dev/null 2>&1 || true; rm -rf "$run"' EXIT

# Requests a second of wrk with 64 connections on the page, after a warm-up.
measure() {
    local replicas=$1 cache=$2 port=$((20000 + RANDOM % 30000))
    FITTING_WEB_CACHE=$cache tools/web-cluster.sh start "$replicas" "$port" "$dir" "$run/cluster" >/dev/null
    local url="http://127.0.0.1:$port$address"
    wrk -t2 -c64 -d2s --timeout 10s "$url" >/dev/null
    wrk -t2 -c64 -d"${duration}s" --timeout 10s --latency "$url" >"$run/wrk.txt"
    tools/web-cluster.sh stop "$run/cluster" >/dev/null
    rm -rf "$run/cluster"
    # Only answered pages count; failed ones (a proxy timeout past a saturated
    # replica) are shown beside them.
    local rate p99 failed
    rate=$(awk '/^Requests\/sec/ { printf "%d", $2 }' "$run/wrk.txt")
    p99=$(awk '$1 == "99%" { print $2 }' "$run/wrk.txt")
    failed=$(awk '/Non-2xx/ { n += $NF } /Socket errors/ { gsub(",", ""); n += $4 + $6 + $8 + $10 } END { print n + 0 }' "$run/wrk.txt")
    echo "$rate $p99 $failed"
}

echo "| replicas | nginx cache | requests/s | p99 | failed |"
echo "| ---: | --- | ---: | ---: | ---: |"
declare -A rate
for replicas in 1 2; do
    for cache in off on; do
        read -r r p99 failed < <(measure "$replicas" "$cache")
        rate[$replicas-$cache]=$r
        label=$([ "$cache" = on ] && echo warm || echo off)
        echo "| $replicas | $label | $r | $p99 | $failed |"
    done
done

for replicas in 1 2; do
    ratio=$(awk -v a="${rate[$replicas-on]}" -v b="${rate[$replicas-off]}" 'BEGIN { printf "%.1f", a / b }')
    verdict=$(awk -v r="$ratio" 'BEGIN { print (r >= 5 ? "ok" : "MISS") }')
    echo "goal, $replicas replica(s): warm cache / uncached = $ratio (at least 5): $verdict"
done
