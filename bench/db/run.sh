#!/usr/bin/env bash
# Builds the db benchmarks without sanitizers (Release) in build-bench/,
# starts a private MariaDB server with the test fixture's scripts and runs
# both benchmarks. Usage: bench/db/run.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# In private PID and network namespaces (scripts/private-namespaces.sh): the
# servers on a loopback of their own, and no other sandbox's processes in sight.
# shellcheck source=../../scripts/private-namespaces.sh
source "$root/scripts/private-namespaces.sh"
enter_private_namespaces "$0" "$@"
build=${1:-$root/build-bench}
state=$build/mariadb-bench

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUPDATER_SANITIZE=OFF \
  -DUPDATER_BUILD_GUI=OFF -DUPDATER_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" -j2 bench_statement_splitter bench_script_runner

"$build/bench/db/bench_statement_splitter"

bash "$root/tests/support/mariadb/start.sh" "$state" "$root/scripts/sandbox/schema.sql" "$root/tests/support/mariadb/fixture.sql"
trap 'bash "$root/tests/support/mariadb/stop.sh" "$state"' EXIT
"$build/bench/db/bench_script_runner" "$state/connection.conf"
