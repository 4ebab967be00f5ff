#!/usr/bin/env bash
# with_accessibility_bus.sh PROGRAM [ARGS...]
# Runs PROGRAM on a virtual X display with a session bus and the accessibility
# bus of its own, as a screen reader finds a program, so that the widgets tell
# the bus what they show and where the focus is (Qt's accessibility active).
# Exits 77 (a skipped test) where the machine lacks a virtual display, a
# session bus or the accessibility bus.
set -euo pipefail
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x $candidate ]] && launcher=$candidate && break
done
for tool in xvfb-run dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
[[ -n $launcher ]] || { echo "no at-spi-bus-launcher: skipped"; exit 77; }
export HOSPITAL_ACCESSIBILITY_BUS=1 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec dbus-run-session -- bash -c '
  "$0" --launch-immediately >/dev/null 2>&1 &
  bus=$!
  trap "kill $bus 2>/dev/null || true" EXIT
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
' "$launcher" "$@"
