#!/usr/bin/env bash
# Builds the suite and runs every test: scripts/test.sh [--sanitize]
# --sanitize builds the tests with AddressSanitizer and UBSan in build-sanitize/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ "${1:-}" == "--sanitize" ]]; then
  build="$root/build-sanitize"
  "$root/scripts/setup.sh" "$build" -DHOSPITAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
  build="$root/build"
  "$root/scripts/setup.sh" "$build"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2
