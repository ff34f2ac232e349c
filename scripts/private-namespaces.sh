#!/usr/bin/env bash
# Private process and network namespaces for the tests, the demo and the
# benchmarks. The updater ends the suite's programs by name and asks about the
# back-office program when it finds one running, anywhere on the machine; its
# tests and the sandbox run MariaDB, nginx and HTTP servers on loopback. In
# namespaces of their own they see only their own processes and their own
# loopback: another sandbox on the machine can neither break them nor be touched
# by them, and no traffic can leave the machine.
#
#   private-namespaces.sh <command> [args...]
#       runs the command in new private namespaces (PID, network, and a mount
#       namespace for their /proc), loopback up, and ends every process left in
#       them when the command ends. Exits with the command's status; refuses to
#       start (exit 1) where namespaces cannot be made.
#
# Sourced, it gives the scripts their checks and ways in:
#   in_private_namespaces          true inside namespaces made here
#   require_private_namespaces W   refuses (exit 1) unless inside, W naming the caller
#   enter_private_namespaces S...  nothing when already inside; otherwise runs the
#                                  script S with its arguments again inside new ones
#   start_namespace_holder F       new namespaces kept alive by a process of their
#                                  own, for a sandbox that outlives its command; its
#                                  pid once ready (F: a file to signal readiness)
#   enter_namespace_holder P C...  runs a command inside the holder P's namespaces
#   end_namespace_holder P         ends the holder, and with it every process inside
#
# UPDATER_ISOLATED_FROM carries the namespaces left behind ("pid:[n] net:[n]")
# into the new ones; the end-to-end tests check against it that they run apart
# from them (tests/support/namespaces/).

private_namespaces_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/private-namespaces.sh

# "pid:[n] net:[n]" of the calling shell.
namespace_ids() { echo "$(readlink /proc/self/ns/pid) $(readlink /proc/self/ns/net)"; }

in_private_namespaces() {
  local left=${UPDATER_ISOLATED_FROM:-} own_pid own_net
  [ -n "$left" ] || return 1
  own_pid=$(readlink /proc/self/ns/pid) && own_net=$(readlink /proc/self/ns/net) || return 1
  case " $left " in *" $own_pid "* | *" $own_net "*) return 1 ;; esac
  # /proc must be this namespace's own, or a scan of it would still see the machine's processes.
  [ "$(readlink /proc/1/ns/pid 2>/dev/null)" = "$own_pid" ]
}

require_private_namespaces() {
  in_private_namespaces && return 0
  echo "$1: refusing to run outside private namespaces: it starts and ends the suite's programs and runs" \
    "servers on loopback, and must neither see nor touch another sandbox of this machine." \
    "Run it through scripts/private-namespaces.sh (make test does)." >&2
  exit 1
}

namespace_refusal() {
  echo "private-namespaces: $1; refusing to run without private namespaces (another sandbox of this machine" \
    "could break the run or be broken by it). Run as root (or with sudo) where unshare(1) may make PID and" \
    "network namespaces, with iproute2 installed (scripts/packages.txt)." >&2
  exit 1
}

check_namespaces_possible() {
  command -v unshare >/dev/null 2>&1 || namespace_refusal "unshare (util-linux) is missing"
  command -v ip >/dev/null 2>&1 || [ -x /usr/sbin/ip ] || [ -x /sbin/ip ] || namespace_refusal "ip (iproute2) is missing"
  local problem
  problem=$(unshare --pid --net --fork --mount-proc true 2>&1) || namespace_refusal "unshare failed: $problem"
}

bring_loopback_up() {
  local ip
  ip=$(command -v ip || echo /usr/sbin/ip)
  "$ip" link set lo up
}

enter_private_namespaces() {
  in_private_namespaces && return 0
  exec bash "$private_namespaces_script" bash "$@"
}

start_namespace_holder() {
  local ready=$1 unshare_pid holder="" entry
  check_namespaces_possible
  rm -f "$ready"
  UPDATER_ISOLATED_FROM=$(namespace_ids) setsid unshare --pid --net --fork --mount-proc \
    bash "$private_namespaces_script" --hold "$ready" </dev/null >/dev/null 2>&1 &
  unshare_pid=$!
  for _ in $(seq 1 300); do
    if [ -z "$holder" ]; then
      for entry in /proc/[0-9]*/stat; do
        [ "$(sed 's/.*) [A-Za-z] \([0-9]*\) .*/\1/' "$entry" 2>/dev/null)" = "$unshare_pid" ] || continue
        holder=${entry#/proc/}
        holder=${holder%/stat}
      done
    fi
    [ -n "$holder" ] && [ -f "$ready" ] && { echo "$holder"; return 0; }
    kill -0 "$unshare_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$unshare_pid" 2>/dev/null || true
  echo "private-namespaces: the namespaces' holder did not come up" >&2
  return 1
}

enter_namespace_holder() {
  local holder=$1
  shift
  UPDATER_ISOLATED_FROM=$(namespace_ids) nsenter --target "$holder" --pid --net --mount --wd="$PWD" -- "$@"
}

end_namespace_holder() {
  local holder=$1
  kill -TERM "$holder" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$holder" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$holder" 2>/dev/null || true
}

[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

case "${1:-}" in
  "")
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
  --inside)
    # PID 1 of the new namespaces: loopback up, the command as a child, every
    # orphan reaped (bash reaps whatever child ends), a TERM passed on; when it
    # returns, the kernel ends whatever is left inside.
    shift
    bring_loopback_up || exit 1
    in_private_namespaces || { echo "private-namespaces: the new namespaces do not check out" >&2; exit 1; }
    # An asynchronous command of bash ignores Ctrl+C unless told otherwise.
    (trap - INT QUIT; exec "$@") <&0 &
    command_pid=$!
    trap 'kill -TERM "$command_pid" 2>/dev/null' TERM HUP
    while :; do
      wait "$command_pid"
      status=$?
      kill -0 "$command_pid" 2>/dev/null || exit "$status"
    done
    ;;
  --hold)
    # PID 1 of a sandbox's namespaces, until it is told to end.
    bring_loopback_up || exit 1
    trap 'exit 0' TERM
    touch "$2"
    while :; do
      sleep 3600 &
      wait $!
    done
    ;;
  *)
    check_namespaces_possible
    UPDATER_ISOLATED_FROM=$(namespace_ids)
    export UPDATER_ISOLATED_FROM
    # unshare waits for its child deaf to TERM and INT. A TERM or HUP here ends
    # it, and its end passes a TERM to the namespaces' first process, which
    # passes it on to the command. Ctrl+C reaches the command itself; this
    # waits for the command's end.
    (trap - INT QUIT; exec unshare --pid --net --fork --mount-proc --kill-child=TERM bash "$0" --inside "$@") <&0 &
    unshare_pid=$!
    ended_by=""
    trap 'ended_by=143; kill -KILL "$unshare_pid" 2>/dev/null' TERM
    trap 'ended_by=129; kill -KILL "$unshare_pid" 2>/dev/null' HUP
    trap ':' INT
    while :; do
      wait "$unshare_pid" 2>/dev/null
      status=$?
      kill -0 "$unshare_pid" 2>/dev/null || exit "${ended_by:-$status}"
    done
    ;;
esac
