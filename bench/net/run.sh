#!/usr/bin/env bash
# Builds the HTTP benchmark from a release build (no sanitizers) and runs it once.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
# In private PID and network namespaces (scripts/private-namespaces.sh): the
# servers on a loopback of their own, and no other sandbox's processes in sight.
# shellcheck source=../../scripts/private-namespaces.sh
source "$root/scripts/private-namespaces.sh"
enter_private_namespaces "$0" "$@"
build="${1:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUPDATER_SANITIZE=OFF \
  -DUPDATER_BUILD_GUI=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" -j2 net_fetch bench_net_transfer
"$build/bench/net/bench_net_transfer"
