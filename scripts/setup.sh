#!/usr/bin/env bash
# Installs the Debian packages that are missing, configures the suite in
# Release and builds it (or only the targets named in TARGETS, when set).
# Usage: [TARGETS="a b"] [PACKAGES="run package"] scripts/setup.sh BUILD_DIR [extra cmake arguments]
# PACKAGES names the lists of scripts/packages-<list>.txt to install; without
# it, what building and running need and what building the Debian package needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift

# shellcheck disable=SC2086 # one list name a word
"$root/scripts/install_packages.sh" ${PACKAGES:-run package}

# Options not given keep what the build folder was configured with, so that
# scripts/run.sh does not undo scripts/test.sh's settings (and rebuild all).
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
targets=()
for target in ${TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j2 "${targets[@]}"
