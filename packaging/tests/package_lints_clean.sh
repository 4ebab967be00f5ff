#!/usr/bin/env bash
# package_lints_clean.sh BUILD_DIR CPACK: builds the Debian package into a
# temporary folder and fails on any error lintian finds in it.
set -euo pipefail
here=$(dirname "$0")
build=$1
cpack=$2
for tool in lintian dpkg-shlibdeps; do "$here/run_tool.sh" "$tool" --version >/dev/null || exit $?; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=("$work"/*.deb)
echo "package: ${deb[0]##*/}"
dpkg-deb --field "${deb[0]}" Depends
# Lintian runs offline; a warning (say, a program without a manual page) is
# reported but does not fail the check.
lintian --fail-on error "${deb[0]}" 2>&1
