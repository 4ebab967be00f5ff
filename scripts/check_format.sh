#!/usr/bin/env bash
# Checks that every C++ file in the tree is laid out as .clang-format says, and
# names those that are not: scripts/check_format.sh
# scripts/check_format.sh --fix formats them in place instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The layout is tied to clang-format's version: another one lays a few
# constructs out differently, so the check would fail on unchanged code.
tool=clang-format-14
command -v "$tool" >/dev/null || tool=clang-format
if ! command -v "$tool" >/dev/null; then
  echo "clang-format is not installed (scripts/packages-test.txt)" >&2
  exit 1
fi

# The files git knows; outside a checkout, every C++ file but the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . \( -path './build*' -o -path './.git' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print)
fi

if [[ "${1:-}" == "--fix" ]]; then
  "$tool" -i --style=file "${files[@]}"
  exit 0
fi
# A .clang-format it cannot read would make every file look unformatted.
"$tool" --style=file --dump-config >/dev/null
# One file a run, so that the names of the two runs at a time never mix.
export tool
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P2 -n1 sh -c '"$tool" --dry-run --Werror --style=file "$1" >/dev/null 2>&1 || echo "$1"' check | sort)
if ((${#bad[@]})); then
  echo "Not formatted (scripts/check_format.sh --fix formats them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
