#!/usr/bin/env bash
# Builds the suite and starts one program on demo data: scripts/run.sh PROGRAM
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
TARGETS="$name" "$root/scripts/setup.sh" "$build"

# The demo working directory holds the sample files the programs read there.
demo="$build/demo"
mkdir -p "$demo"
cp -f "$root"/vitals_report/samples/INFO.TXT "$root"/vitals_report/samples/ICU.txt "$demo"/ 2>/dev/null || true
cd "$demo"
exec "$build/bin/$name"
