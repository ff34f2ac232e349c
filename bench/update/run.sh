#!/usr/bin/env bash
# Builds the update-run benchmark without sanitizers (Release), starts the
# private MariaDB server where the test support looks for it and runs the
# benchmark (3 rounds; pass --gtest_repeat=N for another number).
#   bench/update/run.sh [build folder] [benchmark arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# In private PID and network namespaces (scripts/private-namespaces.sh): the
# servers on a loopback of their own, and no other sandbox's processes in sight.
# shellcheck source=../../scripts/private-namespaces.sh
source "$root/scripts/private-namespaces.sh"
enter_private_namespaces "$0" "$@"
build=${1:-$root/build-bench}
shift || true
case $build in /*) ;; *) build=$PWD/$build ;; esac  # the server's folders must not depend on its working folder
state=$build/mariadb-test  # where tests/support/test_database.cpp reads connection.conf

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUPDATER_SANITIZE=OFF \
  -DUPDATER_BUILD_GUI=OFF -DUPDATER_BUILD_TESTS=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" -j2 bench_update_run

bash "$root/tests/support/mariadb/start.sh" "$state" "$root/scripts/sandbox/schema.sql" "$root/tests/support/mariadb/fixture.sql"
trap 'bash "$root/tests/support/mariadb/stop.sh" "$state"' EXIT
"$build/bench/update/bench_update_run" "$@"
