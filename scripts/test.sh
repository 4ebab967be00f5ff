#!/usr/bin/env bash
# Builds the suite with warnings as errors and runs every test: scripts/test.sh [--sanitize|--package]
# --sanitize builds the tests with AddressSanitizer and UBSan (leaks checked,
# scripts/lsan.supp lists what the libraries below us keep) in build-sanitize/.
# --package builds the programs as the Debian package has them (Debian's
# hardening flags) in build-package/ and runs the package checks on them.
# The CMake presets of the same names hold the options; every test sets its
# own environment (hospital_add_test), so none is set here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=default
if [[ "${1:-}" == "--sanitize" ]]; then
  preset=sanitize
elif [[ "${1:-}" == "--package" ]]; then
  preset=package
elif [[ -n "${1:-}" ]]; then
  echo "usage: $0 [--sanitize|--package]" >&2
  exit 2
fi
# The server package would make a cluster of its own and start it with the
# machine; the tests start theirs (natal_query/tests/test_server.sh). Its
# postinst reads this file, and keeps one it finds in place, so it is written
# before the package is installed; a machine that has the server already is
# left as it is.
if ! dpkg-query -W -f='${Status}' postgresql 2>/dev/null | grep -q "install ok installed"; then
  conf=/etc/postgresql-common/createcluster.conf
  if ! grep -qs '^create_main_cluster *= *false' "$conf"; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" mkdir -p "$(dirname "$conf")"
    echo "create_main_cluster = false" | "${sudo[@]}" tee -a "$conf" >/dev/null
  fi
  export UCF_FORCE_CONFFOLD=1
fi
PACKAGES="run package test" "$root/scripts/setup.sh" "$preset"
cd "$root"
ctest --preset "$preset"
