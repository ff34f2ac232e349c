// The settings row and its fallback for settings tables that lack the portal columns.
#include "release/system_settings.h"

#include <gtest/gtest.h>

#include "support/started_window.h"

namespace {

// Each test first alters the table with sql() or the settings file with writeSettings(), then
// calls start() and only then loadSettings(), whose result is the optional row in
// state().LConfiguracoes.
class SystemSettings : public testsupport::StartedWindow {
 protected:
  void loadSettings() {
    release::BuscaConfiguracoesQuelix(state().ConexaoLocal, state().settings.fallbackPortal, state().LConfiguracoes);
  }
};

TEST_F(SystemSettings, ReadsTheRowAndDecodesThePortalAccess) {
  // The user value is stored with blanks around the enciphered text, and the date as NULL, to show
  // how both are read.
  sql("UPDATE quelix.configuracoes SET ultima_atualizacao = NULL, FtpAtualizacoes = 'http://127.0.0.1:8080/',"
      " ConsultaServerIP = '" +
      encipher("127.0.0.1") + "', ConsultaServerUsuario = '  " + encipher("portal") + " ', ConsultaServerSenha = '" +
      encipher("Senha-9") + "', ConsultaServerBase = '" + encipher("teste_") + "'");
  start();
  loadSettings();
  ASSERT_TRUE(state().LConfiguracoes.has_value());
  const window::SettingsRow& row = *state().LConfiguracoes;
  // NULL does not come through as an empty text but as six zeros.
  EXPECT_EQ(row.ultima_atualizacao, "000000");
  EXPECT_EQ(row.versao_bd, "000405");
  EXPECT_EQ(row.FtpAtualizacoes, "http://127.0.0.1:8080/");
  EXPECT_EQ(row.MesasServidorImpressao, "1");

  const release::PortalAccess access = release::decodePortalAccess(state().settings, row);
  EXPECT_EQ(access.server, "127.0.0.1");  // dots are kept as they are
  EXPECT_EQ(access.account, "portal");    // blanks around the stored value are dropped first
  EXPECT_EQ(access.password, "Senha-9");
  // The stored base is a prefix: "teste_" is put before the fixed database name.
  EXPECT_EQ(access.database, "teste_duzivazurezeduziv");
}

TEST_F(SystemSettings, EmptyBaseGivesThePortalDatabaseItself) {
  start();
  loadSettings();
  ASSERT_TRUE(state().LConfiguracoes.has_value());
  // With no prefix stored, the fixed name stands alone.
  EXPECT_EQ(release::decodePortalAccess(state().settings, *state().LConfiguracoes).database, "duzivazurezeduziv");
}

TEST_F(SystemSettings, TableWithoutThePortalColumnsUsesTheInstallationsFallback) {
  // One missing column is enough to take the whole portal group from the file: the user and
  // password columns are still in the table, yet their values below come from the [Portal]
  // section.
  sql("ALTER TABLE quelix.configuracoes DROP COLUMN ConsultaServerIP");
  writeSettings("[Cliente]\nCodigo=7\n[Portal]\nConsultaServerIP=" + encipher("10.1.2.3") + "\nConsultaServerUsuario=" +
                encipher("reserva") + "\nConsultaServerSenha=" + encipher("x'y") + "\nHostFtp=h\n");
  start();
  loadSettings();
  ASSERT_TRUE(state().LConfiguracoes.has_value());
  const window::SettingsRow& row = *state().LConfiguracoes;
  EXPECT_EQ(row.HostFtp, "h");
  // The [Portal] section written above has no such key, so the value is empty and the database
  // name gets no prefix.
  EXPECT_EQ(row.ConsultaServerBase, "");
  EXPECT_EQ(row.FtpAtualizacoes, "http://127.0.0.1/");  // still from the table
  const release::PortalAccess access = release::decodePortalAccess(state().settings, row);
  EXPECT_EQ(access.server, "10.1.2.3");
  EXPECT_EQ(access.account, "reserva");
  // The apostrophe has to survive the settings file and the deciphering unchanged.
  EXPECT_EQ(access.password, "x'y");
  EXPECT_EQ(access.database, "duzivazurezeduziv");
}

TEST_F(SystemSettings, TableWithoutTheReleaseAddressLeavesTheSettingsClosed) {
  sql("ALTER TABLE quelix.configuracoes DROP COLUMN FtpAtualizacoes");
  start();
  // A row is put in beforehand, so the empty result shows that loading cleared it and not just
  // that it was never filled. The release address has no fallback, unlike the portal values.
  state().LConfiguracoes = window::SettingsRow{};
  loadSettings();
  EXPECT_FALSE(state().LConfiguracoes.has_value());
}

}  // namespace
