#!/usr/bin/env bash
# The Windows window of RADOvidadevoze.exe under Wine, driven as an operator
# drives it: clicks and keys sent to its controls, what it shows read from its
# controls, the outcome checked on disk and in the database.
#   window-run.sh <case> <RADOvidadevoze.exe> <helper_program.exe> <helper_service.exe> <7za.exe>
#                 <window_driver.exe> <screenshot folder>
# The cases:
#   whole        "Atualizar Sistema", the back-office question answered Sim:
#                "Finalizada (COM SUCESSO)", the window closes by itself, exit 0
#   errors       Dravon.exe held open (others may read it): the run ends
#                "COM ERROS", the window stays on the error list, the save
#                button writes the journal as the window shows it, exit 1
#   stop         Ctrl+R restarts a package that comes slowly, then "Parar
#                Atualização" stops it: nothing more is installed, programs
#                and services come back, exit 1
#   early-close  "Fechar Atualizador" before a run: nothing is touched, exit 2
#   background   /SegundoPlano: the notification area's icon and balloons,
#                the blinking notice, then the update from the balloon
#                reusing every stored archive (no second request), exit 0
#   selection    "Selecionar": Dravon.exe unticked in the selection dialog
#                stays as it was, the rest is installed, exit 0
# The installation and its servers are those of windows-installation.sh; the
# display those of window-session.sh. Screenshots of each state go to the
# screenshot folder, named after the case. Prints one line a check and exits 1
# when any failed.
set -euo pipefail
[ "$#" -eq 7 ] || { echo "usage: $0 <case> <updater> <helper> <service> <7za.exe> <driver> <screenshots>" >&2; exit 2; }
scenario=$1
case "$scenario" in whole | errors | stop | early-close | background | selection) ;;
  *) echo "unknown case '$scenario'" >&2; exit 2 ;;
esac
updater=$(readlink -f "$2")
helper_program=$(readlink -f "$3")
service_program=$(readlink -f "$4")
windows_7zip=$(readlink -f "$5")
window_driver=$(readlink -f "$6")
shots=$7
[ -f "$windows_7zip" ] || { echo "no Windows 7-Zip at '$5'" >&2; exit 1; }
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)

# The held-file case of the installation is this window's error case.
installation_case=$scenario
[ "$scenario" = errors ] && scenario=held-file-readable
# The stop needs a transfer slow enough to be restarted and stopped in the
# middle: Quelix.7z (about 32 KB) takes half a minute a pass, so Ctrl+R lands in
# the first pass however long a loaded machine takes to start the driver. At
# 16k the pass was over in two seconds and the key could miss it.
[ "$installation_case" = stop ] && export sandbox_package_rate=1k

window_tests=$(cd "$(dirname "$0")" && pwd)
source "$window_tests/windows-installation.sh"
source "$window_tests/window-session.sh"
trap 'end_window; end_session; end_installation' EXIT
# A stop (CTest's timeout) runs the same clean-up: bash skips the EXIT trap on some signals otherwise.
trap 'exit 143' TERM
trap 'exit 130' INT

# The control numbers, as the window gives them (src/wingui/control_ids.h).
ids_header="$window_tests/../../src/wingui/control_ids.h"
control_id() {
  local number
  number=$(sed -n "s/^ *Id$1 = \([0-9]*\),.*/\1/p" "$ids_header")
  [ -n "$number" ] || die "no control Id$1 in $ids_header"
  echo "$number"
}
readonly W=TF_AtualizadorBase
readonly D=TFSelecionaAtualizar

