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
targets=$name
[[ "$name" == vitals_report_* ]] && targets="$name vitals_report_samples"

# In a build folder already made the build tool alone decides what is out of
# date (and configures again after a change to a CMake file), with no package
# check, so an unchanged program starts at once, and what scripts/test.sh
# configured there is kept. Ninja is called itself: going through
# `cmake --build --preset` doubles the time to start. The first time, install
# what running needs, configure with the default preset, but without -Werror,
# so that a warning of another compiler does not keep a program from
# starting, and build.
if [[ -f "$build/CMakeCache.txt" && -f "$build/build.ninja" ]]; then
  # shellcheck disable=SC2086 # one target a word
  (cd "$build" && ninja -j2 $targets)
else
  TARGETS="$targets" PACKAGES=run "$root/scripts/setup.sh" default -DHOSPITAL_WERROR=OFF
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
