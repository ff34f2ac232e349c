// The messaging module's default row: written into an empty table only.
#include <gtest/gtest.h>

#include "db/query.h"
#include "support/started_window.h"

namespace {

class MessagingDefaults : public testsupport::StartedWindow {
 protected:
  std::size_t rows() {
    db::Connection root(test_support::rootSettings("doveriroverazi"));
    root.open();
    db::Query query(root);
    query.setSql("SELECT * FROM configuracoes");
    query.open();
    return query.rowCount();
  }
};

TEST_F(MessagingDefaults, EmptyTableGetsOneDefaultRowOnce) {
  start();
  ASSERT_EQ(rows(), 1u);
  db::Connection root(test_support::rootSettings("doveriroverazi"));
  root.open();
  db::Query query(root);
  query.setSql("SELECT * FROM configuracoes");
  query.open();
  EXPECT_EQ(query.fieldByName("IdEmpresa").asString(), "1");
  EXPECT_EQ(query.fieldByName("MostrarPerguntaNovoCadastro").asString(), "Não");
  EXPECT_EQ(query.fieldByName("UtilizaDelivery").asString(), "Web");
  EXPECT_EQ(query.fieldByName("ValorEntrega10").asInteger(), 0);
  EXPECT_EQ(query.fieldByName("NomeAtendente").asString(), "Atendente");
  EXPECT_EQ(query.fieldByName("HorarioInicioDomingo").asString(), "00:00:00");
  EXPECT_EQ(query.fieldByName("HorarioFinalDomingo").asString(), "23:59:59");
  EXPECT_EQ(query.fieldByName("BootAtivo").asString(), "True");
  EXPECT_EQ(query.fieldByName("TempoInatividade").asString(), "30 minutos");
  EXPECT_TRUE(query.fieldByName("WhatsAviso1").isNull());

  window.reset();
  start();
  EXPECT_EQ(rows(), 1u);
}

TEST_F(MessagingDefaults, TableWithRowsIsLeftAlone) {
  sql("INSERT INTO doveriroverazi.configuracoes (IdEmpresa, UtilizaDelivery) VALUES (9, 'Não')");
  start();
  ASSERT_EQ(rows(), 1u);
  db::Connection root(test_support::rootSettings("doveriroverazi"));
  root.open();
  db::Query query(root);
  query.setSql("SELECT IdEmpresa, UtilizaDelivery FROM configuracoes");
  query.open();
  EXPECT_EQ(query.fieldByName("IdEmpresa").asString(), "9");
  EXPECT_EQ(query.fieldByName("UtilizaDelivery").asString(), "Não");
}

TEST_F(MessagingDefaults, MissingColumnWritesNothing) {
  sql("ALTER TABLE doveriroverazi.configuracoes DROP COLUMN AutoUpdateJS");
  start();
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(rows(), 0u);
}

TEST_F(MessagingDefaults, MissingDatabaseIsSilent) {
  sql("DROP DATABASE doveriroverazi");
  start();
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.endRequests, 0);
  EXPECT_TRUE(state().ConexaoLocal.isOpen());
}

}  // namespace