window_pid=""
start_window() {
  (cd "$quelix" && exec wine "$updater" "$@" </dev/null >"$root/window.out" 2>&1) &
  window_pid=$!
  drive wait-window "$W" 120000 >/dev/null || die "the window did not open"
  # The start-up has read the installation: the terminal's name shows.
  drive wait-text "$W" "$(control_id LbTerminal)" Servidor 60000 >/dev/null || die "the window shows no terminal name"
}
# Waits until the program has ended (at most <seconds>); sets exit_code.
wait_window_end() {
  timeout "$1" tail --pid="$window_pid" -f /dev/null || { exit_code=timeout; return 1; }
  set +e
  wait "$window_pid"
  exit_code=$?
  set -e
  window_pid=""
}
end_window() {
  [ -n "$window_pid" ] && kill -KILL "$window_pid" 2>/dev/null
  window_pid=""
}
shot() { screenshot "$shots/$installation_case-$1.png"; }
# The back-office question of every run that gets as far as closing the suite.
answer_back_office() {
  drive box "Mensagem de Confirmação" 300000 >"$root/question.txt" || return 1
  shot question
  drive answer "Mensagem de Confirmação" Sim 10000 >/dev/null
}
# The run's last row as the strip under the journal shows it (the current row's
# location): one question to the window, where reading the whole grid would
# take longer than the two seconds a successful run leaves before it closes.
run_ended() { drive wait-text "$W" "$(control_id DBText2)" "$1" 600000 >/dev/null; }
visible() { drive state "$1" "$(control_id "$2")" 2>/dev/null | grep -q 'visible=1'; }
checked() { drive state "$1" "$(control_id "$2")" | grep -q 'checked=1'; }
# Requests the nginx of the release answered for this file so far.
requests_for() { grep -c "GET /AtualizacaoSistema/$1 " "$root/nginx/access.log" || true; }

start_display
# A desktop name of its own: a desktop left by a run cut short keeps its name on the wineserver.
start_desktop "updater-$$"
prepare_installation

