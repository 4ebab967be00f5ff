#!/usr/bin/env bash
# run_restart.sh BUILD [EDITION] [COMMAND] [RUNS]: the first command of the
# morning after the server's restart in the night. The generated 1,000,000
# babies are copied into a throwaway PostgreSQL cluster of this run's own
# (as run_server.sh does); then, RUNS times (default 5), the driver
# (natal_query_bench EDITION restart COMMAND …) opens the query window,
# runs command COMMAND (default 1) twice, restarts the server (fast stop,
# start) and times the same command's time to rows on the window's
# connection, which the restart closed under it; then restarts it again and
# times the same on a new window's fresh connection. Medians, and the ratio
# of the first command after the restart to the same on the fresh
# connection. Offscreen. The cluster is removed at the end, also on failure.
set -euo pipefail
build=$(realpath "$1"); edition=${2:-en}; command=${3:-1}; runs=${4:-5}
here=$(cd "$(dirname "$0")" && pwd)
dir=$build/bench/natal_query
driver=$dir/natal_query_bench
copy=$build/bin/natal_query_copy
for tool in "$driver" "$copy"; do
  [ -x "$tool" ] || { echo "build the targets natal_query_bench and natal_query_copy first (-DHOSPITAL_BENCH=ON)"; exit 1; }
done
# shellcheck source=server_cluster.sh
. "$here/server_cluster.sh"
edition_files "$edition"; babies=${tables[2]}
pristine=$dir/pristine-$db
[ -f "$pristine" ] || "$here/generate.sh" "$edition" "$pristine"

start_cluster nq-restart
pg -d postgres -c "CREATE DATABASE run"
pg -d run -f "$here/../../natal_query/sql/$schema"
"$copy" --connection "Provider=PostgreSQL;Host=$socket;Database=run;User=postgres" "$pristine" >/dev/null
pg -d run -c "VACUUM ANALYZE"

export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/none
mkdir -p "$XDG_CONFIG_HOME/hospital-suite"
echo "ConnectionString=Provider=PostgreSQL;Host=$socket;Database=run;User=postgres" \
  > "$XDG_CONFIG_HOME/hospital-suite/natal_query.conf"
restart=$work/restart.sh
printf '#!/bin/sh\nset -e\n"%s" down "%s" >/dev/null\n"%s" up "%s" >/dev/null\n' \
  "$server" "$cluster" "$server" "$cluster" > "$restart"
chmod +x "$restart"

echo "edition $edition, command $command, $(pg -At -d run -c "SELECT count(*) FROM \"$babies\"") babies on PostgreSQL $(pg -At -d postgres -c 'SHOW server_version'); load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-5s %10s %10s %10s %10s %8s\n' run warm_ms restart_ms fresh_ms connect_ms rows
results=$work/results
: > "$results"
for r in $(seq 1 "$runs"); do
  "$driver" "$edition" restart "$command" "$restart" 2>"$work/driver.err" | tee -a "$results" |
    awk -v r="$r" '{ printf "%-5s %10s %10s %10s %10s %8s\n", r, $1, $2, $3, $4, $5 }'
  [ -s "$work/driver.err" ] && grep '^error' "$work/driver.err" && exit 1
done
column() { awk -v c="$1" '{ print $c }' "$results" | median; }
warm=$(column 1); restarted=$(column 2); fresh=$(column 3); connect=$(column 4)
printf '%-5s %10s %10s %10s %10s\n' median "$warm" "$restarted" "$fresh" "$connect"
awk -v a="$restarted" -v b="$fresh" -v c="$connect" -v w="$warm" 'BEGIN {
  printf "after restart / fresh connection: %.2f; / (fresh + its connecting): %.2f; / warm: %.2f\n", a / b, a / (b + c), a / w }'
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
