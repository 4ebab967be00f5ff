#!/usr/bin/env bash
# Builds the suite with warnings as errors and runs every test: scripts/test.sh [--sanitize]
# --sanitize builds the tests with AddressSanitizer and UBSan (leaks checked,
# scripts/lsan.supp lists what the libraries below us keep) in build-sanitize/.
# The CMake presets of the same names hold the options; every test sets its
# own environment (hospital_add_test), so none is set here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=default
if [[ "${1:-}" == "--sanitize" ]]; then
  preset=sanitize
elif [[ -n "${1:-}" ]]; then
  echo "usage: $0 [--sanitize]" >&2
  exit 2
fi
PACKAGES="run package test" "$root/scripts/setup.sh" "$preset"
cd "$root"
ctest --preset "$preset"
