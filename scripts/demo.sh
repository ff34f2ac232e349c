#!/usr/bin/env bash
# `make demo`: one update of a sandbox installation (scripts/sandbox.sh), then
# what it changed. With a display the updater's window opens: press
# "Atualizar Sistema" and answer its questions. Without one the unattended mode
# runs the update, answering Yes (the sandbox's back-office program is open),
# and prints the journal as it goes. The sandbox is stopped at the end; its
# files stay for a look. It runs in private PID and network namespaces of its
# own (scripts/private-namespaces.sh), so the update sees only the sandbox's
# programs and servers, whatever else runs on the machine.
#   demo.sh <build folder>
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=private-namespaces.sh
source "$here/private-namespaces.sh"
enter_private_namespaces "$0" "$@"
build=$(cd "${1:-build}" && pwd) || { echo "demo: no build folder ${1:-build}; run 'make demo'" >&2; exit 1; }
program="$build/src/gui/RADOvidadevoze"
[ -x "$program" ] || { echo "demo: $program is missing; run 'make demo'" >&2; exit 1; }

root=$(mktemp -d /tmp/updater-demo.XXXXXX)
stop_sandbox() {
  bash "$here/sandbox.sh" stop "$root" >/dev/null 2>&1 || true
  # The database server's files are large and their changes were shown above.
  rm -rf "$root/mariadb"
}
trap stop_sandbox EXIT
trap 'exit 130' INT TERM

heading() { printf '\n=== %s ===\n' "$*"; }

bash "$here/sandbox.sh" start "$root" || exit 1
# shellcheck source=/dev/null
. "$root/sandbox.env"
export UPDATER_DOSDEVICES
installation=$SANDBOX_INSTALLATION

sql() { bash "$here/sandbox.sh" sql "$root" --batch --skip-column-names "$@"; }

