#!/usr/bin/env bash
# Stops the private MariaDB server started by start.sh and removes its state.
#   stop.sh <state folder>
set -uo pipefail

state=${1:?state folder}
pidfile="$state/server.pid"
[ -f "$pidfile" ] || pidfile="$state/mariadbd.pid"
if [ -f "$pidfile" ]; then
  pid=$(cat "$pidfile")
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    for _ in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "stop.sh: mariadbd $pid did not stop within 30 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null
    fi
  fi
fi
rm -rf "$state"