case "$installation_case" in
  whole)
    start_window
    shot main-window
    drive responsiveness "$W" "$root/responsiveness.txt" >/dev/null 2>&1 &
    watcher=$!
    drive click "$W" "$(control_id BtnAtualizar)" >/dev/null
    check "the back-office question is asked" answer_back_office
    check "the journal ends in success" run_ended "Finalizada (COM SUCESSO)"
    shot finished
    check "the window closes by itself" wait_window_end 120
    check "exit code 0 (success)" equals "$exit_code" 0
    wait "$watcher" 2>/dev/null || true
    check_run_reached_its_end
    check "Dravon.exe installed byte for byte" same_bytes "$quelix/Dravon.exe" "$root/programs/new"
    check "the downloads removed after use" test -z "$(ls -A "$quelix/atualizacoes")"
    check "no run log after a run without errors" no_run_log
    check "both services run after the update" \
      equals "$(service_state RAVAravud) $(service_state RODUvoruze)" "RUNNING RUNNING"
    echo "window responsiveness over the whole update: $(cat "$root/responsiveness.txt" 2>/dev/null || echo 'not measured')"
    ;;

  errors)
    start_window
    drive click "$W" "$(control_id BtnAtualizar)" >/dev/null
    check "the back-office question is asked" answer_back_office
    check "the journal ends with errors" run_ended "Finalizada (COM ERROS)"
    check "the operator is told to look at the list" drive answer "Mensagem de aviso" OK 60000
    check "the error list is shown" visible "$W" MErros
    check "the error list names the file in use" drive wait-text "$W" "$(control_id MErros)" \
      'Não foi possível APAGAR o arquivo: C:\VOZUzavevoz\Quelix\Dravon.exe - arquivo em uso' 30000
    shot error-list
    check "the close button is back" visible "$W" BtnFechar
    check "the held Dravon.exe keeps its old version" same_bytes "$quelix/Dravon.exe" "$root/programs/old"
    check_run_reached_its_end

    # The journal as the window shows it, then saved by the operator.
    drive rows "$W" "$(control_id BsSkinDBGrid1)" >"$root/journal-rows.txt"
    drive text "$W" "$(control_id MErros)" >"$root/error-list.txt"
    # The save button lies on the journal's page.
    drive click-tab "$W" "$(control_id PageControl1)" 0 >/dev/null
    check "the journal's page comes back" visible "$W" BtnSalvar
    drive click "$W" "$(control_id BtnSalvar)" >/dev/null
    check "the save dialog opens" drive box "Selecione onde deseja salvar o Log da Atualização" 30000
    shot save-dialog
    # Typed without an extension: the dialog adds ".txt".
    drive save-as 'C:\VOZUzavevoz\Quelix\andamento' 30000 >/dev/null
    # The window answers again once the save button's handler has written the file.
    drive text "$W" "$(control_id LbGeral)" >/dev/null
    check "the journal saved with the default extension" test -s "$quelix/andamento.txt"
    python3 "$window_tests/journal_export_check.py" "$quelix/andamento.txt" "$root/journal-rows.txt" "$root/error-list.txt" Servidor \
      >"$root/export-check.txt" 2>&1 && export_ok=1 || export_ok=0
    cat "$root/export-check.txt"
    check "the saved journal is the window's journal, byte for byte (Windows-1252, CR LF)" equals "$export_ok" 1
    check "the window stays open after a run with errors" kill -0 "$window_pid"
    drive click "$W" "$(control_id BtnFechar)" >/dev/null
    drive answer "Confirma Fechamento" Sim 30000 >/dev/null
    check "the window ends when the close is confirmed" wait_window_end 60
    check "exit code 1 (finished with errors)" equals "$exit_code" 1
    ;;

  stop)
    start_window
    drive click "$W" "$(control_id BtnAtualizar)" >/dev/null
    # The release is fetched while the suite still runs: no question, nothing closed yet.
    check "a package transfer is under way" drive wait-text "$W" "$(control_id LbGeral)" "Baixando Quelix.7z" 300000
    shot transfer
    # Ctrl+R, typed wherever the focus is, reaches the window first: the transfer starts again.
    drive key "$W" "$(control_id BsSkinDBGrid1)" 52 ctrl >/dev/null
    check "Ctrl+R restarts the transfer" drive wait-text "$W" "$(control_id LbGeral)" "(Reiniciando) Baixando Quelix.7z" 60000
    drive click "$W" "$(control_id BtnCancelar)" >/dev/null
    check "the stop button disables itself at once" drive wait-enabled "$W" "$(control_id BtnCancelar)" 0 10000
    check "the cut transfer is told" drive box "Mensagem de aviso" 120000
    shot cancelled
    drive answer "Mensagem de aviso" OK 10000 >/dev/null
    check "the run stops before the suite is closed" \
      drive wait-text "$W" "$(control_id LbGeral)" "Cancelado pelo Usuário" 60000
    check "the update button is available again" drive wait-enabled "$W" "$(control_id BtnAtualizar)" 1 30000
    shot stopped
    check "Quelix.exe still the same process" equals "$(windows_pids "$quelix_windows\\Quelix.exe")" "$quelix_before"
    check "the RAVAravud service still the same process" \
      equals "$(windows_pids 'C:\ServicosQuelix\RAVAravud.exe')" "$service_before"
    check "the database untouched" equals "$(database_version)" 000405
    check "the package being fetched is untouched" same_bytes "$quelix/Quelix.exe" "$root/programs/old"
    check "no later package was installed" same_bytes "$quelix/Dravon.exe" "$root/programs/old"
    check "no part of the cut transfer is left" test ! -e "$quelix/atualizacoes/Quelix.7z.part"
    drive click "$W" "$(control_id BtnFechar)" >/dev/null
    drive answer "Confirma Fechamento" Sim 30000 >/dev/null
    check "the window ends when the close is confirmed" wait_window_end 60
    check "exit code 2 (no run finished)" equals "$exit_code" 2
    ;;

  early-close)
    start_window
    drive click "$W" "$(control_id BtnFechar)" >/dev/null
    check "the close is asked about" drive box "Confirma Fechamento" 30000
    shot question
    drive answer "Confirma Fechamento" Sim 30000 >/dev/null
    check "the window ends at once" wait_window_end 60
    check "exit code 2 (no run finished)" equals "$exit_code" 2
    check "the database untouched" equals "$(database_version)" 000405
    check "Quelix.exe still the same process" equals "$(windows_pids "$quelix_windows\\Quelix.exe")" "$quelix_before"
    check "the RAVAravud service still the same process" \
      equals "$(windows_pids 'C:\ServicosQuelix\RAVAravud.exe')" "$service_before"
    check "no package touched" same_bytes "$quelix/Quelix.exe" "$root/programs/old"
    ;;

  background)
    (cd "$quelix" && exec wine "$updater" /SegundoPlano </dev/null >"$root/window.out" 2>&1) &
    window_pid=$!
    check "the icon is in the notification area" drive tray-icon-present 120000
    # The shell shows a balloon as a tooltip window of its own.
    check "a balloon shows" drive wait-window tooltips_class32 30000
    shot balloon
    # The pre-download has gone through: the blinking notice calls the operator.
    check "the notice panel shows after the pre-download" \
      drive wait-visible "$W" "$(control_id PnAvisoClique)" 600000
    shot notice
    check "the update button is available again" drive wait-enabled "$W" "$(control_id BtnAtualizar)" 1 30000
    for archive in Quelix.7z Dravon.7z Relatorios.7z; do
      check "$archive was pre-downloaded once" equals "$(requests_for "$archive")" 1
    done
    # Wine does not pass a click on the balloon to the program; the shell's callback is sent as it would be.
    drive tray balloon-click >/dev/null
    check "the back-office question is asked" answer_back_office
    check "the journal ends in success" run_ended "Finalizada (COM SUCESSO)"
    check "the window closes by itself" wait_window_end 120
    check "exit code 0 (success)" equals "$exit_code" 0
    for archive in Quelix.7z Dravon.7z Relatorios.7z Scripts.7z; do
      check "$archive not asked for again by the update" equals "$(requests_for "$archive")" 1
    done
    check_run_reached_its_end
    check "Dravon.exe installed byte for byte" same_bytes "$quelix/Dravon.exe" "$root/programs/new"
    check "the pre-download marker removed" test ! -e "$quelix/Temp/LiberaUpdate.txt"
    ;;

  selection)
    start_window
    drive click "$W" "$(control_id RbSelecionar)" >/dev/null
    check "\"Selecionar\" is chosen" checked "$W" RbSelecionar
    drive click "$W" "$(control_id BtnAtualizar)" >/dev/null
    check "the selection dialog opens" drive wait-window "$D" 300000
    grid=$(control_id SelectionGrid)
    drive rows "$D" "$grid" >"$root/selection-before.txt"
    check "every package ticked at first" test -z "$(grep -v '^\[x\]' "$root/selection-before.txt")"
    row=$(grep -n 'Dravon.exe' "$root/selection-before.txt" | head -n 1 | cut -d: -f1)
    check "Dravon.exe is listed" test -n "$row"
    drive click-cell "$D" "$grid" $((row - 1)) 0 >/dev/null
    drive rows "$D" "$grid" >"$root/selection-after.txt"
    shot selection
    check "Dravon.exe unticked" grep -q '^\[ \].*Dravon.exe' "$root/selection-after.txt"
    check "only Dravon.exe unticked" equals "$(grep -c '^\[ \]' "$root/selection-after.txt")" 1
    # Escape does not close the dialog: the confirm button is the only way out.
    drive key "$D" "$grid" 1B >/dev/null
    check "Escape leaves the dialog open" drive wait-window "$D" 2000
    drive click "$D" "$(control_id SelectionConfirm)" >/dev/null
    check "the dialog closes on confirmation" drive wait-gone "$D" 30000
    check "the back-office question is asked" answer_back_office
    check "the journal ends in success" run_ended "Finalizada (COM SUCESSO)"
    check "the window closes by itself" wait_window_end 120
    check "exit code 0 (success)" equals "$exit_code" 0
    check "the unticked Dravon.exe keeps its old version" same_bytes "$quelix/Dravon.exe" "$root/programs/old"
    check_run_reached_its_end
    ;;
esac

echo "--- the window's output"; cat "$root/window.out" 2>/dev/null || true
echo "--- run log"; cat "$quelix"/logs/Atualizador_*.txt 2>/dev/null || echo "(none)"
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
