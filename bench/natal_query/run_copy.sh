#!/usr/bin/env bash
# run_copy.sh BUILD [EDITION] [BABIES]: the copy tool against psql on the
# generated babies (1,000,000 unless BABIES says otherwise), in a throwaway
# PostgreSQL cluster of this run's own.
#   copy     natal_query_copy FILE into empty tables (wall time, peak memory)
#   psql     psql -1 with \copy of the same rows, as CSV exported beforehand
#            from the same file (the export is not timed)
#   compare  natal_query_copy --compare FILE against the copied tables (wall
#            time, peak memory)
# Each is run three times on fresh tables; the medians count, and the ratio
# copy/psql is printed. The cluster is removed at the end, also on failure.
set -euo pipefail
build=$(realpath "$1"); edition=${2:-en}; babies=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
copy=$build/bin/natal_query_copy
[ -x "$copy" ] || { echo "build the target natal_query_copy first"; exit 1; }
# shellcheck source=server_cluster.sh
. "$here/server_cluster.sh"
edition_files "$edition"
mkdir -p "$build/bench/natal_query"
pristine=$build/bench/natal_query/pristine-$db
[ "$babies" = 1000000 ] || pristine=$build/bench/natal_query/pristine-$babies-$db
[ -f "$pristine" ] || "$here/generate.sh" "$edition" "$pristine" "$babies"

start_cluster nq-copy
chmod 755 "$work"
fresh() { pg -d postgres -c "DROP DATABASE IF EXISTS $1" -c "CREATE DATABASE $1";
          pg -d "$1" -f "$here/../../natal_query/sql/$schema"; }

# The same rows as CSV, in the server's column order (the file's own).
script=$work/copy.sql
: > "$script"
for table in "${tables[@]}"; do
  sqlite3 -csv "$pristine" "SELECT * FROM $table" > "$work/$table.csv"
  echo "\\copy \"$table\" FROM '$work/$table.csv' WITH (FORMAT csv)" >> "$script"
done
connection="Provider=PostgreSQL;Host=$socket;Database=tool;User=postgres"
timed() { /usr/bin/time -o "$work/time" -f '%e %M' "$@" > /dev/null; cat "$work/time"; }

echo "edition $edition, $(sqlite3 "$pristine" "SELECT count(*) FROM ${tables[2]}") babies; load: $(cut -d' ' -f1-3 /proc/loadavg)"
copy_runs=$(for r in 1 2 3; do fresh tool; timed "$copy" --connection "$connection" "$pristine"; done)
psql_runs=$(for r in 1 2 3; do fresh viapsql; timed psql -X -q -1 -v ON_ERROR_STOP=1 -h "$socket" -U postgres -d viapsql -f "$script"; done)
compare_runs=$(for r in 1 2 3; do timed "$copy" --compare --connection "$connection" "$pristine"; done)
copy_s=$(echo "$copy_runs" | awk '{print $1}' | median); copy_kib=$(echo "$copy_runs" | awk '{print $2}' | median)
psql_s=$(echo "$psql_runs" | awk '{print $1}' | median)
compare_s=$(echo "$compare_runs" | awk '{print $1}' | median); compare_kib=$(echo "$compare_runs" | awk '{print $2}' | median)
printf '%-10s %8s %10s\n' what seconds peak_MiB
printf '%-10s %8s %10d\n' copy "$copy_s" $((copy_kib / 1024))
printf '%-10s %8s %10s\n' psql "$psql_s" -
printf '%-10s %8s %10d\n' compare "$compare_s" $((compare_kib / 1024))
echo "copy/psql: $(awk -v a="$copy_s" -v b="$psql_s" 'BEGIN { printf "%.2f", a / b }')"
