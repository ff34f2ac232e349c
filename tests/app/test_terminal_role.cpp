// Which terminals run the database scripts, and the "Servidor" account the
// server terminal keeps for the others.
#include <gtest/gtest.h>

#include "app/startup_texts.h"
#include "db/query.h"
#include "support/started_window.h"

namespace {

// Both helpers open their own connections instead of using the window's, so they see what the
// database server really holds after start(). The tests that check the account drop it first,
// because an account left by an earlier test would make the result meaningless.
class TerminalRole : public testsupport::StartedWindow {
 protected:
  bool triggerTestExists() {
    db::Connection root(test_support::rootSettings("quelix"));
    root.open();
    db::Query query(root);
    query.setSql(
        "SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = 'quelix' AND "
        "TRIGGER_NAME = 'TriggerTest'");
    query.open();
    // Trigger names are unique within a schema, so the query yields one row when the trigger is
    // there and none when it is not.
    return query.rowCount() == 1;
  }
  // Any db::Error on opening counts as a refusal, so false does not tell a missing account from a
  // wrong password.
  bool servidorCanConnect(const std::string& password) {
    db::ConnectionSettings settings = test_support::rootSettings();
    settings.account = "Servidor";
    settings.password = password;
    db::Connection connection(settings);
    try {
      connection.open();
    } catch (const db::Error&) {
      return false;
    }
    return connection.isOpen();
  }
};

TEST_F(TerminalRole, ServerTerminalAsRootGrantsTheServidorAccount) {
  sql("DROP USER IF EXISTS 'Servidor'@'%'");
  // The file holds the enciphered password, while the checks below connect with the plain one. Its
  // quote would end an SQL string literal right after S3nha if it were pasted in unescaped, so the
  // login works only if the whole text reached the server as data.
  writeSettings("[Cliente]\nCodigo=7\n[Servidor]\nSenha=" + encipher("S3nha'; DROP TABLE x; --") + "\n");
  start();
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_TRUE(servidorCanConnect("S3nha'; DROP TABLE x; --"));
  EXPECT_FALSE(servidorCanConnect("outra"));

  // A second start sets the same password on the existing account.
  window.reset();
  start();
  EXPECT_TRUE(servidorCanConnect("S3nha'; DROP TABLE x; --"));
}

TEST_F(TerminalRole, ServerTerminalWhoseGrantIsRefusedShowsTheServersTextAndGoesOn) {
  sql("DROP USER IF EXISTS 'Servidor'@'%'");
  // The server's password policy refuses the configured password.
  sql("INSTALL SONAME 'simple_password_check'");
  // The destructor removes the plugin even when the ASSERT below returns early. Otherwise the
  // policy would stay on the server and refuse passwords in later tests.
  struct Uninstall {
    TerminalRole& test;
    ~Uninstall() { test.sql("UNINSTALL SONAME 'simple_password_check'"); }
  } uninstall{*this};
  writeSettings("[Cliente]\nCodigo=7\n[Servidor]\nSenha=" + encipher("abc") + "\n");
  start();

  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].title, "Mensagem de erro");
  // rfind with position 0 tests for a prefix: the program's own text comes first and the server's
  // message follows it.
  EXPECT_EQ(view.boxes[0].text.rfind(app::texts::kGrantRefused, 0), 0u) << view.boxes[0].text;
  EXPECT_NE(view.boxes[0].text.find("password does not satisfy"), std::string::npos) << view.boxes[0].text;
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_EQ(controls().LbVersaoAtual.caption, "000405");
  EXPECT_TRUE(controls().CbRodaScripts.checked);
  EXPECT_FALSE(servidorCanConnect("abc"));
}

TEST_F(TerminalRole, ServerTerminalWithoutConfiguredPasswordGrantsNothing) {
  sql("DROP USER IF EXISTS 'Servidor'@'%'");
  start();
  EXPECT_FALSE(servidorCanConnect(""));
}

TEST_F(TerminalRole, ServerTerminalAsAnotherAccountGrantsNothing) {
  sql("DROP USER IF EXISTS 'Servidor'@'%'");
  const auto& server = test_support::testServer();
  // A password is configured here too, so what keeps the grant from happening is the account the
  // terminal connects with.
  writeServerFile(server.port, server.triggerAccount, server.triggerPassword);
  writeSettings("[Cliente]\nCodigo=7\n[Servidor]\nSenha=" + encipher("abc") + "\n");
  start();
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_FALSE(servidorCanConnect("abc"));
  EXPECT_TRUE(controls().CbRodaScripts.checked);
}

TEST_F(TerminalRole, ClientTerminalAllowedToCreateTriggersRunsTheScripts) {
  const auto& server = test_support::testServer();
  writeServerFile(server.port, server.triggerAccount, server.triggerPassword);
  // The terminal's name makes this a client. The next test differs from this one just in the
  // database account it uses.
  writeTerminal("Caixa 1");
  start();
  EXPECT_FALSE(fields().FalhouScript);
  EXPECT_TRUE(controls().CbRodaScripts.checked);
  EXPECT_TRUE(controls().GbAtualizaBD.visible);
  EXPECT_FALSE(controls().GbAtualizaBD.enabled);
  EXPECT_FALSE(controls().GbTipoDownload.visible);
  EXPECT_TRUE(triggerTestExists());
}

TEST_F(TerminalRole, ClientTerminalDeniedTriggersRunsNoScripts) {
  const auto& server = test_support::testServer();
  writeServerFile(server.port, server.restrictedAccount, server.restrictedPassword);
  writeTerminal("Caixa 1");
  start();
  EXPECT_TRUE(view.boxes.empty());
  // A denied trigger is an expected outcome: it sets FalhouScript and swaps the two option groups,
  // without any message box.
  EXPECT_TRUE(fields().FalhouScript);
  EXPECT_FALSE(controls().CbRodaScripts.checked);
  EXPECT_FALSE(controls().GbAtualizaBD.visible);
  EXPECT_TRUE(controls().GbTipoDownload.visible);
  EXPECT_FALSE(triggerTestExists());
}

TEST_F(TerminalRole, FailedTriggerTestLeavesTheOptionsOfTheName) {
  // Without the table the test fails for another reason: the options stay as the name set them.
  sql("DROP TABLE quelix.cest");
  writeTerminal("Caixa 1");
  start();
  // The flag stays false, unlike with the restricted account, so a failed test is not by itself
  // taken for a denial.
  EXPECT_FALSE(fields().FalhouScript);
  EXPECT_TRUE(controls().CbRodaScripts.checked);
  EXPECT_TRUE(controls().GbAtualizaBD.visible);
}

}  // namespace
