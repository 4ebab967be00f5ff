#!/usr/bin/env bash
# Installs the Debian packages that are missing, configures the suite with one
# of the CMake presets (CMakePresets.json) and builds it, or only the targets
# named in TARGETS, when set.
# Usage: [TARGETS="a b"] [PACKAGES="run package"] scripts/setup.sh PRESET [extra cmake arguments]
# PRESET is default (build/), sanitize (build-sanitize/), fuzz (build-fuzz/) or
# package (build-package/). PACKAGES names the lists of
# scripts/packages-<list>.txt to install; without it, what building and
# running need and what building the Debian package needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=$1
shift

# shellcheck disable=SC2086 # one list name a word
"$root/scripts/install_packages.sh" ${PACKAGES:-run package}

# A compiler cache where one is installed; CMake takes the launcher from the
# environment when it first configures a build folder.
if [[ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ]] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

cd "$root"
# A folder made with another generator (make, before the presets) cannot be
# switched to Ninja: it is configured afresh, as CMake's own message advises.
if ! messages=$(cmake --preset "$preset" "$@" 2>&1 >/dev/null); then
  if [[ "$messages" != *"Does not match the generator used previously"* ]]; then
    printf '%s\n' "$messages" >&2
    exit 1
  fi
  echo "Configuring the $preset preset's folder afresh for Ninja" >&2
  messages=$(cmake --preset "$preset" --fresh "$@" 2>&1 >/dev/null) || {
    printf '%s\n' "$messages" >&2
    exit 1
  }
fi
[[ -z "$messages" ]] || printf '%s\n' "$messages" >&2
targets=()
for target in ${TARGETS:-}; do targets+=(--target "$target"); done
cmake --build --preset "$preset" "${targets[@]}"