# What the update may change in the database, one fact a line.
database_facts() {
  sql -e "SELECT CONCAT('configuracoes: ultima_atualizacao=', ultima_atualizacao, ' versao_bd=', versao_bd,
                        ' versao_sistema=', versao_sistema) FROM quelix.configuracoes"
  local table
  sql -e "SELECT TABLE_NAME FROM information_schema.TABLES
          WHERE TABLE_SCHEMA = 'quelix' AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME" |
    while read -r table; do
      echo "table $table: $(sql -e "SELECT COUNT(*) FROM quelix.\`$table\`") rows"
    done
  sql -e "SELECT CONCAT('view ', TABLE_NAME) FROM information_schema.VIEWS WHERE TABLE_SCHEMA = 'quelix'"
  sql -e "SELECT CONCAT('column cest.', COLUMN_NAME) FROM information_schema.COLUMNS
          WHERE TABLE_SCHEMA = 'quelix' AND TABLE_NAME = 'cest' ORDER BY ORDINAL_POSITION"
  sql -e "SELECT CONCAT('terminal ', numero_terminal, ': BaixarVersaoNova=', BaixarVersaoNova,
                        ' Mensagem=', IFNULL(Mensagem, 'NULL')) FROM quelix.terminais ORDER BY Id"
  sql -e "SELECT CONCAT('trigger ', TRIGGER_NAME) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = 'quelix'"
  sql -e "SELECT CONCAT(LOWER(ROUTINE_TYPE), ' ', ROUTINE_NAME) FROM information_schema.ROUTINES
          WHERE ROUTINE_SCHEMA = 'quelix'"
  sql -e "SELECT CONCAT('aviso: ', texto) FROM quelix.avisos_sistema" 2>/dev/null || true
  sql -e "SELECT CONCAT('messaging module settings: ', COUNT(*), ' row(s)') FROM doveriroverazi.configuracoes"
}

# The installed files, with the release each one came from when it says so
# (programs carry "version x.y.z", reports and schemas "versão x.y.z").
installation_facts() {
  (cd "$installation" && find . -type f ! -path './logs/*' | sort | while read -r file; do
    version=
    case "$file" in
      *.7z) ;;
      *) version=$(grep -aoE '(version|versão) [0-9.]+[0-9]' "$file" 2>/dev/null | head -n 1) ;;
    esac
    echo "${file#./}${version:+: $version}"
  done)
}

# The programs of the sandbox running now (their file lies inside the sandbox).
running_programs() {
  local entry exe
  for entry in /proc/[0-9]*; do
    exe=$(readlink "$entry/exe" 2>/dev/null) || continue
    case "$exe" in "$root"/*) echo "pid ${entry#/proc/}: ${exe#"$root"/}" ;; esac
  done | sort -t: -k2
}

changes() {
  diff --unchanged-line-format= --old-line-format='  - %L' --new-line-format='  + %L' "$1" "$2"
}

# The sandbox's release is signed with a maker key of its own, which the
# installation trusts: the updater verifies it before it closes anything.
heading "The release, signed by the sandbox's maker key"
echo "key the installation trusts: $installation/ChaveAtualizacao.pub"
manifest="$root/www/AtualizacaoSistema/ManifestoAtualizacao.txt"
echo "manifest on the release server: $manifest ($(grep -c '^arquivo ' "$manifest") files, $(grep -c '^sql ' "$manifest") SQL text)"
echo "its signature's trusted comment: $(sed -n 's/^trusted comment: //p' "$manifest.minisig")"

database_facts >"$root/database-before.txt"
installation_facts >"$root/installation-before.txt"
heading "Running before the update"
running_programs

export_file="$root/Andamento da Atualização.txt"
# The program is the sanitizer build. A report of a sanitizer must never read
# as a run's result (its default exit code 1 is "COM ERROS"): it gets its own
# code, and the libraries of the desktop that keep their memory until the end
# (libdbus under X, fontconfig) are not reported.
sanitizer_exit=70
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}exitcode=$sanitizer_exit"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}exitcode=$sanitizer_exit"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/demo-lsan.supp:print_suppressions=0"
if [ -n "${DISPLAY:-}" ]; then
  heading "The updater's window: press \"Atualizar Sistema\""
  "$program"
  status=$?
else
  heading "Unattended update: $program /Automatico /Sim"
  "$program" /Automatico /Sim "/Exportar=$export_file"
  status=$?
fi

database_facts >"$root/database-after.txt"
installation_facts >"$root/installation-after.txt"

heading "What changed in the database"
changes "$root/database-before.txt" "$root/database-after.txt"
heading "What changed in the installation ($installation)"
changes "$root/installation-before.txt" "$root/installation-after.txt"
heading "Running after the update (closed, then started again by the updater)"
running_programs
heading "The release's signature, as the updater found it"
accepted="$installation/BackupAtualizacao/LiberacaoAceita.txt"
if [ -f "$accepted" ]; then
  echo "verified: the updater accepted signed release $(tr -d '\r\n' <"$accepted") (maker's signature checked before anything was closed)"
else
  echo "NOT verified: the updater accepted no signed release (see the journal and the error list)"
fi

stop_sandbox
heading "Files"
echo "installed programs:  $installation"
echo "backups of the old:  $installation/BackupAtualizacao"
[ -f "$export_file" ] && echo "journal export:      $export_file"
for log in "$installation"/logs/Atualizador_*.txt; do
  [ -f "$log" ] && echo "run log (errors):    $log"
done
echo "release server tree: $root/www"
echo "(the sandbox is stopped; remove $root when done)"

case $status in
  0) heading "Update finished COM SUCESSO" ;;
  1) heading "Update finished COM ERROS (see the error list above)" ;;
  2) heading "Update stopped before it finished (no run reached its end)" ;;
  "$sanitizer_exit") heading "The updater ended with a sanitizer report (above); its run's result is unknown" ;;
  *) heading "The updater ended abnormally (exit code $status)" ;;
esac
exit "$status"
