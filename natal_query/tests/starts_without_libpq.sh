#!/usr/bin/env bash
# starts_without_libpq.sh PROGRAM...: each program names no libpq among the
# libraries it needs (its DT_NEEDED entries) nor gets one through them, so
# that a desk on a file starts without the server's client library and the
# TLS, Kerberos and LDAP libraries it brings; the library is loaded at the
# first connection to a server. Nor does it load Qt's print support: the
# query program prints nothing.
set -euo pipefail
failed=0
for program in "$@"; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [[ -n $needed ]] || { echo "FAIL $program: no libraries read"; failed=1; continue; }
  if grep -q '^libpq\.' <<<"$needed"; then
    echo "FAIL $program needs libpq:"; sed 's/^/  /' <<<"$needed"; failed=1
  fi
  if ldd "$program" | grep -E '^\s*libpq\.|libgssapi|libldap|libQt6PrintSupport'; then
    echo "FAIL $program loads the above at start"; failed=1
  fi
done
exit $failed
