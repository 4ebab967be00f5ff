#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests, in a short folder of its own
# under /tmp that LINK (a symbolic link, anywhere) points to:
#   test_server.sh start LINK [--tls]   make a fresh cluster and start it
#   test_server.sh down LINK            stop it, keeping its data
#   test_server.sh up LINK              start it again
#   test_server.sh stop LINK            stop it and remove its folder and LINK
#   test_server.sh standby PRIMARY LINK a streaming standby of the cluster
#                                       PRIMARY links to (pg_basebackup -R),
#                                       started, in a folder LINK points to
#   test_server.sh promote LINK         make the standby a primary
# The folder holds the Unix socket, "port" (the port the server uses), the
# cluster under data/ and its log; with --tls also ca.crt, the CA the
# server's certificate is signed by.
#
# The server's programs come from the newest of Debian's versioned folders,
# never from PATH, where another version may shadow them. Run as root (as in
# CI), the cluster runs as the unprivileged postgres user, as PostgreSQL
# requires. Outside CI, a machine without the server package gets a note and
# no cluster; the tests then skip.
set -euo pipefail

usage() {
  echo "usage: $0 start|down|up|stop|promote LINK [--tls] | standby PRIMARY LINK" >&2
  exit 2
}
(($# >= 2)) || usage
command=$1
link=$2
tls=false
primary_link=
if [[ $command == standby ]] && (($# == 3)); then
  primary_link=$2
  link=$3
elif (($# == 3)) && [[ $3 == --tls ]]; then
  tls=true
elif (($# != 2)); then
  usage
fi

bin=$(find /usr/lib/postgresql -mindepth 3 -maxdepth 3 -path '*/bin/pg_ctl' 2>/dev/null | sort -V | tail -n1)
bin=${bin%/pg_ctl}

# Runs a command as the cluster's owner, from its folder (the server and
# initdb need a working folder they may enter).
as_owner() {
  if (($(id -u) == 0)); then
    (cd "$folder" && runuser -u postgres -- "$@")
  else
    (cd "$folder" && "$@")
  fi
}

# The folder LINK points to, only if it is one of ours: stop removes it.
linked_folder() {
  local target
  target=$(readlink "$link" 2>/dev/null) || return 1
  [[ $target == /tmp/nq-pg.* && -d $target ]] || return 1
  printf '%s\n' "$target"
}

server_control() {
  if ! as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 "$@" >/dev/null; then
    cat "$folder/server.log" >&2 || true
    return 1
  fi
}

make_certificates() {
  # A CA of the tests' own and a server certificate it signs, valid for the
  # names a client may use for this machine (verify-full checks them).
  local key=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 "${key[@]}" -keyout "$folder/ca.key" -out "$folder/ca.crt" -days 2 \
    -subj "/CN=natal_query test CA" 2>/dev/null
  openssl req -new "${key[@]}" -keyout "$folder/data/server.key" -out "$folder/server.csr" \
    -subj "/CN=localhost" 2>/dev/null
  openssl x509 -req -in "$folder/server.csr" -CA "$folder/ca.crt" -CAkey "$folder/ca.key" \
    -set_serial "0x$(openssl rand -hex 8)" -days 2 -out "$folder/data/server.crt" \
    -extfile <(printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n') 2>/dev/null
  chmod 600 "$folder/data/server.key"
  if (($(id -u) == 0)); then chown postgres: "$folder/data/server.key" "$folder/data/server.crt"; fi
}

# The settings every start uses; the port is chosen afresh on a retry.
write_settings() {
  local port=$1
  {
    echo "port = $port"
    echo "unix_socket_directories = '$folder'"
    if $tls; then
      echo "listen_addresses = '127.0.0.1'"
      echo "ssl = on"
      echo "ssl_cert_file = 'server.crt'"
      echo "ssl_key_file = 'server.key'"
    else
      echo "listen_addresses = ''"
    fi
    # The cluster lives for one test run: durability only costs time.
    echo "fsync = off"
    echo "full_page_writes = off"
    echo "synchronous_commit = off"
  } >"$folder/data/test_server.conf"
  printf '%s\n' "$port" >"$folder/port"
}

start() {
  if [[ -z $bin ]]; then
    if [[ -n ${CI:-} ]]; then
      echo "No PostgreSQL server under /usr/lib/postgresql: install postgresql (scripts/test.sh does)" >&2
      exit 1
    fi
    echo "No PostgreSQL server under /usr/lib/postgresql: the server tests will skip"
    rm -f "$link"
    exit 0
  fi
  # A run killed before its cleanup leaves its cluster behind.
  if linked_folder >/dev/null; then stop; fi
  folder=$(mktemp -d /tmp/nq-pg.XXXXXX)
  if (($(id -u) == 0)); then chown postgres: "$folder"; fi
  # Authentication: trust on the Unix socket is safe here because the
  # socket's folder is mode 0700, so only the cluster's owner (and root) can
  # reach it. The TLS cluster also trusts 127.0.0.1, over TLS only: it holds
  # no data but what a test puts there and lives for that test.
  # Text sorts by language by default, as on a hospital's server, so that
  # only the schema's byte-wise columns make it sort as the file does. The
  # cluster lives for one test run: its files are not flushed to disk.
  as_owner "$bin/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync \
    --locale-provider=icu --icu-locale=en >/dev/null
  # Replication on the same socket, for a standby of the tests' own.
  {
    echo "local all all trust"
    echo "local replication all trust"
    if $tls; then echo "hostssl all all 127.0.0.1/32 trust"; fi
  } >"$folder/data/pg_hba.conf"
  echo "include 'test_server.conf'" >>"$folder/data/postgresql.conf"
  if $tls; then make_certificates; fi
  ln -sfn "$folder" "$link"
  if ! $tls; then
    write_settings 5432
    server_control start
    return
  fi
  # A free port: one that is taken makes the start fail, and another is tried.
  local attempt
  for attempt in 1 2 3 4 5; do
    write_settings $((20000 + RANDOM % 40000))
    if server_control start 2>/dev/null; then return; fi
  done
  server_control start
}

# A copy of the primary's cluster that follows it by streaming replication,
# on a socket folder of its own; its own settings replace the copied ones.
standby() {
  local primary
  primary=$(readlink "$primary_link") || { echo "$primary_link: no test cluster" >&2; exit 1; }
  if linked_folder >/dev/null; then stop; fi
  folder=$(mktemp -d /tmp/nq-pg.XXXXXX)
  if (($(id -u) == 0)); then chown postgres: "$folder"; fi
  as_owner "$bin/pg_basebackup" -D "$folder/data" -R -X stream -c fast --no-sync -h "$primary" -p "$(cat "$primary/port")" \
    -U postgres
  ln -sfn "$folder" "$link"
  write_settings 5432
  server_control start
}

stop() {
  if folder=$(linked_folder); then
    if [[ -f $folder/data/postmaster.pid ]]; then
      as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null || true
    fi
    rm -rf -- "$folder"
  fi
  rm -f -- "$link"
}

case $command in
  start) start ;;
  stop) stop ;;
  down)
    folder=$(linked_folder) || { echo "$link: no test cluster" >&2; exit 1; }
    as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null
    ;;
  up)
    folder=$(linked_folder) || { echo "$link: no test cluster" >&2; exit 1; }
    server_control start
    ;;
  standby) standby ;;
  promote)
    folder=$(linked_folder) || { echo "$link: no test cluster" >&2; exit 1; }
    as_owner "$bin/pg_ctl" -D "$folder/data" -w -t 60 promote >/dev/null
    ;;
  *) usage ;;
esac
