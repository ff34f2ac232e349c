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
#   changed-archiver  the release server sends a 7zG.exe with one byte changed
#                     from the one the maker signed: it is refused and never
#                     run, the run stops with nothing closed, exit code 2
#   changed-package   Dravon.7z has one byte changed: it is refused, the rest
#                     is installed (/Sim goes on without it), exit code 1
# The installation and its servers are those of windows-installation.sh.
# Prints one line a check and exits 1 when any failed.
set -euo pipefail
[ -f "${5:-}" ] || { echo "no Windows 7-Zip at '${5:-}': configure with -DUPDATER_WINDOWS_7ZIP=<folder printed by scripts/windows-deps.sh 7zip>" >&2; exit 1; }
scenario=$1
case "$scenario" in
  whole | stubborn-service | held-file | held-file-readable | changed-archiver | changed-package) ;;
  *) echo "unknown case '$scenario'" >&2; exit 2 ;;
esac
updater=$(readlink -f "$2")
helper_program=$(readlink -f "$3")
service_program=$(readlink -f "$4")
windows_7zip=$(readlink -f "$5")
unset DISPLAY WAYLAND_DISPLAY
service_wait_seconds=15
[ "$scenario" = stubborn-service ] && service_wait_seconds=3
# The installation, its servers and its checks.
source "$(cd "$(dirname "$0")" && pwd)/windows-installation.sh"
trap end_installation EXIT

# Seconds between the start and the end of the journal's row that closes programs and services.
closing_seconds() {
  local line start end
  line=$(grep -a -m 1 ' fechando ' "$root/run.out") || { echo -1; return; }
  start=$(date -d "${line:0:8}" +%s) && end=$(date -d "${line:9:8}" +%s) || { echo -1; return; }
  [ "$end" -ge "$start" ] || end=$((end + 86400))
  echo $((end - start))
}
report() {
  echo "--- standard output of the run"; cat "$root/run.out"
  echo "--- standard error of the run"; cat "$root/run.err"
  echo "--- run log"; cat "$quelix"/logs/Atualizador_*.txt 2>/dev/null || echo "(none)"
}


# --- the run ----------------------------------------------------------------------

# One byte of a file the release server sends, changed after the maker signed it.
change_one_byte() {
  python3 -c 'import sys; p = sys.argv[1]; b = bytearray(open(p, "rb").read()); b[len(b) // 2] ^= 0x20; open(p, "wb").write(b)' "$1"
}

prepare_installation
check "both services run before the update" equals "$(service_state RAVAravud) $(service_state RODUvoruze)" "RUNNING RUNNING"
case "$scenario" in
  changed-archiver) changed="$root/www/AtualizacaoSistema/7zG.exe" ;;
  changed-package) changed="$root/www/AtualizacaoSistema/Dravon.7z" ;;
  *) changed="" ;;
esac
[ -z "$changed" ] || change_one_byte "$changed"

say "running RADOvidadevoze.exe /Automatico /Sim"
started=$(date +%s)
set +e
(cd "$quelix" && wine "$updater" /Automatico /Sim) >"$root/run.out" 2>"$root/run.err" </dev/null
exit_code=$?
set -e
seconds=$(( $(date +%s) - started ))
echo "the run took $seconds s"

if [ "$scenario" = changed-archiver ]; then
  # Refused before anything was closed: the suite as it was, nothing run or installed.
  check "exit code 2 (stopped before the end)" equals "$exit_code" 2
  check "the changed 7zG.exe is refused" contains "$root/run.err" \
    'Arquivo recusado (não confere com a liberação assinada pelo fabricante)'
  check "no 7zG.exe of the server's was kept" test ! -e "$quelix/7zG.exe"
  check "nothing was closed" not_contains "$root/run.out" "Fechando aplicações e serviços abertos"
  check "Quelix.exe still the same process" equals "$(windows_pids "$quelix_windows\\Quelix.exe")" "$quelix_before"
  check "the RAVAravud service still the same process" \
    equals "$(windows_pids 'C:\ServicosQuelix\RAVAravud.exe')" "$service_before"
  check "the database untouched" equals "$(database_version)" 000405
  check "no package touched" same_bytes "$quelix/Quelix.exe" "$root/programs/old"
  report
  [ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
  echo "all checks passed"
  exit 0
fi

# What every other case shares: the release verified, the run reached its end,
# the database and the other packages came forward.
check "the release was verified" contains "$root/run.out" "Liberação 408 assinada pelo fabricante"
check "the scripts brought the database forward" contains "$root/run.out" "Compilando scripts: (000408)"
check "the back office was asked about and closed" contains "$root/run.err" "Resposta automática: Sim"
check_run_reached_its_end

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
  changed-package)
    check "exit code 1 (finished with errors)" equals "$exit_code" 1
    check "the changed Dravon.7z is refused" contains "$root/run.err" \
      'Arquivo recusado (não confere com a liberação assinada pelo fabricante)'
    check "Dravon.exe keeps its old version" same_bytes "$quelix/Dravon.exe" "$root/programs/old"
    check "no backup was made for it" test ! -e "$quelix/BackupAtualizacao/Dravon.7z"
    check "the operator was asked to go on without it" contains "$root/run.err" "Não foi possível baixar os arquivos abaixo."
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
