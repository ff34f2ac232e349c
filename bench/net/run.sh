#!/usr/bin/env bash
# Builds the HTTP benchmark from a release build (no sanitizers) and runs it once.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUPDATER_SANITIZE=OFF \
  -DUPDATER_BUILD_GUI=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" -j2 net_fetch bench_net_transfer
"$build/bench/net/bench_net_transfer"
