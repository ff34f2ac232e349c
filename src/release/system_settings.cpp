/*
 * Loads the first settings row from the local database and decodes the portal connection values it
 * holds. The loader tries a statement that reads the portal columns from the table, and if that
 * throws, a second one that supplies them as parameters under the same column names, so a single
 * row reader serves both. decodePortalAccess works on a row already loaded and does not touch the
 * database.
 */
#include "release/system_settings.h"

#include <vector>

#include "db/query.h"
#include "sysutil/text_helpers.h"
#include "window/password_cipher.h"

namespace release {
namespace {

// Appended in clear after the prefix has been decoded; it does not go through the cipher.
constexpr const char* kPortalDatabase = "duzivazurezeduziv";

// Shared by both statements, which insert their seven portal columns between this text and
// kTrailingColumns. NULL is replaced by '000000' for the three version columns only.
const char* const kLeadingColumns =
    "SELECT IFNULL(ultima_atualizacao, '000000') AS ultima_atualizacao,"
    " IFNULL(versao_sistema, '000000') AS versao_sistema,"
    " IFNULL(versao_bd, '000000') AS versao_bd,"
    " restaurante_miniimpressora, UtilizaWhatsAPP, UtilizaMobileForcaVendas, backupautomatico, Utilizaifood,"
    " ExportaCardapioWEB, restaurante, FtpAtualizacoes, ";
// The lowest id wins when the table has several rows.
const char* const kTrailingColumns = ", MesasServidorImpressao FROM quelix.configuracoes ORDER BY id ASC LIMIT 1";

// Looks fields up by name, so every name here must exist as a column or alias in both statements.
window::SettingsRow readRow(const db::Query& query) {
  const auto text = [&](const char* name) { return query.fieldByName(name).asString(); };
  window::SettingsRow row;
  row.ultima_atualizacao = text("ultima_atualizacao");
  row.versao_sistema = text("versao_sistema");
  row.versao_bd = text("versao_bd");
  row.restaurante_miniimpressora = text("restaurante_miniimpressora");
  row.UtilizaWhatsAPP = text("UtilizaWhatsAPP");
  row.UtilizaMobileForcaVendas = text("UtilizaMobileForcaVendas");
  row.backupautomatico = text("backupautomatico");
  row.Utilizaifood = text("Utilizaifood");
  row.ExportaCardapioWEB = text("ExportaCardapioWEB");
  row.restaurante = text("restaurante");
  row.FtpAtualizacoes = text("FtpAtualizacoes");
  row.HostFtp = text("HostFtp");
  row.UsuarioFtp = text("UsuarioFtp");
  row.SenhaFtp = text("SenhaFtp");
  row.ConsultaServerIP = text("ConsultaServerIP");
  row.ConsultaServerUsuario = text("ConsultaServerUsuario");
  row.ConsultaServerSenha = text("ConsultaServerSenha");
  row.ConsultaServerBase = text("ConsultaServerBase");
  row.MesasServidorImpressao = text("MesasServidorImpressao");
  return row;
}

std::optional<window::SettingsRow> open(db::Query& LConfiguracoes, const std::vector<db::Param>& params) {
  LConfiguracoes.open(params);
  // An empty table is not an error: it gives no row, and the caller does not go on to the second
  // statement.
  if (LConfiguracoes.rowCount() == 0) return std::nullopt;
  return readRow(LConfiguracoes);
}

}  // namespace

void BuscaConfiguracoesQuelix(db::Connection& ConexaoLocal, const window::FallbackPortal& fallback,
                              std::optional<window::SettingsRow>& settingsRow) {
  // Cleared first, so that a failure of both statements cannot leave an earlier row in place.
  settingsRow.reset();
  db::Query LConfiguracoes(ConexaoLocal);
  try {
    LConfiguracoes.setSql(std::string(kLeadingColumns) +
                          "HostFtp, UsuarioFtp, SenhaFtp, ConsultaServerIP, ConsultaServerUsuario, "
                          "ConsultaServerSenha, ConsultaServerBase" +
                          kTrailingColumns);
    // Any std::exception from here leads to the second statement, whatever its cause.
    settingsRow = open(LConfiguracoes, {});
    return;
  } catch (const std::exception&) {
    // an older settings table: the installation's own portal parameters stand in
  }
  try {
    LConfiguracoes.setSql(std::string(kLeadingColumns) +
                          "? AS HostFtp, ? AS UsuarioFtp, ? AS SenhaFtp, ? AS ConsultaServerIP, "
                          "? AS ConsultaServerUsuario, ? AS ConsultaServerSenha, '' AS ConsultaServerBase" +
                          kTrailingColumns);
    // The parameters are bound by position: their order must follow the six question marks of the
    // statement above. ConsultaServerBase has no fallback parameter.
    settingsRow =
        open(LConfiguracoes, {fallback.HostFtp, fallback.UsuarioFtp, fallback.SenhaFtp, fallback.ConsultaServerIP,
                              fallback.ConsultaServerUsuario, fallback.ConsultaServerSenha});
  } catch (const std::exception&) {
    // both failed: the settings stay closed and every value reads as empty
  }
}

PortalAccess decodePortalAccess(const window::InstallationSettings& settings, const window::SettingsRow& row) {
  const window::PasswordCipher cipher(settings.sourceAlphabet, settings.targetAlphabet);
  const auto decode = [&](const std::string& value) { return cipher.DescriptografaSenha(sysutil::trimmed(value)); };
  // Positional initialisation: the order must match the members of PortalAccess.
  return {decode(row.ConsultaServerIP), decode(row.ConsultaServerUsuario), decode(row.ConsultaServerSenha),
          decode(row.ConsultaServerBase) + kPortalDatabase};
}

}  // namespace release
