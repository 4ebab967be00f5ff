#!/usr/bin/env bash
# run_server.sh BUILD [EDITION] [--dead-path]: run.sh's table for a database
# server, then the waits on a dead network path (--dead-path: those alone). The
# generated 1,000,000 babies are copied into a throwaway PostgreSQL cluster
# of this run's own; for each command, the window's time to the grid's first
# screen and to the whole result read, and its peak memory once read, next to
# psql running the dialect adapter's statements to completion; then how long
# a second desk's command 7 takes while the first reads; then the same for a
# result of every baby. Offscreen. The cluster is removed at the end, also
# on failure.
#
# A dead path: the window reaches the server through a TCP path of the
# driver's own that then stops passing bytes, connections left open
# (natal_query_bench EDITION dead-path SECONDS): from start to the window
# shown and to "not connected", from a read's and a change's click to the
# error report, and from the close box to the window closed; at the
# setting's default Answer Timeout (30 s) once and at the shortest (5 s)
# three times.
set -euo pipefail
build=$(realpath "$1"); edition=${2:-en}; only_dead_path=${3:-}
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

start_cluster nq-bench

# The master copy, loaded once with the copy tool; every run works on a
# fresh database made from it, since commands 4 and 7 write.
pg -d postgres -c "CREATE DATABASE pristine"
pg -d pristine -f "$here/../../natal_query/sql/$schema"
"$copy" --connection "Provider=PostgreSQL;Host=$socket;Database=pristine;User=postgres" "$pristine" >/dev/null
pg -d pristine -c "VACUUM ANALYZE"
fresh() { pg -d postgres -c "DROP DATABASE IF EXISTS run" -c "CREATE DATABASE run TEMPLATE pristine"; }

export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/none
mkdir -p "$XDG_CONFIG_HOME/hospital-suite"
echo "ConnectionString=Provider=PostgreSQL;Host=$socket;Database=run;User=postgres" \
  > "$XDG_CONFIG_HOME/hospital-suite/natal_query.conf"

# psql's own start (connecting included) is taken off its times (median of five).
psql_ms() { local start; start=$(date +%s%N)
            /usr/bin/time -o "$1.mem" -f '%M' psql -X -At -o /dev/null -v ON_ERROR_STOP=1 -h "$socket" -U postgres -d run -f "$1"
            echo $(( ($(date +%s%N) - start) / 1000000 )); }
fresh
base=$work/base.sql; echo "SELECT 1;" > "$base"
base_ms=$(for r in 1 2 3 4 5; do psql_ms "$base"; done | median)
echo "edition $edition, $(pg -At -d pristine -c "SELECT count(*) FROM \"$babies\"") babies on PostgreSQL $(pg -At -d postgres -c 'SHOW server_version'); psql start-up ${base_ms} ms, taken off"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$only_dead_path" = --dead-path ] ||
printf '%-8s %10s %10s %10s %8s %10s %10s %7s %7s %8s\n' command first_ms whole_ms peak_MiB rows psql_ms psql_MiB first/ps whole/ps desk2_ms
for command in 1 2 3 4 5 6 7 8 all; do
  [ "$only_dead_path" = --dead-path ] && break
  runs=$(for r in 1 2 3; do fresh; "$driver" "$edition" "$command" 2>/dev/null; done)
  ms=$(echo "$runs" | awk '{print $1}' | median); whole=$(echo "$runs" | awk '{print $2}' | median)
  kib=$(echo "$runs" | awk '{print $3}' | median); rows=$(echo "$runs" | awk 'NR == 1 {print $4}')
  # Command 7 against command 7 would add the same doctor twice.
  desk2=-1
  if [ "$command" != 7 ]; then
    desk2=$(for r in 1 2 3; do fresh; "$driver" "$edition" "$command" --second-desk 2>/dev/null | awk '{print $6}'; done | median)
  fi
  script=$work/statements.sql
  if [ "$command" = all ]; then echo "SELECT * FROM \"$babies\";" > "$script"
  else "$driver" "$edition" "$command" --postgres > "$script"; fi
  total=$(for r in 1 2 3; do fresh; psql_ms "$script"; done | median); psql_kib=$(tail -1 "$script.mem")
  awk -v c="$command" -v ms="$ms" -v whole="$whole" -v kib="$kib" -v rows="$rows" -v pms="$((total - base_ms))" \
      -v pkib="$psql_kib" -v desk2="${desk2:--1}" \
    'BEGIN { if (pms < 1) pms = 1;
             printf "%-8s %10.1f %10.1f %10.1f %8d %10d %10.1f %7.2f %7.2f %8.1f\n", c, ms, whole, kib / 1024, rows, pms, pkib / 1024, ms / pms, whole / pms, desk2 }'
done
[ "$only_dead_path" = --dead-path ] || echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "dead path, ms (aim: shown within 1000, the others within the timeout + 1000, close_ms within 1000):"
printf '%-8s %10s %10s %10s %10s %10s\n' timeout shown_ms status_ms read_ms change_ms close_ms
for seconds in 30 5 5 5; do
  fresh
  "$driver" "$edition" dead-path "$seconds" 2>/dev/null | awk -v s="$seconds" '{ printf "%-8s %10s %10s %10s %10s %10s\n", s " s", $1, $2, $3, $4, $5 }'
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
