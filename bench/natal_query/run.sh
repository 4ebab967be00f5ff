#!/usr/bin/env bash
# run.sh BUILD [EDITION] [--shown]: for each command, the program's time to
# the grid's first screen and to the whole result read, its peak memory once
# read, and the longest time it held a lock on the file, next to the sqlite3
# shell running the same SQLite statements (with the program's functions
# loaded) to completion; then how long a second desk's command 7 takes when
# it starts as the first desk takes its lock; then the same for a result of
# every baby. --shown runs the window on an X display (a virtual one through
# xvfb-run when none is set) with the accessibility layer on, as under a
# screen reader; by default it runs offscreen.
set -euo pipefail
shown=0; args=()
for a in "$@"; do if [ "$a" = --shown ]; then shown=1; else args+=("$a"); fi; done
if [ "$shown" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "${args[@]}" --shown
fi
build=$(realpath "${args[0]}"); edition=${args[1]:-en}
here=$(cd "$(dirname "$0")" && pwd)
dir=$build/bench/natal_query
driver=$dir/natal_query_bench
[ -x "$driver" ] || { echo "build the target natal_query_bench first (-DHOSPITAL_BENCH=ON)"; exit 1; }
if [ "$edition" = af ]; then db=BABAINFO.mdb; year=:GebJaar; else db=BABIESINFO.mdb; year=:BirthYear; fi
pristine=$dir/pristine-$db
[ -f "$pristine" ] || "$here/generate.sh" "$edition" "$pristine"
driver_opts=()
if [ "$shown" = 1 ]; then
  export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; driver_opts=(--accessible)
else
  export QT_QPA_PLATFORM=offscreen
fi
# The shell's start, and the loading of the functions where a statement uses
# them, are taken off its times (median of five).
shell_ms() { local start; start=$(date +%s%N); /usr/bin/time -o "$1.mem" -f '%M' sqlite3 -bail "$dir/$db" < "$1" > /dev/null
             echo $(( ($(date +%s%N) - start) / 1000000 )); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
start_ms() { local base; base=$(mktemp); printf '%s\nSELECT 1;\n' "$1" > "$base"
             for r in 1 2 3 4 5; do shell_ms "$base"; done | median; rm -f "$base" "$base.mem"; }
cp "$pristine" "$dir/$db"
plain_ms=$(start_ms ""); loaded_ms=$(start_ms ".load $dir/natal_query_functions")
echo "edition $edition, $(sqlite3 "$pristine" "SELECT count(*) FROM $( [ "$edition" = af ] && echo Babas || echo Babies)") babies; shell start-up ${plain_ms} ms, with the functions ${loaded_ms} ms, taken off"
echo "window: $([ "$shown" = 1 ] && echo "shown on $DISPLAY, accessibility on" || echo offscreen)"
printf '%-8s %10s %10s %10s %8s %10s %10s %10s %7s %7s %8s %8s\n' command first_ms whole_ms peak_MiB rows shell_ms shell_MiB hold_ms first/sh whole/sh hold/lim desk2_ms
for command in 1 2 3 4 5 6 7 8 all; do
  # Three runs of each, on a fresh copy every time (commands 4 and 7 write); the median counts.
  runs=$(for r in 1 2 3; do cp "$pristine" "$dir/$db"; "$driver" "$edition" "$command" "${driver_opts[@]}" 2>/dev/null; done)
  ms=$(echo "$runs" | awk '{print $1}' | median); whole=$(echo "$runs" | awk '{print $2}' | median)
  kib=$(echo "$runs" | awk '{print $3}' | median); rows=$(echo "$runs" | awk 'NR == 1 {print $4}')
  hold=$(echo "$runs" | awk '{print $5}' | median)
  # Command 7 against command 7 would add the same doctor twice.
  desk2=-1
  if [ "$command" != all ] && [ "$command" != 7 ]; then
    desk2=$(for r in 1 2 3; do cp "$pristine" "$dir/$db"; "$driver" "$edition" "$command" "${driver_opts[@]}" --second-desk 2>/dev/null | awk '{print $6}'; done | median)
  fi
  script=$(mktemp)
  if [ "$command" = all ]; then
    statements="SELECT * FROM $( [ "$edition" = af ] && echo Babas || echo Babies);"
  else
    statements=$("$driver" "$edition" "$command" --sql)
  fi
  base_ms=$plain_ms; : > "$script"
  if grep -qE 'Year\(|Month\(|Format\(|Numeric\(' <<< "$statements"; then
    base_ms=$loaded_ms; echo ".load $dir/natal_query_functions" > "$script"
  fi
  { echo ".param set $year 2008"; echo "$statements"; } >> "$script"
  total=$(for r in 1 2 3; do cp "$pristine" "$dir/$db"; shell_ms "$script"; done | median); shell_kib=$(tail -1 "$script.mem")
  rm -f "$script" "$script.mem"
  # The lock may be held the shell's time x1.5, or 100 ms, whichever is longer.
  awk -v c="$command" -v ms="$ms" -v whole="$whole" -v kib="$kib" -v rows="$rows" -v sms="$((total - base_ms))" -v skib="$shell_kib" \
      -v hold="$hold" -v desk2="${desk2:--1}" \
    'BEGIN { if (sms < 1) sms = 1; lim = sms * 1.5; if (lim < 100) lim = 100;
             printf "%-8s %10.1f %10.1f %10.1f %8d %10d %10.1f %10.1f %7.2f %7.2f %8.2f %8.1f\n", c, ms, whole, kib / 1024, rows, sms, skib / 1024, hold, ms / sms, whole / sms, hold / lim, desk2 }'
done
rm -f "$dir/$db"
