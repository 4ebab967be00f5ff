#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs
# each for the given time, then prints its executions and findings.
# Usage: scripts/fuzz.sh TARGET|all SECONDS [EXECUTIONS]
#   A target stops after SECONDS, or sooner once it has run EXECUTIONS inputs.
#   TARGET is a target's name without "fuzz_" (text_file, sql_dialect, ...);
#   "all" runs them one after the other.
# New coverage goes to build-fuzz/corpus/TARGET (the checked-in corpus in
# fuzz/corpus/TARGET is read, never written); a crash, sanitizer report or
# oracle failure leaves its input in build-fuzz/findings/TARGET/. Once the
# fault is mended, copy that input into fuzz/corpus/TARGET/ so every test run
# replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
targets=(text_file code_page regional_formats readings rtf_writer sql_dialect date_functions patient_name)

if (($# < 2 || $# > 3)) || ! [[ "$2" =~ ^[0-9]+$ && "${3:-0}" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET|all SECONDS [EXECUTIONS]   (targets: ${targets[*]})" >&2
  exit 2
fi
if [[ "$1" == all ]]; then
  chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $1 "* ]]; then
  chosen=("$1")
else
  echo "unknown target $1 (targets: ${targets[*]})" >&2
  exit 2
fi
seconds=$2
runs=${3:--1} # libFuzzer's -1: no limit

# Only fuzzing needs clang and libFuzzer; the ordinary build does not.
"$root/scripts/install_packages.sh" fuzz

# The fuzz preset: clang, RelWithDebInfo, HOSPITAL_FUZZ, in build-fuzz/.
TARGETS="${chosen[*]/#/fuzz_}" "$root/scripts/setup.sh" fuzz >/dev/null

# Crashes, sanitizer reports, failed checks, leaks, timeouts and running out of
# memory; a slow unit (also kept there) is not a fault by itself.
count_findings() {
  find "$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l
}

export QT_QPA_PLATFORM=offscreen
printf '%-18s %14s %8s %9s\n' target executions seconds findings
status=0
for target in "${chosen[@]}"; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  log="$build/fuzz-$target.log"
  before=$(count_findings "$findings")
  start=$SECONDS
  # One input that fails stops the run; its file is the finding.
  nice -n 19 "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -runs="$runs" -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1 || true
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  elapsed=$((SECONDS - start))
  after=$(count_findings "$findings")
  printf '%-18s %14s %8s %9s\n' "$target" "${executions:-?}" "$elapsed" "$((after - before))"
  if ((after > before)); then
    status=1
    echo "  see $log and $findings/" >&2
  fi
done
exit $status
