#!/usr/bin/env bash
# Starts the private MariaDB server of one test run and loads the fixture.
#   start.sh <state folder> <schema.sql> <fixture.sql>
# The state folder (under the build tree) receives the data folder, the socket,
# the server's log and connection.conf, which the tests read through
# tests/support/test_database.h. A server left running by an earlier run of the
# same folder is stopped first.
set -euo pipefail

state=${1:?state folder}
schema=${2:?schema.sql}
fixture=${3:?fixture.sql}
here=$(cd "$(dirname "$0")" && pwd)

find_tool() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
    if [ -x "/usr/sbin/$name" ]; then echo "/usr/sbin/$name"; return 0; fi
    if [ -x "/usr/bin/$name" ]; then echo "/usr/bin/$name"; return 0; fi
  done
  echo "start.sh: none of '$*' is installed (Debian packages mariadb-server, mariadb-client)" >&2
  return 1
}

mariadbd=$(find_tool mariadbd mysqld)
install_db=$(find_tool mariadb-install-db mysql_install_db)
client=$(find_tool mariadb mysql)
admin=$(find_tool mariadb-admin mysqladmin)

bash "$here/stop.sh" "$state" >/dev/null 2>&1 || true

data="$state/data"
socket="$state/mariadbd.sock"
pidfile="$state/mariadbd.pid"
log="$state/mariadbd.log"
conf="$state/connection.conf"
rm -rf "$state"
# Temporary tables go in a folder of this server's own: in /tmp they are named
# after the server's process id, which servers in other process namespaces share.
mkdir -p "$state/tmp"

run_as=()
if [ "$(id -u)" -eq 0 ]; then run_as=(--user=root); fi

"$install_db" --no-defaults "${run_as[@]}" --datadir="$data" --tmpdir="$state/tmp" \
  --auth-root-authentication-method=normal --skip-test-db >"$state/install-db.log" 2>&1 || {
  echo "start.sh: mariadb-install-db failed:" >&2
  cat "$state/install-db.log" >&2
  exit 1
}

random_secret() { head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n'; }

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A free loopback port: pick one at random and let the server prove it by
# binding; another run may take the same port between the check and the bind.
started=0
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 40000))
  port_in_use "$port" && continue
  "$mariadbd" --no-defaults "${run_as[@]}" --datadir="$data" --socket="$socket" \
    --tmpdir="$state/tmp" --port="$port" --bind-address=127.0.0.1 --pid-file="$pidfile" --log-error="$log" \
    --skip-log-bin --innodb-buffer-pool-size=64M --innodb-log-file-size=48M \
    --innodb-flush-log-at-trx-commit=2 --max-connections=200 \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    </dev/null >>"$state/mariadbd.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 300); do
    if "$admin" --no-defaults --socket="$socket" -uroot ping >/dev/null 2>&1; then
      started=1
      break
    fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ $started -eq 1 ] && break
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  echo "start.sh: the server did not come up on port $port (attempt $attempt)" >&2
done
if [ $started -ne 1 ]; then
  echo "start.sh: could not start mariadbd; its log:" >&2
  tail -n 40 "$log" >&2 || true
  exit 1
fi
echo "$server_pid" >"$state/server.pid"

root_password=$(random_secret)
trigger_password=$(random_secret)
restricted_password=$(random_secret)

# Accounts live outside the schemas, so they are made once per run here; the
# schemas themselves come from schema.sql and fixture.sql; the tests can reload them.
"$client" --no-defaults --socket="$socket" -uroot <<SQL
CREATE USER 'updater_trigger'@'%' IDENTIFIED BY '$trigger_password';
CREATE USER 'updater_restricted'@'%' IDENTIFIED BY '$restricted_password';
GRANT ALL PRIVILEGES ON \`quelix\`.* TO 'updater_trigger'@'%';
GRANT ALL PRIVILEGES ON \`doveriroverazi\`.* TO 'updater_trigger'@'%';
GRANT SELECT ON \`duzivazurezeduziv\`.* TO 'updater_trigger'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, ALTER, INDEX, CREATE VIEW, SHOW VIEW
  ON \`quelix\`.* TO 'updater_restricted'@'%';
GRANT SELECT, INSERT, UPDATE, DELETE ON \`doveriroverazi\`.* TO 'updater_restricted'@'%';
GRANT SELECT ON \`duzivazurezeduziv\`.* TO 'updater_restricted'@'%';
ALTER USER 'root'@'localhost' IDENTIFIED BY '$root_password';
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY '$root_password';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL

"$client" --no-defaults --socket="$socket" -uroot -p"$root_password" < <(cat "$schema" "$fixture")

umask 077
cat >"$conf" <<CONF
host=127.0.0.1
port=$port
socket=$socket
root_password=$root_password
trigger_account=updater_trigger
trigger_password=$trigger_password
restricted_account=updater_restricted
restricted_password=$restricted_password
fixture=$fixture
CONF
echo "private MariaDB server on 127.0.0.1:$port (pid $server_pid, state $state)"
