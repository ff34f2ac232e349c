#!/usr/bin/env bash
# Runs the Windows tests through Wine in the prefix named by WINEPREFIX.
#   wine-test.sh setup       creates the prefix when missing (no display needed) and
#                            starts a wineserver that stays, so each test starts fast
#   wine-test.sh run EXE...  runs a Windows program in the prefix, then prints its output
#   wine-test.sh cleanup     ends the wineserver and every program of the prefix
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the tests}"
export WINEPREFIX WINEDEBUG=-all
# UTF-8 names for the host files; Wine then takes Windows-1252 as the ANSI code
# page, as on the shops' machines.
export LC_ALL=C.UTF-8
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# The prefix's programs are started and ended by name: in private namespaces
# only (make test-windows runs CTest in them).
source "$(cd "$(dirname "$0")" && pwd)/../../scripts/private-namespaces.sh"
[ "${1:-}" = cleanup ] || require_private_namespaces "wine-test.sh ${1:-}"

case "${1:-}" in
  setup)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      mkdir -p "$WINEPREFIX"
      # wineboot reports the 32-bit parts a 64-bit-only Wine lacks as a failure:
      # the prefix is judged by its registry instead, once its server has written it.
      wineboot -i >/dev/null 2>&1 || true
      wineserver -w
      [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
    fi
    wineserver -p </dev/null >/dev/null 2>&1
    # The prefix's own processes (service manager, device manager) are started now,
    # away from the tests' output: a test that needs them would otherwise start them
    # holding its output open, and CTest would wait for them forever.
    wineboot </dev/null >/dev/null 2>&1 || true
    ;;
  run)
    shift
    # The output goes through a file: a process of the prefix started on the
    # program's behalf (the service manager, say) would otherwise inherit CTest's
    # pipe and keep the test open until the prefix ends.
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    status=0
    wine "$@" >"$output" 2>&1 </dev/null || status=$?
    cat "$output"
    # Now and then, on a loaded machine, Wine's loader dies while a new process
    # starts and CreateProcess answers ERROR_INTERNAL_ERROR ("Internal error.").
    # No Windows program of ours gives that text: the run is repeated once, and
    # its second result counts.
    if [ "$status" -ne 0 ] && grep -q 'exception with description "Internal error\."' "$output"; then
      echo "wine-test: Wine could not start a process (\"Internal error.\"); running again" >&2
      status=0
      wine "$@" >"$output" 2>&1 </dev/null || status=$?
      cat "$output"
    fi
    exit "$status"
    ;;
  cleanup)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 setup|run EXE [ARGS...]|cleanup" >&2
    exit 2
    ;;
esac
