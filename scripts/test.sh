#!/usr/bin/env bash
# Builds the suite with warnings as errors and runs every test: scripts/test.sh [--sanitize]
# --sanitize builds the tests with AddressSanitizer and UBSan (leaks checked,
# scripts/lsan.supp lists what the libraries below us keep) in build-sanitize/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PACKAGES="run package test"
checks=(-DHOSPITAL_WERROR=ON -DBUILD_TESTING=ON)
if [[ "${1:-}" == "--sanitize" ]]; then
  build="$root/build-sanitize"
  "$root/scripts/setup.sh" "$build" "${checks[@]}" -DHOSPITAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
  build="$root/build"
  "$root/scripts/setup.sh" "$build" "${checks[@]}"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2
