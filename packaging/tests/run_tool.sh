#!/usr/bin/env bash
# run_tool.sh TOOL ARGS...: runs TOOL; exit 77 (skipped) when it is not
# installed, unless in CI, where a missing tool is a failure.
set -euo pipefail
if ! command -v "$1" >/dev/null; then
  echo "$1 is not installed (scripts/packages-package.txt, packages-test.txt)"
  [[ -n "${CI:-}" ]] && exit 1 || exit 77
fi
exec "$@"
