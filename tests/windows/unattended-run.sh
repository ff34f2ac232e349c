#!/usr/bin/env bash
# An unattended update by RADOvidadevoze.exe under Wine:
#   unattended-run.sh <case> <RADOvidadevoze.exe> <helper_program.exe> <helper_service.exe> <7za.exe>
# The cases:
#   whole             everything goes through: exit code 0
#   stubborn-service  the service RODUvoruze never stops: its bounded wait ends
#                     and the update goes on
#   held-file         another program holds Dravon.exe open sharing nothing:
#                     its backup fails (7-Zip meets the sharing violation), so
#                     it is not replaced; the rest is installed, exit code 1
#   held-file-readable  the holder lets others read Dravon.exe only: the backup
#                     goes through and the replace itself fails with the old
#                     version kept; the rest is installed, exit code 1
# On the Linux side, inside a folder of its own: the sandbox's private MariaDB
# server (local database and release portal) and nginx serving the release
# built with 7-Zip, on loopback. Inside the prefix named by WINEPREFIX (whose
# wineserver the `wine_prefix` fixture keeps running): the installation at
# C:\VOZUzavevoz\Quelix with older Windows programs, two of them running, and
# the suite's two services registered with Wine's service manager and running.
# The release's "7zG.exe" is the Windows 7-Zip console, so the updater fetches
# it and installs every package with it.
# Prints one line a check and exits 1 when any failed.
set -euo pipefail
[ -f "${5:-}" ] || { echo "no Windows 7-Zip at '${5:-}': configure with -DUPDATER_WINDOWS_7ZIP=<folder printed by scripts/windows-deps.sh 7zip>" >&2; exit 1; }
scenario=$1
case "$scenario" in whole | stubborn-service | held-file | held-file-readable) ;; *) echo "unknown case '$scenario'" >&2; exit 2 ;; esac
updater=$(readlink -f "$2")
helper_program=$(readlink -f "$3")
service_program=$(readlink -f "$4")
windows_7zip=$(readlink -f "$5")
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the tests}"
export WINEPREFIX WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

tests_dir=$(cd "$(dirname "$0")" && pwd)
# The sandbox's parts: database, release, web server, pid records, stop.
source "$tests_dir/../../scripts/sandbox.sh"

root=$(mktemp -d "${TMPDIR:-/tmp}/updater-wine-e2e-XXXXXX")
root=$(cd "$root" && pwd -P)
touch "$root/.sandbox"
mkdir -p "$root/run"
drive_c="$WINEPREFIX/drive_c"
quelix="$drive_c/VOZUzavevoz/Quelix"
services_dir="$drive_c/ServicosQuelix"
readonly quelix_windows='C:\VOZUzavevoz\Quelix'
holder_line='C:\SeguraArquivo.exe '
service_wait_seconds=15
[ "$scenario" = stubborn-service ] && service_wait_seconds=3

# --- what the sandbox does the Linux way, done the Windows way ---------------

# The suite's programs, built for Windows.
build_programs() {
  local version name
  mkdir -p "$root/programs"
  for version in old=2.0.405 new=2.0.408; do
    name=${version%%=*}
    x86_64-w64-mingw32-gcc-posix -O2 -DSAMPLE_VERSION="\"${version#*=}\"" -o "$root/programs/$name.exe" \
      "$data/sample_program.c"
    mv "$root/programs/$name.exe" "$root/programs/$name"
  done
}

