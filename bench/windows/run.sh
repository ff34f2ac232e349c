#!/usr/bin/env bash
# The Windows window's responsiveness over a whole update under Wine: the
# longest time the window went without answering the system's "are you alive"
# message (WM_NULL sent every 10 ms by tests/windows/window_driver.exe), which
# is the longest time it could not repaint, against the target of 100 ms.
# Windows itself calls a window hung after 5 s of this.
#   bench/windows/run.sh [rounds]
# Builds the Windows program first (make windows), runs the window test's
# `whole` case in a prefix of its own and prints each round's figure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-3}
target_ms=100
build=$root/build-windows
# The rounds run in private PID and network namespaces (scripts/private-namespaces.sh):
# MariaDB, nginx, Xvfb and the wineserver with them, apart from any other sandbox.
# The build comes first, outside: scripts/windows-deps.sh may fetch sources.
# shellcheck source=../../scripts/private-namespaces.sh
source "$root/scripts/private-namespaces.sh"
if ! in_private_namespaces; then
  make -C "$root" --no-print-directory windows >/dev/null
  enter_private_namespaces "$0" "$@"
fi
[ -f "$build/src/wingui/RADOvidadevoze.exe" ] || { echo "no $build/src/wingui/RADOvidadevoze.exe: run make windows" >&2; exit 1; }
sevenzip=$(sed -n 's/^UPDATER_WINDOWS_7ZIP:PATH=//p' "$build/CMakeCache.txt")
export WINEPREFIX=$build/wine-prefix-bench
bash "$root/tests/windows/wine-test.sh" setup
trap 'WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true' EXIT
worst=0
for round in $(seq 1 "$rounds"); do
  log=$(mktemp)
  bash "$root/tests/windows/window-run.sh" whole "$build/src/wingui/RADOvidadevoze.exe" \
    "$build/tests/windows/helper_program.exe" "$build/tests/windows/helper_service.exe" "$sevenzip/bin/7za.exe" \
    "$build/tests/windows/window_driver.exe" "$build/screenshots-bench" >"$log" 2>&1 || {
      cat "$log"; echo "round $round: the update did not go through" >&2; exit 1; }
  longest=$(sed -n 's/.*longest_ms=\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  samples=$(sed -n 's/.*samples=\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  rm -f "$log"
  [ -n "$longest" ] || { echo "round $round: no figure measured" >&2; exit 1; }
  echo "round $round: longest gap $longest ms over $samples probes"
  [ "$longest" -gt "$worst" ] && worst=$longest
done
ratio=$(awk -v w="$worst" -v t="$target_ms" 'BEGIN { printf "%.2f", w / t }')
verdict=MISS
[ "$worst" -le "$target_ms" ] && verdict=PASS
echo "Responsiveness (worst of $rounds rounds): longest gap $worst ms, target <= $target_ms ms, ratio $ratio -> $verdict"
