# shellcheck shell=bash
# Sourced by the server benchmarks (run_server.sh, run_copy.sh,
# run_restart.sh), after they set `here` to this folder.

# edition_files EDITION: the edition's database file name (db), its server
# schema (schema) and its three tables, the babies' last (tables).
# shellcheck disable=SC2034 # read by the script that sources this
edition_files() {
  if [ "$1" = af ]; then db=BABAINFO.mdb; schema=postgres_babainfo.sql; tables=(Dokters Ouers Babas)
  else db=BABIESINFO.mdb; schema=postgres_babiesinfo.sql; tables=(Doctors Parents Babies); fi
}

# start_cluster NAME: a throwaway PostgreSQL cluster of the run's own in a new
# folder (work), removed with it at the end, also on failure; its socket's
# folder (socket) and the script that runs it (server).
start_cluster() {
  # shellcheck disable=SC2154 # set by the script that sources this
  server=$here/../../natal_query/tests/test_server.sh
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  cluster=$work/pg
  trap '"$server" stop "$cluster" || true; rm -rf -- "$work"' EXIT
  trap 'exit 1' INT TERM
  "$server" start "$cluster" >/dev/null
  [ -L "$cluster" ] || { echo "no PostgreSQL server installed (postgresql)"; exit 1; }
  socket=$(readlink "$cluster")
}

# psql on the cluster as its superuser; the notice of a database not there to
# drop is no news.
pg() { PGOPTIONS='-c client_min_messages=warning' psql -X -q -v ON_ERROR_STOP=1 -h "$socket" -U postgres "$@"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
