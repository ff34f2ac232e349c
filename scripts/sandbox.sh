#!/usr/bin/env bash
# The sandbox installation the demo updates: under one folder and on loopback
# only, a private MariaDB server (the suite's local database, the messaging
# module's database and the maker's release portal), nginx serving a release
# tree built with 7-Zip, an installation tree behind its own dosdevices with
# older programs installed, an installation drive F: carrying the new ones, the
# suite's two services as LSB init scripts, and two of the suite's programs
# running.
#
#   sandbox.sh start <folder>          builds and starts everything in <folder> (new or empty)
#                                      and writes <folder>/sandbox.env for the demo and the tests
#   sandbox.sh stop <folder>           ends every process the sandbox started; its files stay
#   sandbox.sh remove <folder>         stop, then delete the folder
#   sandbox.sh sql <folder> [args...]  the mariadb client on the sandbox's server, as root
#   sandbox.sh run <folder> <command> [args...]
#                                      a command beside the sandbox (the updater, say), in its namespaces
#
# The sandbox lives in private PID and network namespaces
# (scripts/private-namespaces.sh): its servers listen on a loopback of its own,
# and the updater run in it sees only the sandbox's programs, never those of
# another sandbox of the machine. Started from inside such namespaces (the
# demo, the tests), it uses them; started from outside, it makes its own, kept
# alive by a holder process until `stop`, and `sql` and `run` enter them.
#
# Processes are ended by their ids (pid records checked against their program),
# and the programs the updater itself started again are found by their file,
# which lies inside the sandbox: never by a program name.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
data="$here/sandbox"

# The project's default alphabet pair (src/window/password_cipher.h). The
# program only decodes; enciphering maps each character of the target alphabet
# to the character at the same place of the source alphabet.
readonly cipher_source='5Mzu8SaTD6kPtdyn0lxKYmXBZN79bUQR2CjEAL4gVpcs1fqJeoWi3IvOHGrFhw'
readonly cipher_target='xEVhWJp8zmk9aygY25LOK0v76INboBGZXn4sCl3uHPMU1iAcDtFfqdSrwQjeTR'

readonly client_code=7
readonly installed_version=000405
readonly released_version=000408
# The extra SQL the portal holds for the client, as the maker signs it.
readonly portal_sql="INSERT INTO avisos_sistema (texto) VALUES ('Versão 2.0.408 liberada pelo portal para o cliente 007');"

# The release's packages: Arquivo|CaminhoLocal|ExePasta. The last two are not
# for this terminal (the order printer belongs to another terminal, iFood is
# not used), so the updater passes them over and their old versions stay.
readonly packages=(
  'Quelix.7z|C:\VOZUzavevoz\Quelix\Quelix.exe|Exe'
  'Dravon.7z|C:\VOZUzavevoz\Quelix\Dravon.exe|Exe'
  'VIVOve.7z|C:\VOZUzavevoz\Quelix\VIVOve.exe|Exe'
  'DEREzorodivaZezev.7z|C:\VOZUzavevoz\Quelix\DEREzorodivaZezev.exe|Exe'
  'BandejaAviso.7z|C:\VOZUzavevoz\Quelix\BandejaAviso.exe|Exe'
  'ZEREzevezoRovidu.7z|C:\VOZUzavevoz\Quelix\ZEREzevezoRovidu.exe|Exe'
  'Relatorios.7z|C:\VOZUzavevoz\Quelix\Relatorios|Pasta'
  'Schemas.7z|C:\VOZUzavevoz\Quelix\Schemas|Pasta'
  'ImpressorComandas.7z|C:\VOZUzavevoz\Quelix\ImpressorComandas.exe|Exe'
  'VodivoRIvur.7z|C:\VOZUzavevoz\Quelix\iFood\VodivoRIvur.exe|Exe'
)
# The installation drive F: (a removable drive on Windows) carries the new
# version of every package of the updater's built-in list, each in the folder
# its eligibility rule names, and the scripts beside the updater's own folder:
# path below the drive's root|kind.
readonly drive_system='Instalação Sistema Comercial/01 - Instalação Sistema Principal'
readonly drive_main="$drive_system/04 - Sistema Principal/VOZUzavevoz/Quelix"
readonly drive_web="$drive_system/05 - Aplicativo Web Mobile"
readonly drive_sources=(
  "$drive_main/Quelix.exe|Exe"
  "$drive_main/Dravon.exe|Exe"
  "$drive_main/ImpressorComandas.exe|Exe"
  "$drive_main/DEZ_Uzezerezedoru.exe|Exe"
  "$drive_main/REVEvorive.exe|Exe"
  "$drive_main/ZEREzevezoRovidu.exe|Exe"
  "$drive_main/iFood/VodivoRIvur.exe|Exe"
  "$drive_main/CentralDados.exe|Exe"
  "$drive_main/VIVEroveriZID.exe|Exe"
  "$drive_main/VIVOve.exe|Exe"
  "$drive_web/ComandaWeb/DUDUrarorirOzo|Pasta"
  "$drive_web/Modulos Mobile/RODUvoruze.apk|Exe"
  "$drive_web/Modulos Mobile/DEDIvedeViriro.apk|Exe"
  "$drive_main/NFE/Schemas|Pasta"
  "$drive_main/libeay32.dll|Exe"
  "$drive_main/ssleay32.dll|Exe"
  "$drive_main/CartaoCliente.dll|Exe"
  "$drive_main/icones|Pasta"
  "$drive_main/icones/ZEVIdi.exe|Exe"
  "$drive_main/icones/ParamTerminal.ini|Exe"
  "$drive_main/DOZEdivuvuzedAvizi.exe|Exe"
  "$drive_main/AvisoSemServidor.wav|Exe"
  "$drive_main/Relatorios/Fast|Pasta"
  "$drive_main/DEREzorodivaZezev.exe|Exe"
  "$drive_main/RODUvoruze|Pasta"
)
# Started from the installation before the update, so it has programs to close and reopen.
readonly running_programs=(Quelix.exe VIVOve.exe)
readonly services=(RAVAravud RODUvoruze)

