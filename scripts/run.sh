#!/usr/bin/env bash
# Builds the program when needed and starts it on demo data: scripts/run.sh PROGRAM
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
programs=(
  "natal_query_af|birth-records query program, Afrikaans edition"
  "natal_query_en|birth-records query program, English edition"
  "ward_register_af|ward register of the day's rehabilitation patients, Afrikaans edition"
  "ward_register_en|ward register of the day's rehabilitation patients, English edition"
  "vitals_report_af|vital-signs report of a baby in intensive care, Afrikaans edition"
  "vitals_report_en|vital-signs report of a baby in intensive care, English edition"
)
usage() {
  echo "Usage: scripts/run.sh PROGRAM, where PROGRAM is one of:"
  for p in "${programs[@]}"; do printf '  %-18s %s\n' "${p%%|*}" "${p#*|}"; done
}
name=${1:-}
if [[ -z "$name" ]] || ! printf '%s\n' "${programs[@]%%|*}" | grep -qx "$name"; then
  usage
  [[ -z "$name" ]] && exit 0 || exit 2
fi

build="$root/build"
targets="$name"
[[ "$name" == vitals_report_* ]] && targets="$name vitals_report_samples"

# Built after the last change to any source: start at once. Otherwise install
# what running needs and build (checking an unchanged build takes seconds).
# The stamp marks the last build of these targets: a change that leaves the
# executable as it was (a test's source, say) would otherwise rebuild each time.
stamp="$build/run-stamps/$name"
up_to_date() {
  local target
  for target in $targets; do
    [[ -x "$build/bin/$target" ]] || return 1
  done
  [[ -f "$stamp" ]] || return 1
  [[ -z $(find "$root" \( -path "$root/build*" -o -path "$root/.git" -o -path "$root/docs" \
    -o -path "$root/bench" -o -name '*.md' \) -prune -o -type f -newer "$stamp" -print -quit) ]]
}
if ! up_to_date; then
  # Stamped as of the build's start, so that a change made meanwhile counts.
  mkdir -p "$build/run-stamps"
  touch "$stamp.new"
  TARGETS="$targets" PACKAGES=run "$root/scripts/setup.sh" "$build"
  mv "$stamp.new" "$stamp"
fi

# The demo working directory holds the sample files the programs read there,
# the readings written with the user's own decimal and time separators.
demo="$build/demo"
mkdir -p "$demo"
if [[ "$name" == vitals_report_* ]]; then
  "$build/bin/vitals_report_samples" "$root/vitals_report/samples" "$demo"
fi
cd "$demo"
exec "$build/bin/$name"
