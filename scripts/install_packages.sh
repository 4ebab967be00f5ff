#!/usr/bin/env bash
# Installs the Debian packages of the named lists that are missing:
# scripts/install_packages.sh run [package] [test] [fuzz]  (scripts/packages-<list>.txt)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

missing=()
for list in "$@"; do
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$root/scripts/packages-$list.txt"
done
if ((${#missing[@]})); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
