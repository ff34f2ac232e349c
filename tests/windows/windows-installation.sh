# The Windows test installation, for the end-to-end runs under Wine (sourced by
# unattended-run.sh and window-run.sh). On the Linux side, inside a folder of
# its own: the sandbox's private MariaDB server (local database and release
# portal) and nginx serving the release built with 7-Zip, on loopback. Inside
# the prefix named by WINEPREFIX (whose wineserver the `wine_prefix` fixture
# keeps running): the installation at C:\VOZUzavevoz\Quelix with older Windows
# programs, two of them running, and the suite's two services registered with
# Wine's service manager and running. The release's "7zG.exe" is the Windows
# 7-Zip console, so the updater fetches it and installs every package with it.
#
# The caller sets: scenario, updater, helper_program, service_program,
# windows_7zip; optionally service_wait_seconds and sandbox_package_rate.
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the tests}"
export WINEPREFIX WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="

tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Servers on loopback and the suite's programs: in private namespaces only (make
# test-windows runs CTest in them).
source "$tests_dir/../../scripts/private-namespaces.sh"
require_private_namespaces "$(basename "$0")"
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
: "${service_wait_seconds:=15}"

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
  # The key of the maker that signed the release (sign_release).
  cp "$root/maker/maker.pub" "$quelix/ChaveAtualizacao.pub"
  write_installed_packages
}

# The Linux processes of this prefix's Windows programs whose command line starts
# with this text. Another prefix may run the same installation beside this one
# (the window tests and the unattended runs): its processes are not ours.
windows_pids() {
  local entry line
  for entry in /proc/[0-9]*; do
    line=$( { tr '\0' ' ' <"$entry/cmdline"; } 2>/dev/null) || continue
    case "$line" in "$1"*) ;; *) continue ;; esac
    { tr '\0' '\n' <"$entry/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    echo "${entry#/proc/}"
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

end_installation() {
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

# Everything a run starts from: database, release, web server, installation,
# services and the two running programs (and, for the held-file cases, the
# program holding Dravon.exe). Sets quelix_before, vivove_before, service_before.
prepare_installation() {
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
  # Signed as the maker signs: the Windows 7-Zip above is the archiver it releases.
  say "signing the release"
  sign_release
  say "writing the installation in $quelix"
  write_installation
  register_services
  start_programs
  if [ "$scenario" = held-file ] || [ "$scenario" = held-file-readable ]; then
    # Not one of the suite's programs, so the updater does not close it.
    cp "$helper_program" "$drive_c/SeguraArquivo.exe"
    local hold=hold
    [ "$scenario" = held-file-readable ] && hold=hold-readable
    (exec wine 'C:\SeguraArquivo.exe' "$hold" "$quelix_windows\\Dravon.exe" 600000 </dev/null >/dev/null 2>&1) &
    wait_for_windows_process "$holder_line" >/dev/null || die "the program holding Dravon.exe did not start"
  fi
  quelix_before=$(wait_for_windows_process "$quelix_windows\\Quelix.exe") || die "Quelix.exe did not start under Wine"
  vivove_before=$(wait_for_windows_process "$quelix_windows\\VIVOve.exe") || die "VIVOve.exe did not start under Wine"
  service_before=$(wait_for_windows_process 'C:\ServicosQuelix\RAVAravud.exe') || die "the RAVAravud service did not start"
}

# --- checks --------------------------------------------------------------------

failures=0
check() { # <description> <command...>
  local description=$1; shift
  if "$@"; then echo "ok: $description"; else echo "FAILED: $description"; failures=$((failures + 1)); fi
}
contains() { grep -qF -- "$2" "$1"; }
not_contains() { ! grep -qF -- "$2" "$1"; }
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
no_run_log() { [ -z "$(ls -A "$quelix/logs")" ]; }
database_version() { sandbox_sql -N -B -e 'SELECT ultima_atualizacao FROM quelix.configuracoes'; }

# What every run that reached its end shares: the database and the packages came
# forward, the programs and the service were closed and opened again.
check_run_reached_its_end() {
  check "the database is at the released version" equals "$(database_version)" 000408
  check "the installation's 7zG.exe is the Windows 7-Zip fetched from the release" \
    same_bytes "$quelix/7zG.exe" "$windows_7zip"
  local program
  for program in Quelix.exe VIVOve.exe BandejaAviso.exe; do
    check "$program installed byte for byte" same_bytes "$quelix/$program" "$root/programs/new"
  done
  check "another terminal's program kept" same_bytes "$quelix/ImpressorComandas.exe" "$root/programs/old"
  check "a folder package replaced, not merged" \
    test -f "$quelix/Relatorios/Mesas.fr3" -a ! -e "$quelix/Relatorios/Antigo.fr3"
  check "the old version kept as a backup" test -f "$quelix/BackupAtualizacao/Quelix.7z"
  check "no staging folder, version aside or pending-replace record left" no_replace_leftovers
  check_programs_reopened
}

check_programs_reopened() {
  local quelix_after vivove_after service_after
  quelix_after=$(wait_for_windows_process "$quelix_windows\\Quelix.exe" || true)
  vivove_after=$(wait_for_windows_process "$quelix_windows\\VIVOve.exe" || true)
  service_after=$(wait_for_windows_process 'C:\ServicosQuelix\RAVAravud.exe' || true)
  check "Quelix.exe closed and opened again" reopened "$quelix_before" "$quelix_after"
  check "VIVOve.exe closed and opened again" reopened "$vivove_before" "$vivove_after"
  check "the RAVAravud service stopped and started again" reopened "$service_before" "$service_after"
}
