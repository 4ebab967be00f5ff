#!/usr/bin/env bash
# Checks that includes run one way through each program's layers: a unit
# includes its own folder's units and those of the folders below it, never
# one above it or beside it. Each line of LAYERS names a tree and its folders
# from the bottom up; folders on one level (separated by commas) may not
# include each other. An engine stays behind its interface: each line of
# ENGINES names a tree, its engines' folders and headers, and the folders
# that choose or drive an engine, the only ones besides the engines that may
# include them. Exit 1 with every include that runs the wrong way.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
LAYERS=(
  "platform: text  errors  regional,wait  files  start  window"
  "natal_query: records  settings,dialect  file_engine,server_engine  session  commands  window,copy  copy_tool"
  "ward_register: day  window"
  "vitals_report: report  window"
)
ENGINES=(
  "natal_query: file_engine/ server_engine/ <sqlite3.h> <libpq-fe.h>: session copy"
)
status=0
for line in "${ENGINES[@]}"; do
  tree=${line%%:*}
  rest=${line#*:}
  read -r -a engine_headers <<<"${rest%%:*}"
  read -r -a drivers <<<"${rest#*:}"
  for dir in "$root/$tree"/*/; do
    folder=$(basename "$dir")
    allowed=0
    for header in "${engine_headers[@]}" "${drivers[@]}"; do
      [[ $header == "$folder/" || $header == "$folder" ]] && allowed=1
    done
    [[ $folder == tests || $folder == testing ]] && allowed=1
    ((allowed)) && continue
    for file in "$dir"*.h "$dir"*.cpp; do
      [[ -e $file ]] || continue
      while IFS= read -r include; do
        for header in "${engine_headers[@]}"; do
          if [[ $header == \<* && $include == "$header" ]] || [[ $header != \<* && $include == \"$header* ]]; then
            echo "${file#"$root"/}: includes $include, an engine's, outside the engines and ${drivers[*]}"
            status=1
          fi
        done
      done < <(sed -n 's/^#include \([<"][^>"]*[>"]\).*/\1/p' "$file")
    done
  done
done
for line in "${LAYERS[@]}"; do
  tree=${line%%:*}
  declare -A level=()
  n=0
  for group in ${line#*:}; do
    for folder in ${group//,/ }; do level[$folder]=$n; done
    n=$((n + 1))
  done
  for folder in "${!level[@]}"; do
    dir=$root/$tree/$folder
    [[ $folder == . ]] && dir=$root/$tree
    for file in "$dir"/*.h "$dir"/*.cpp; do
      [[ -e $file ]] || continue
      while IFS= read -r include; do
        target=${include#\"}
        target=${target%\"}
        # The platform is included as "platform/<folder>/x.h" from everywhere.
        if [[ $tree == platform ]]; then
          if [[ $target == platform/* ]]; then
            target=${target#platform/}
          elif [[ $folder != . ]]; then
            target=$folder/$target
          fi
        elif [[ $target == platform/* ]]; then
          # A program's core never reaches the platform's window.
          if [[ ${level[$folder]} -eq 0 || $folder != window ]] && [[ $target == platform/window/* ]]; then
            echo "${file#"$root"/}: includes $target, the platform's window, from below the program's window"
            status=1
          fi
          continue
        fi
        if [[ $target == */* ]]; then
          target_folder=${target%/*}
        elif [[ $tree == platform ]]; then
          target_folder=.
        else
          continue
        fi
        [[ -n ${level[$target_folder]+x} ]] || continue
        [[ $target_folder == "$folder" ]] && continue
        if ((level[$target_folder] >= level[$folder])); then
          echo "${file#"$root"/}: includes $target, which is not below $folder"
          status=1
        fi
      done < <(sed -n 's/^#include \("[^"]*"\).*/\1/p' "$file")
    done
  done
  unset level
done
[[ $status -eq 0 ]] && echo "includes run one way through the layers"
exit $status
