#!/usr/bin/env bash
# start.sh BUILD [RUNS]: the query program's start, each edition, against a
# bare Qt window with one button built with the same flags, offscreen: from
# the launch to the first window painted, and to the program settled after it
# (the start probe, a Qt input plugin loaded into every one of them alike,
# reports both and ends the process). RUNS rounds (21 by default), the
# programs alternated; medians and their ratio to the bare window. "en+libpq" is the English edition with the
# server's client library loaded at start, as the program was linked before.
# Then the shared libraries each one loads at start.
set -euo pipefail
build=$(realpath "$1")
runs=${2:-21}
dir=$build/bench/natal_query
bin=$build/bin
for f in "$dir/natal_query_start_bench" "$dir/natal_query_bare_window" "$dir/plugins/generic/natal_query_start_probe.so" \
         "$bin/natal_query_en" "$bin/natal_query_af"; do
  [ -e "$f" ] || { echo "build the targets natal_query_start_bench natal_query_bare_window natal_query_start_probe natal_query_en natal_query_af first (-DHOSPITAL_BENCH=ON)"; exit 1; }
done
libpq=$(ldconfig -p | awk '$1 == "libpq.so.5" { print $NF; exit }')
# A new user of its own, so that the programs use the sample files.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cd "$home"
unset HOSPITAL_DATA_HOME XDG_DATA_HOME XDG_CONFIG_HOME LD_PRELOAD
mkdir -m 700 "$home/runtime"
export HOME=$home XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$dir/plugins QT_QPA_GENERIC_PLUGINS=startprobe
echo "load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$dir/natal_query_start_bench" "$runs" "bare=$dir/natal_query_bare_window" "en=$bin/natal_query_en" \
  "af=$bin/natal_query_af" "en+libpq=$bin/natal_query_en+$libpq"
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "shared libraries loaded at start (ldd):"
printf '  %-9s %s\n' bare "$(ldd "$dir/natal_query_bare_window" | wc -l)" en "$(ldd "$bin/natal_query_en" | wc -l)" \
  af "$(ldd "$bin/natal_query_af" | wc -l)" en+libpq "$(LD_PRELOAD=$libpq ldd "$bin/natal_query_en" | wc -l)"