say() { echo "sandbox: $*"; }
die() { echo "sandbox: $*" >&2; exit 1; }

find_tool() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
    if [ -x "/usr/sbin/$name" ]; then echo "/usr/sbin/$name"; return 0; fi
  done
  die "none of '$*' is installed (see scripts/packages.txt; 'make deps' installs them)"
}

encipher() { printf '%s' "$1" | tr "$cipher_target" "$cipher_source"; }

random_secret() { head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n'; }

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A free five-digit loopback port (the portal address "127.0.0.1:PORT" must fit
# the 15 characters of its settings column). The server proves it by binding.
pick_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    port_in_use "$port" || { echo "$port"; return 0; }
  done
  die "no free loopback port found"
}

# "C:\VOZUzavevoz\Quelix\x" -> <root>/drive_c/VOZUzavevoz/Quelix/x
host_path() {
  local windows=$1
  windows=${windows#[Cc]:\\}
  echo "$root/drive_c/${windows//\\//}"
}

# --- pid records: "<pid> <program file>", checked before anything is ended ---

record_pid() {
  local name=$1 pid=$2 program=$3
  echo "$pid $(readlink -f "$program")" >"$root/run/$name.pid"
}

program_of() {
  local exe
  exe=$(readlink "/proc/$1/exe" 2>/dev/null) || return 1
  echo "${exe% (deleted)}"
}

alive() { [ -r "/proc/$1/stat" ] && ! sed 's/.*) //' "/proc/$1/stat" | grep -q '^[ZXx]'; }

# Ends one process: TERM, a bounded wait, then KILL.
end_process() {
  local pid=$1 seconds=${2:-10}
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 $((seconds * 10))); do
    alive "$pid" || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

end_recorded() {
  local record=$1 seconds=${2:-10} pid program
  [ -f "$record" ] || return 0
  read -r pid program <"$record" || true
  rm -f "$record"
  [ -n "${pid:-}" ] || return 0
  # A number reused by another program since is left alone.
  [ "$(program_of "$pid" || true)" = "$program" ] || return 0
  end_process "$pid" "$seconds"
}

# Every process whose program file lies inside the sandbox: the suite's programs
# and services, also those the updater reopened or restarted.
end_sandbox_programs() {
  local entry pid program
  for entry in /proc/[0-9]*; do
    pid=${entry#/proc/}
    program=$(program_of "$pid") || continue
    case "$program" in
      "$root"/*) end_process "$pid" 5 ;;
    esac
  done
}

# --- the parts -------------------------------------------------------------

build_programs() {
  local cc
  cc=$(find_tool cc gcc clang)
  mkdir -p "$root/programs"
  "$cc" -O2 -DSAMPLE_VERSION="\"2.0.405\"" -o "$root/programs/old" "$data/sample_program.c"
  "$cc" -O2 -DSAMPLE_VERSION="\"2.0.408\"" -o "$root/programs/new" "$data/sample_program.c"
}

start_database() {
  local mariadbd install_db client admin
  mariadbd=$(find_tool mariadbd mysqld)
  install_db=$(find_tool mariadb-install-db mysql_install_db)
  client=$(find_tool mariadb mysql)
  admin=$(find_tool mariadb-admin mysqladmin)

  local db="$root/mariadb" run_as=()
  # A temporary folder of its own: a server beside it (the tests' own) deletes
  # what it takes for its leftovers in a shared /tmp, the bootstrap's files too.
  mkdir -p "$db/tmp"
  [ "$(id -u)" -eq 0 ] && run_as=(--user=root)
  "$install_db" --no-defaults "${run_as[@]}" --datadir="$db/data" --tmpdir="$db/tmp" \
    --auth-root-authentication-method=normal --skip-test-db >"$db/install-db.log" 2>&1 ||
    { cat "$db/install-db.log" >&2; die "mariadb-install-db failed"; }

  local started=0 pid
  for _ in 1 2 3 4 5; do
    db_port=$(pick_port)
    "$mariadbd" --no-defaults "${run_as[@]}" --datadir="$db/data" --socket="$db/mariadbd.sock" --tmpdir="$db/tmp" \
      --port="$db_port" --bind-address=127.0.0.1 --pid-file="$db/mariadbd.pid" --log-error="$db/mariadbd.log" \
      --skip-log-bin --innodb-buffer-pool-size=64M --character-set-server=utf8mb4 \
      --collation-server=utf8mb4_general_ci </dev/null >>"$db/mariadbd.out" 2>&1 &
    pid=$!
    for _ in $(seq 1 300); do
      if "$admin" --no-defaults --socket="$db/mariadbd.sock" -uroot ping >/dev/null 2>&1; then started=1; break; fi
      alive "$pid" || break
      sleep 0.1
    done
    [ $started -eq 1 ] && break
    end_process "$pid"
  done
  [ $started -eq 1 ] || { tail -n 30 "$db/mariadbd.log" >&2 || true; die "the MariaDB server did not start"; }
  record_pid mariadbd "$pid" "$mariadbd"

  db_password=$(random_secret)
  portal_password=$(random_secret)
  "$client" --no-defaults --socket="$db/mariadbd.sock" -uroot <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$db_password';
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$db_password';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
  # The client reads the password from a file of the sandbox, never from its command line.
  (umask 077; printf '[client]\nuser=root\npassword=%s\nsocket=%s\ndefault-character-set=utf8mb4\n' "$db_password" "$db/mariadbd.sock" \
    >"$root/run/client.cnf")
  sandbox_sql <"$data/schema.sql"
}

sandbox_sql() { "$(find_tool mariadb mysql)" --defaults-file="$root/run/client.cnf" "$@"; }

fill_database() {
  local release_url="http://127.0.0.1:$http_port/"
  local portal_sql_quoted=${portal_sql//\'/\'\'}
  local catalogue="" entry arquivo local kind
  for entry in "${packages[@]}"; do
    IFS='|' read -r arquivo local kind <<<"$entry"
    catalogue+="${catalogue:+,
  }('$arquivo', '${release_url}AtualizacaoSistema/$arquivo', '${local//\\/\\\\}', '$kind')"
  done

  sandbox_sql <<SQL
CREATE USER 'portal'@'127.0.0.1' IDENTIFIED BY '$portal_password';
GRANT SELECT ON \`duzivazurezeduziv\`.* TO 'portal'@'127.0.0.1';
FLUSH PRIVILEGES;

INSERT INTO quelix.configuracoes
  (id, ultima_atualizacao, versao_sistema, versao_bd, restaurante_miniimpressora, UtilizaWhatsAPP,
   UtilizaMobileForcaVendas, backupautomatico, Utilizaifood, ExportaCardapioWEB, restaurante,
   MesasServidorImpressao, FtpAtualizacoes, HostFtp, UsuarioFtp, SenhaFtp, ConsultaServerIP,
   ConsultaServerUsuario, ConsultaServerSenha, ConsultaServerBase, HabilitaNFe, HabilitaNFCe, HabilitaTef)
VALUES
  (1, '$installed_version', '2.0.405', '$installed_version', 'False', 'True',
   'False', 'True', 'False', 'False', 'False',
   2, '$release_url', '', '', '', '$(encipher "127.0.0.1:$db_port")',
   '$(encipher portal)', '$(encipher "$portal_password")', '', 'S', 'N', 'N');

INSERT INTO quelix.terminais (Id, numero_terminal, Microterminal, BaixarVersaoNova, Mensagem) VALUES
  (1, 'Servidor', 'False', 'True', 'Nova versão disponível: 2.0.408'),
  (2, 'Caixa01', 'False', 'True', 'Nova versão disponível: 2.0.408'),
  (3, 'Cozinha', 'False', 'False', NULL);

INSERT INTO quelix.parametros (Id, Fantasia_empre) VALUES (1, 'Restaurante Sabor da Serra');

INSERT INTO quelix.cest (codigo, descricao) VALUES
  ('0100100', 'Catalisadores em colmeia cerâmica ou metálica para conversão catalítica de gases de escape');

INSERT INTO duzivazurezeduziv.clientes (codigo, versao_sistema, versao_bd, ScriptRodar) VALUES
  ('00$client_code', '2.0.408', '$released_version', '$portal_sql_quoted');

INSERT INTO duzivazurezeduziv.ArquivosAtualizacao (Arquivo, CaminhoRemoto, CaminhoLocal, ExePasta) VALUES
  $catalogue;
SQL
}

# A folder package: the same files in both versions, one report only in the old
# one and one only in the new one, so a replaced folder can be told apart.
write_folder() {
  local folder=$1 name=$2 version=$3
  mkdir -p "$folder"
  case "$name" in
    Relatorios)
      printf 'Relatório de vendas do dia - versão %s\r\n' "$version" >"$folder/Vendas.fr3"
      printf 'Fechamento de caixa - versão %s\r\n' "$version" >"$folder/Caixa.fr3"
      if [ "$version" = 2.0.405 ]; then
        printf 'Relatório de vendas por garçom - versão %s\r\n' "$version" >"$folder/Antigo.fr3"
      else
        printf 'Ocupação das mesas - versão %s\r\n' "$version" >"$folder/Mesas.fr3"
      fi
      ;;
    *)
      printf '<!-- esquema da NF-e, versão %s -->\r\n' "$version" >"$folder/nfe_v4.00.xsd"
      [ "$version" = 2.0.405 ] || printf '<!-- leiaute da NF-e, versão %s -->\r\n' "$version" >"$folder/leiauteNFe_v4.00.xsd"
      ;;
  esac
}

build_release() {
  local sevenzip release stage entry arquivo local kind name
  sevenzip=$(find_tool 7zz 7z)
  release="$root/www/AtualizacaoSistema"
  stage="$root/stage"
  mkdir -p "$release" "$stage/scripts"

  # Windows installations run these; on Linux the updater uses the distribution's 7zz.
  printf 'Stand-in for the 7-Zip program of Windows installations.\r\n' >"$release/7zG.exe"
  printf 'Stand-in for the 7-Zip library of Windows installations.\r\n' >"$release/7z.dll"

  cp "$data/scripts/"* "$stage/scripts/"
  (cd "$stage/scripts" && "$sevenzip" a -bd -y "$release/Scripts.7z" ./* >/dev/null)

  for entry in "${packages[@]}"; do
    IFS='|' read -r arquivo local kind <<<"$entry"
    name=${local##*\\}
    rm -rf "$stage/package" && mkdir -p "$stage/package"
    if [ "$kind" = Exe ]; then
      cp "$root/programs/new" "$stage/package/$name"
    else
      write_folder "$stage/package/$name" "$name" 2.0.408
    fi
    (cd "$stage/package" && "$sevenzip" a -bd -y "$release/$arquivo" "$name" >/dev/null)
  done
  rm -rf "$stage"
}

# The release's manifest: every file under <folder> (but the manifest and its
# signature) with its size and SHA-256, named by its path from <folder>; then
# any extra lines given.
write_manifest() { # <folder> <manifest> [extra line...]
  local folder=$1 manifest=$2 file
  shift 2
  {
    echo "RADOvidadevoze manifesto 1"
    echo "liberacao $((10#$released_version))"
    (cd "$folder" && find . -type f ! -name 'ManifestoAtualizacao.txt*' | LC_ALL=C sort | while read -r file; do
      file=${file#./}
      echo "arquivo $(stat -c %s "$file") $(sha256sum "$file" | cut -c1-64) $file"
    done)
    for line in "$@"; do echo "$line"; done
  } >"$manifest"
}

# Signs a manifest with the sandbox's maker key, naming the release in the trusted comment.
sign_manifest() { # <manifest>
  "$(find_tool minisign)" -S -s "$root/maker/maker.key" -m "$1" -t "liberacao:$((10#$released_version)) RADOvidadevoze" \
    </dev/null >/dev/null
}

# The maker's side: a key pair of the sandbox's own (the installation trusts its
# public key), and the release on the server signed with it, the portal's extra
# SQL for the client listed.
sign_release() {
  mkdir -p "$root/maker"
  "$(find_tool minisign)" -G -W -p "$root/maker/maker.pub" -s "$root/maker/maker.key" </dev/null >/dev/null
  local manifest="$root/www/AtualizacaoSistema/ManifestoAtualizacao.txt"
  write_manifest "$root/www" "$manifest" \
    "sql $client_code $(printf '%s' "$portal_sql" | sha256sum | cut -c1-64)"
  sign_manifest "$manifest"
}

# The drive's files signed too, the manifest beside the updater.
sign_drive() {
  local manifest="$root/drive_f/Atualizador/ManifestoAtualizacao.txt"
  write_manifest "$root/drive_f" "$manifest"
  sign_manifest "$manifest"
}

start_web_server() {
  local nginx conf pid
  nginx=$(find_tool nginx)
  mkdir -p "$root/nginx"
  for _ in 1 2 3 4 5; do
    http_port=$(pick_port)
    conf="$root/nginx/nginx.conf"
    cat >"$conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $root/nginx/nginx.pid;
error_log $root/nginx/error.log warn;
events { worker_connections 64; }
http {
  access_log $root/nginx/access.log;
  client_body_temp_path $root/nginx/body;
  proxy_temp_path $root/nginx/proxy;
  fastcgi_temp_path $root/nginx/fastcgi;
  uwsgi_temp_path $root/nginx/uwsgi;
  scgi_temp_path $root/nginx/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$http_port;
    root $root/www;
    # With sandbox_package_rate set (bytes a second, e.g. 8k), the packages
    # come slowly, as over a poor line; the archiver and the scripts do not.
    location ~ "^/AtualizacaoSistema/(?!Scripts\.7z$|7zG\.exe$|7z\.dll$)" {
      limit_rate ${sandbox_package_rate:-0};
    }
  }
}
CONF
    "$nginx" -p "$root/nginx/" -e "$root/nginx/error.log" -c "$conf" </dev/null >>"$root/nginx/nginx.out" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
      port_in_use "$http_port" && { record_pid nginx "$pid" "$nginx"; return 0; }
      alive "$pid" || break
      sleep 0.1
    done
    end_process "$pid"
  done
  cat "$root/nginx/error.log" >&2 2>/dev/null || true
  die "nginx did not start"
}

write_service_scripts() {
  local service
  mkdir -p "$root/services/init.d" "$root/services/bin" "$root/services/run"
  for service in "${services[@]}"; do
    cp "$root/programs/new" "$root/services/bin/$service"
    cat >"$root/services/init.d/$service" <<SCRIPT
#!/bin/sh
# LSB init script of the sandbox's service "$service": a harmless background program.
daemon='$root/services/bin/$service'
pidfile='$root/services/run/$service.pid'
running() {
  [ -f "\$pidfile" ] || return 1
  pid=\$(cat "\$pidfile")
  [ -r "/proc/\$pid/stat" ] && ! sed 's/.*) //' "/proc/\$pid/stat" | grep -q '^[ZXx]'
}
case "\$1" in
  start) running && exit 0
         "\$daemon" </dev/null >/dev/null 2>&1 &
         echo \$! >"\$pidfile"; exit 0 ;;
  stop) running && kill -TERM "\$(cat "\$pidfile")"; exit 0 ;;
  status) running && exit 0; exit 3 ;;
  *) echo "usage: \$0 {start|stop|status}" >&2; exit 2 ;;
esac
SCRIPT
    chmod 755 "$root/services/init.d/$service"
  done
}

# Version 2.0.405 of every package at its place in the installation.
write_installed_packages() {
  local entry arquivo local kind name target
  for entry in "${packages[@]}"; do
    IFS='|' read -r arquivo local kind <<<"$entry"
    target=$(host_path "$local")
    name=${local##*\\}
    mkdir -p "$(dirname "$target")"
    if [ "$kind" = Exe ]; then
      cp "$root/programs/old" "$target"
    else
      write_folder "$target" "$name" 2.0.405
    fi
  done
}

write_installation() {
  local quelix
  mkdir -p "$root/dosdevices" "$root/drive_c/VOZUzavevoz/Quelix"
  ln -s ../drive_c "$root/dosdevices/c:"
  quelix="$root/drive_c/VOZUzavevoz/Quelix"
  mkdir -p "$quelix/atualizacoes" "$quelix/logs" "$quelix/Temp"

  printf 'Servidor\r\n' >"$quelix/terminal.txt"
  printf '127.0.0.1:%s\r\nroot\r\n%s\r\nquelix\r\n' "$db_port" "$(encipher "$db_password")" >"$quelix/servidor.txt"
  (umask 077; cat >"$quelix/RADOvidadevoze.ini" <<INI
; Settings of the updater for the sandbox installation (see README).
[Cliente]
Codigo=$client_code

[Atualizacao]
Descompactador=$(find_tool 7zz 7z)
EsperaDescompactadorMinutos=5
SilencioDownloadSegundos=30

[Servicos]
Gerenciador=scripts
PastaScripts=$root/services/init.d
EsperaSegundos=15
INI
  )
  chmod 600 "$quelix/RADOvidadevoze.ini"
  # The maker's key the installation trusts; only its administrator may change it.
  install -m 644 "$root/maker/maker.pub" "$quelix/ChaveAtualizacao.pub"

  write_installed_packages
}

# Drive F: with the layout above; an updater copied into "F:\Atualizador\"
# finds the scripts there and copies the packages from the drive.
write_drive() {
  local drive="$root/drive_f" entry path kind
  mkdir -p "$drive/Atualizador"
  ln -s ../drive_f "$root/dosdevices/f:"
  cp "$data/scripts/"* "$drive/Atualizador/"
  for entry in "${drive_sources[@]}"; do
    IFS='|' read -r path kind <<<"$entry"
    if [ "$kind" = Exe ]; then
      mkdir -p "$(dirname "$drive/$path")"
      cp "$root/programs/new" "$drive/$path"
    else
      write_folder "$drive/$path" "${path##*/}" 2.0.408
    fi
  done
}

start_services() {
  local service
  for service in "${services[@]}"; do "$root/services/init.d/$service" start; done
}

start_programs() {
  local quelix="$root/drive_c/VOZUzavevoz/Quelix" program pid
  for program in "${running_programs[@]}"; do
    (cd "$quelix" && exec "$quelix/$program" </dev/null >/dev/null 2>&1) &
    pid=$!
    record_pid "program-$program" "$pid" "$quelix/$program"
  done
}

write_environment() {
  (umask 077; cat >"$root/sandbox.env" <<ENV
SANDBOX_ROOT='$root'
UPDATER_DOSDEVICES='$root/dosdevices'
SANDBOX_INSTALLATION='$root/drive_c/VOZUzavevoz/Quelix'
SANDBOX_DRIVE='$root/drive_f'
SANDBOX_RELEASE_URL='http://127.0.0.1:$http_port/'
SANDBOX_DB_PORT='$db_port'
SANDBOX_DB_SOCKET='$root/mariadb/mariadbd.sock'
SANDBOX_INSTALLED_VERSION='$installed_version'
SANDBOX_RELEASED_VERSION='$released_version'
ENV
  )
}

# --- commands ----------------------------------------------------------------

start() {
  mkdir -p "$root"
  [ -z "$(ls -A "$root")" ] || die "$root is not empty"
  root=$(cd "$root" && pwd -P)
  touch "$root/.sandbox"
  mkdir -p "$root/run"
  # A start that fails half way leaves nothing running.
  sandbox_ready=0
  trap '[ "$sandbox_ready" -eq 1 ] || { echo "sandbox: start failed; stopping what was started" >&2; stop >/dev/null 2>&1; }' EXIT

  say "building the sample programs"
  build_programs
  say "starting MariaDB"
  start_database
  say "building the release tree"
  build_release
  say "starting nginx"
  start_web_server
  fill_database
  say "signing the release"
  sign_release
  say "writing the installation"
  write_service_scripts
  write_installation
  write_drive
  sign_drive
  start_services
  start_programs
  write_environment
  sandbox_ready=1
  say "ready in $root (database 127.0.0.1:$db_port, release server http://127.0.0.1:$http_port/)"
}

stop() {
  [ -f "$root/.sandbox" ] || die "$root is not a sandbox folder"
  root=$(cd "$root" && pwd -P)
  local record
  for record in "$root"/run/program-*.pid; do end_recorded "$record" 5; done
  end_sandbox_programs
  end_recorded "$root/run/nginx.pid" 10
  end_recorded "$root/run/mariadbd.pid" 60
}

# Sourced, the script only defines its parts (the Windows end-to-end test lays
# out its installation inside a Wine prefix with them).
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

# --- the sandbox's own namespaces, when started from outside any ------------

# "<pid> <network namespace>" of the holder process that keeps them.
holder_record() { echo "$root/run/namespaces.pid"; }

start_in_own_namespaces() {
  mkdir -p "$root"
  [ -z "$(ls -A "$root")" ] || die "$root is not empty"
  root=$(cd "$root" && pwd -P)
  local ready holder
  ready=$(mktemp -d)
  holder=$(start_namespace_holder "$ready/ready") || { rm -rf "$ready"; die "could not make private namespaces"; }
  rm -rf "$ready"
  if ! enter_namespace_holder "$holder" bash "$0" start "$root"; then
    end_namespace_holder "$holder"
    exit 1
  fi
  echo "$holder $(readlink "/proc/$holder/ns/net")" >"$(holder_record)"
  say "in private namespaces kept by process $holder: 'sandbox.sh run $root <command>' runs a command there"
}

# The holder's pid, when the process recorded is still the holder of the sandbox's namespaces.
sandbox_holder() {
  local pid="" net=""
  [ -f "$(holder_record)" ] && read -r pid net <"$(holder_record)"
  [ -n "$pid" ] && [ "$(readlink "/proc/$pid/ns/net" 2>/dev/null)" = "$net" ] && echo "$pid"
}

in_own_namespaces() {
  local holder
  holder=$(sandbox_holder) || die "$root holds no started sandbox (its namespaces are gone)"
  enter_namespace_holder "$holder" "$@"
}

stop_own_namespaces() {
  [ -f "$root/.sandbox" ] || die "$root is not a sandbox folder"
  root=$(cd "$root" && pwd -P)
  local holder status=0
  # Namespaces that are gone took every process of the sandbox with them.
  holder=$(sandbox_holder) || { rm -f "$(holder_record)"; return 0; }
  enter_namespace_holder "$holder" bash "$0" stop "$root" || status=$?
  end_namespace_holder "$holder"
  rm -f "$(holder_record)"
  return "$status"
}

command=${1:-}
root=${2:-}
[ -n "$command" ] && [ -n "$root" ] || { sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
shift 2
# shellcheck source=private-namespaces.sh
source "$here/private-namespaces.sh"
if in_private_namespaces; then
  case "$command" in
    start) start ;;
    stop) stop ;;
    remove)
      stop
      rm -rf "$root"
      ;;
    sql)
      [ -f "$root/run/client.cnf" ] || die "$root holds no started sandbox"
      sandbox_sql "$@"
      ;;
    run)
      [ $# -gt 0 ] || die "run: no command given"
      exec "$@"
      ;;
    *) die "unknown command '$command' (start, stop, remove, sql, run)" ;;
  esac
else
  case "$command" in
    start) start_in_own_namespaces ;;
    stop) stop_own_namespaces ;;
    remove)
      stop_own_namespaces
      rm -rf "$root"
      ;;
    sql) in_own_namespaces bash "$0" sql "$root" "$@" ;;
    run)
      [ $# -gt 0 ] || die "run: no command given"
      in_own_namespaces "$@"
      ;;
    *) die "unknown command '$command' (start, stop, remove, sql, run)" ;;
  esac
fi