host_path() {
  local windows=$1
  windows=${windows#[Cc]:\\}
  echo "$drive_c/${windows//\\//}"
}

write_installation() {
  rm -rf "$drive_c/VOZUzavevoz"
  mkdir -p "$quelix/atualizacoes" "$quelix/logs" "$quelix/Temp"
  printf 'Servidor\r\n' >"$quelix/terminal.txt"
  printf '127.0.0.1:%s\r\nroot\r\n%s\r\nquelix\r\n' "$db_port" "$(encipher "$db_password")" >"$quelix/servidor.txt"
  # No archiver setting: the installation's own 7zG.exe runs, fetched from the release.
  cat >"$quelix/RADOvidadevoze.ini" <<INI
; Settings of the updater for the Windows test installation.
[Cliente]
Codigo=$client_code

[Atualizacao]
EsperaDescompactadorMinutos=5
SilencioDownloadSegundos=30

[Servicos]
EsperaSegundos=$service_wait_seconds
INI
  write_installed_packages
}

# The Linux processes of the prefix's Windows programs whose command line starts with this text.
windows_pids() {
  local entry line
  for entry in /proc/[0-9]*; do
    line=$( { tr '\0' ' ' <"$entry/cmdline"; } 2>/dev/null) || continue
    case "$line" in "$1"*) echo "${entry#/proc/}" ;; esac
  done
}

register_services() {
  local service
  mkdir -p "$services_dir"
  for service in "${services[@]}"; do
    wine sc delete "$service" >/dev/null 2>&1 || true
    cp "$service_program" "$services_dir/$service.exe"
    local mode=""
    [ "$scenario" = stubborn-service ] && [ "$service" = RODUvoruze ] && mode=" stubborn"
    wine sc create "$service" binpath= "C:\\ServicosQuelix\\$service.exe $service$mode" \
      >"$root/sc-create-$service.out" 2>&1 || { cat "$root/sc-create-$service.out" >&2; die "cannot register $service"; }
    wine sc start "$service" >/dev/null 2>&1 || die "cannot start $service"
  done
}

start_programs() {
  local program
  for program in "${running_programs[@]}"; do
    (cd "$quelix" && exec wine "$quelix_windows\\$program" </dev/null >/dev/null 2>&1) &
  done
}

