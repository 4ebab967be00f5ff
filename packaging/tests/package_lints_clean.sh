#!/usr/bin/env bash
# package_lints_clean.sh BUILD_DIR CPACK FLAGS: builds the Debian package into
# a temporary folder and fails on any error or warning lintian finds in it, on
# an override that matches nothing, on a program that keeps the sections
# Debian's stripping removes, and on a package that does not depend on libpq5.
# FLAGS is
# "hardened" for a build with Debian's hardening flags (the package preset):
# then each of lintian's hardening tags fails too. The test build ("plain")
# is made without them, so there they are only reported.
set -euo pipefail
here=$(dirname "$0")
build=$1
cpack=$2
flags=$3
for tool in lintian dpkg-shlibdeps; do "$here/run_tool.sh" "$tool" --version >/dev/null || exit $?; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=("$work"/*.deb)
echo "package: ${deb[0]##*/}"
dpkg-deb --field "${deb[0]}" Depends Suggests
# The query programs load libpq when a desk connects to a server, unseen by
# the library scan, so the package must name it itself.
status=0
if ! dpkg-deb --field "${deb[0]}" Depends | grep -Eq '(^|, )libpq5( |,|$)'; then
  echo "FAIL: the package does not depend on libpq5, which the query programs load to reach a server"
  status=1
fi
# Lintian runs offline; an error or a warning fails the check (a warning is
# a package a ward's IT person would be told is faulty), and so does an
# override that no longer matches what lintian finds: it would hide the tag
# on the day it comes back. The hardening and stripping tags are of the
# "info" kind, which lintian shows only when asked (-I).
report=$(lintian -I --fail-on error,warning "${deb[0]}" 2>&1) || status=$?
printf '%s\n' "$report"
refused=(binary-has-unneeded-section mismatched-override unused-override)
[[ $flags == hardened ]] && refused+=(hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro hardening-no-pie)
for tag in "${refused[@]}"; do
  if grep -Eq -- ": $tag( |\$)" <<<"$report"; then
    echo "FAIL: lintian finds $tag"
    status=1
  fi
done
exit $status
