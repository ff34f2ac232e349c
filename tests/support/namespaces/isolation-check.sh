#!/usr/bin/env bash
# What scripts/private-namespaces.sh promises, shown on a real update: a run in
# the namespaces it makes neither sees nor touches what runs where it was
# started, and reaches no address but its own loopback.
#   isolation-check.sh <suite program stub> <RADOvidadevoze>
# Where it starts (CTest's own private namespaces, which stand for the machine
# here): a back-office program "Quelix.exe" of another installation running, and
# a web server on 127.0.0.1. Then, through private-namespaces.sh, the sandbox of
# the demo and one whole unattended update by the updater, which closes
# "Quelix.exe" and its kin by name. Checks, one line each: the other
# "Quelix.exe" is not among the processes inside and is still running after the
# update, the web server outside is out of reach from inside, an address off
# the machine is unreachable, and the update itself went through. Exits 1 when
# any check failed.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../../.." && pwd)
# shellcheck source=../../../scripts/private-namespaces.sh
source "$project/scripts/private-namespaces.sh"

failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok    $what"; else echo "FAIL  $what"; failures=$((failures + 1)); fi
}

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The live processes whose program is this file.
processes_running() {
  local entry
  for entry in /proc/[0-9]*; do
    [ "$(readlink "$entry/exe" 2>/dev/null)" = "$1" ] && echo "${entry#/proc/}"
  done
  return 0
}

alive() { [ -r "/proc/$1/stat" ] && ! sed 's/.*) //' "/proc/$1/stat" | grep -q '^[ZXx]'; }

# --- inside the new namespaces ------------------------------------------------

if [ "${1:-}" = inside ]; then
  work=$2 port=$3 updater=$4
  other_program="$work/other/Quelix.exe"
  check "the other installation's Quelix.exe is not among the processes here" \
    test -z "$(processes_running "$other_program")"
  check "the web server on the loopback outside is out of reach" eval "! port_answers $port"
  # No packet leaves: the namespace has no route but loopback's.
  unreachable=$( (exec 3<>/dev/tcp/192.0.2.1/80) 2>&1 | head -n 1)
  unreachable=${unreachable##*: }
  check "an address off the machine is unreachable ($unreachable)" \
    grep -q 'Network is unreachable' <<<"$unreachable"

  sandbox="$work/sandbox"
  bash "$project/scripts/sandbox.sh" start "$sandbox" >"$work/sandbox-start.log" 2>&1 ||
    { cat "$work/sandbox-start.log"; echo "FAIL  the sandbox did not start"; exit 1; }
  # shellcheck source=/dev/null
  UPDATER_DOSDEVICES=$(. "$sandbox/sandbox.env" && echo "$UPDATER_DOSDEVICES") \
    "$updater" /Automatico /Sim >"$work/update.out" 2>"$work/update.err" </dev/null
  status=$?
  bash "$project/scripts/sandbox.sh" stop "$sandbox" >/dev/null 2>&1
  check "the update closed the sandbox's own back-office program and finished COM SUCESSO (exit $status)" \
    eval '[ "$status" -eq 0 ] && grep -q "Resposta automática: Sim" "$work/update.err"'
  [ "$status" -eq 0 ] || cat "$work/update.out" "$work/update.err"
  exit $((failures > 0))
fi

# --- where it starts ------------------------------------------------------------

stub=${1:?suite program stub}
updater=${2:?RADOvidadevoze}
require_private_namespaces isolation-check.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/updater-isolation-XXXXXX")
work=$(cd "$work" && pwd -P)
other_pid="" nginx_pid=""
finish() {
  [ -n "$other_pid" ] && kill -KILL "$other_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill -TERM "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

mkdir -p "$work/other" "$work/nginx"
cp "$stub" "$work/other/Quelix.exe"
(cd "$work/other" && exec ./Quelix.exe </dev/null >/dev/null 2>&1) &
other_pid=$!

nginx=$(command -v nginx || echo /usr/sbin/nginx)
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 40000))
  port_answers "$port" && continue
  cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
master_process off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 16; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  server { listen 127.0.0.1:$port; root $work/nginx; }
}
CONF
  "$nginx" -p "$work/nginx/" -e "$work/nginx/error.log" -c "$work/nginx/nginx.conf" </dev/null >/dev/null 2>&1 &
  nginx_pid=$!
  for _ in $(seq 1 100); do
    port_answers "$port" && break 2
    kill -0 "$nginx_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$nginx_pid" 2>/dev/null
  nginx_pid=""
done
[ -n "$nginx_pid" ] || { cat "$work/nginx/error.log" >&2; echo "isolation-check: nginx did not start" >&2; exit 1; }
check "the other installation's Quelix.exe runs here" test -n "$(processes_running "$work/other/Quelix.exe")"

bash "$project/scripts/private-namespaces.sh" bash "$0" inside "$work" "$port" "$updater"
inside_status=$?

check "the other installation's Quelix.exe is still running after the update" alive "$other_pid"
check "the web server here still answers" port_answers "$port"
[ "$inside_status" -eq 0 ] && [ "$failures" -eq 0 ]