# Waits (at most 30 s) until a Windows program or service runs; its Linux process ids.
wait_for_windows_process() {
  local found=""
  for _ in $(seq 1 300); do
    found=$(windows_pids "$1")
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

service_state() { wine sc query "$1" 2>/dev/null | sed -n 's/^ *STATE *: *[0-9]* *\([A-Z_]*\).*/\1/p'; }

cleanup() {
  local service pid
  set +e
  for service in "${services[@]}"; do
    wine sc stop "$service" >/dev/null 2>&1
    wine sc delete "$service" >/dev/null 2>&1
  done
  for pid in $(windows_pids "$quelix_windows\\") $(windows_pids 'C:\ServicosQuelix\') $(windows_pids "$holder_line"); do
    kill -KILL "$pid"
  done
  stop >/dev/null 2>&1
  rm -rf "$root" "$drive_c/VOZUzavevoz" "$services_dir" "$drive_c/SeguraArquivo.exe"
}
trap cleanup EXIT

# --- checks --------------------------------------------------------------------

failures=0
check() { # <description> <command...>
  local description=$1; shift
  if "$@"; then echo "ok: $description"; else echo "FAILED: $description"; failures=$((failures + 1)); fi
}
contains() { grep -qF -- "$2" "$1"; }
same_bytes() { cmp -s "$1" "$2"; }
equals() { [ "$1" = "$2" ]; }
# <pids before> <pids after>: the one process before is gone, one other runs now.
reopened() { [ -n "$1" ] && [ -n "$2" ] && [ "$(wc -w <<<"$1 $2")" -eq 2 ] && [ "$1" != "$2" ] && [ ! -e "/proc/$1" ]; }
no_replace_leftovers() {
  [ -z "$(find "$quelix" -maxdepth 2 \( -name '*.atualizando' -o -name '*.anterior' \) -print -quit)" ] &&
    [ ! -e "$quelix/BackupAtualizacao/SubstituicaoPendente.txt" ]
}
# The run log of today, written in the ANSI code page (Windows-1252), holds this UTF-8 text.
run_log_holds() {
  local log
  log=$(ls "$quelix"/logs/Atualizador_*.txt 2>/dev/null | head -n 1)
  [ -n "$log" ] && grep -qaF -- "$(iconv -f UTF-8 -t WINDOWS-1252 <<<"$1")" "$log"
}
# Seconds between the start and the end of the journal's row that closes programs and services.
closing_seconds() {
  local line start end
  line=$(grep -a -m 1 ' fechando ' "$root/run.out") || { echo -1; return; }
  start=$(date -d "${line:0:8}" +%s) && end=$(date -d "${line:9:8}" +%s) || { echo -1; return; }
  [ "$end" -ge "$start" ] || end=$((end + 86400))
  echo $((end - start))
}
no_run_log() { [ -z "$(ls -A "$quelix/logs")" ]; }
report() {
  echo "--- standard output of the run"; cat "$root/run.out"
  echo "--- standard error of the run"; cat "$root/run.err"
  echo "--- run log"; cat "$quelix"/logs/Atualizador_*.txt 2>/dev/null || echo "(none)"
}

# --- the run ----------------------------------------------------------------------

say "building the Windows programs"
build_programs
say "starting MariaDB"
start_database
say "building the release tree"
build_release
cp "$windows_7zip" "$root/www/AtualizacaoSistema/7zG.exe"
say "starting nginx"
start_web_server
fill_database
say "writing the installation in $quelix"
write_installation
register_services
start_programs
if [ "$scenario" = held-file ] || [ "$scenario" = held-file-readable ]; then
  # Not one of the suite's programs, so the updater does not close it.
  cp "$helper_program" "$drive_c/SeguraArquivo.exe"
  hold=hold
  [ "$scenario" = held-file-readable ] && hold=hold-readable
  (exec wine 'C:\SeguraArquivo.exe' "$hold" "$quelix_windows\\Dravon.exe" 600000 </dev/null >/dev/null 2>&1) &
  wait_for_windows_process "$holder_line" >/dev/null || die "the program holding Dravon.exe did not start"
fi

quelix_before=$(wait_for_windows_process "$quelix_windows\\Quelix.exe") || die "Quelix.exe did not start under Wine"
vivove_before=$(wait_for_windows_process "$quelix_windows\\VIVOve.exe") || die "VIVOve.exe did not start under Wine"
service_before=$(wait_for_windows_process 'C:\ServicosQuelix\RAVAravud.exe') || die "the RAVAravud service did not start"
check "both services run before the update" equals "$(service_state RAVAravud) $(service_state RODUvoruze)" "RUNNING RUNNING"

say "running RADOvidadevoze.exe /Automatico /Sim"
started=$(date +%s)
set +e
(cd "$quelix" && wine "$updater" /Automatico /Sim) >"$root/run.out" 2>"$root/run.err" </dev/null
exit_code=$?
set -e
seconds=$(( $(date +%s) - started ))
echo "the run took $seconds s"

# What every case shares: the run reached its end, the database and the other packages came forward.
check "the scripts brought the database forward" contains "$root/run.out" "Compilando scripts: (000408)"
check "the back office was asked about and closed" contains "$root/run.err" "Resposta automática: Sim"
check "the database is at the released version" \
  equals "$(sandbox_sql -N -B -e 'SELECT ultima_atualizacao FROM quelix.configuracoes')" 000408
check "the installation's 7zG.exe is the Windows 7-Zip fetched from the release" \
  same_bytes "$quelix/7zG.exe" "$windows_7zip"
for program in Quelix.exe VIVOve.exe BandejaAviso.exe; do
  check "$program installed byte for byte" same_bytes "$quelix/$program" "$root/programs/new"
done
check "another terminal's program kept" same_bytes "$quelix/ImpressorComandas.exe" "$root/programs/old"
check "a folder package replaced, not merged" \
  test -f "$quelix/Relatorios/Mesas.fr3" -a ! -e "$quelix/Relatorios/Antigo.fr3"
check "the old version kept as a backup" test -f "$quelix/BackupAtualizacao/Quelix.7z"
check "no staging folder, version aside or pending-replace record left" no_replace_leftovers

quelix_after=$(wait_for_windows_process "$quelix_windows\\Quelix.exe" || true)
vivove_after=$(wait_for_windows_process "$quelix_windows\\VIVOve.exe" || true)
service_after=$(wait_for_windows_process 'C:\ServicosQuelix\RAVAravud.exe' || true)
check "Quelix.exe closed and opened again" reopened "$quelix_before" "$quelix_after"
check "VIVOve.exe closed and opened again" reopened "$vivove_before" "$vivove_after"
check "the RAVAravud service stopped and started again" reopened "$service_before" "$service_after"

case "$scenario" in
  whole)
    check "exit code 0 (success)" equals "$exit_code" 0
    check "the journal ends in success" contains "$root/run.out" "Atualização Finalizada | Finalizada (COM SUCESSO)"
    check "Dravon.exe installed byte for byte" same_bytes "$quelix/Dravon.exe" "$root/programs/new"
    check "the downloads removed after use" test -z "$(ls -A "$quelix/atualizacoes")"
    check "no run log after a run without errors" no_run_log
    check "both services run after the update" \
      equals "$(service_state RAVAravud) $(service_state RODUvoruze)" "RUNNING RUNNING"
    ;;
  stubborn-service)
    check "exit code 0 (success)" equals "$exit_code" 0
    check "the journal ends in success" contains "$root/run.out" "Atualização Finalizada | Finalizada (COM SUCESSO)"
    check "Dravon.exe installed byte for byte" same_bytes "$quelix/Dravon.exe" "$root/programs/new"
    check "the service that does not stop is still stopping" equals "$(service_state RODUvoruze)" STOP_PENDING
    check "the other service runs after the update" equals "$(service_state RAVAravud)" RUNNING
    # The journal's closing row: 1 s when every service stops, 3 s set as the bound.
    closing=$(closing_seconds)
    check "the stop was waited for up to its bound of 3 s, and no longer (closing took ${closing} s)" \
      test "$closing" -ge 3 -a "$closing" -lt 12
    ;;
  held-file)
    check "exit code 1 (finished with errors)" equals "$exit_code" 1
    check "the journal ends with errors" contains "$root/run.out" "Atualização Finalizada | Finalizada (COM ERROS)"
    check "the held Dravon.exe keeps its old version" same_bytes "$quelix/Dravon.exe" "$root/programs/old"
    check "the failed backup is in the journal" \
      grep -qaE 'Falha +Compactando e salvando versão atual: C:.VOZUzavevoz.Quelix.Dravon.exe' "$root/run.out"
    check "the run log names the sharing violation" \
      run_log_holds 'Não foi possível SALVAR o arquivo: C:\VOZUzavevoz\Quelix\BackupAtualizacao\Dravon.7z - 7-Zip: WARNING: Sharing violation.'
    check "both services run after the update" \
      equals "$(service_state RAVAravud) $(service_state RODUvoruze)" "RUNNING RUNNING"
    ;;
  held-file-readable)
    check "exit code 1 (finished with errors)" equals "$exit_code" 1
    check "the journal ends with errors" contains "$root/run.out" "Atualização Finalizada | Finalizada (COM ERROS)"
    check "the held Dravon.exe keeps its old version" same_bytes "$quelix/Dravon.exe" "$root/programs/old"
    check "its backup was made" test -f "$quelix/BackupAtualizacao/Dravon.7z"
    # Wine's Restart Manager names no holder, so the text stops at "arquivo em uso".
    check "the sharing violation is reported as the file in use" contains "$root/run.out" \
      'Não foi possível APAGAR o arquivo: C:\VOZUzavevoz\Quelix\Dravon.exe - arquivo em uso'
    check "the failed replace is in the journal" \
      grep -qaE 'Falha +Descompactando versão baixada: C:.VOZUzavevoz.Quelix.Dravon.exe' "$root/run.out"
    check "the run log names the file in use" \
      run_log_holds 'Não foi possível APAGAR o arquivo: C:\VOZUzavevoz\Quelix\Dravon.exe - arquivo em uso'
    ;;
esac

report
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
