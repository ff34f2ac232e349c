#include "app/messaging_defaults.h"

#include <string>
#include <utility>
#include <vector>

#include "db/query.h"

namespace app {
namespace {

// The module's defaults, column by column, in the order they are written.
std::vector<std::pair<std::string, db::Param>> defaultRow() {
  std::vector<std::pair<std::string, db::Param>> row = {
      {"IdEmpresa", 1},
      {"ReenviarLink", "False"},
      {"MostrarPerguntaNovoCadastro", "Não"},
      {"BuscaUltimoPrecoCliente", "Não"},
      {"EnviaImagensCardapio", "Sim"},
      {"MostrarMensagenBoasVindas", "Sim"},
      {"EmiteBeepReceberMsg", "Não"},
      {"UtilizaDelivery", "Web"},
      {"ImprimePedidos", "Sim"},
      {"CobraTaxaEntrega", "Não"},
      {"PerguntaSeEntrega", "Sim"},
      {"AceitaQuantFracionada", "Não"},
      {"SolicitaCadastroCliente", "Não"},
  };
  for (int i = 1; i <= 10; ++i) row.emplace_back("ValorEntrega" + std::to_string(i), 0);
  for (int i = 1; i <= 10; ++i) row.emplace_back("DistanciaMax" + std::to_string(i), 0);
  row.emplace_back("DistanciaMaxima", 0);
  row.emplace_back("PrevisaoEntrega", 0);
  row.emplace_back("PrevisaoRetirada", 0);
  row.emplace_back("SexoAtendente", "Homem");
  row.emplace_back("NomeAtendente", "Atendente");
  row.emplace_back("AvisoNovoPedido", "Novo Pedido");
  for (const char* day : {"Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"}) {
    row.emplace_back(std::string("HorarioInicio") + day, "00:00:00");
    row.emplace_back(std::string("HorarioFinal") + day, "23:59:59");
  }
  row.emplace_back("BootAtivo", "True");
  row.emplace_back("SomenteEnvioFila", "False");
  row.emplace_back("AutoUpdateJS", "False");
  row.emplace_back("IntervaloAposPedido", "10 minutos");
  row.emplace_back("TempoInatividade", "30 minutos");
  return row;
}

bool tableIsEmpty(window::WindowState& state) {
  db::Query presence(state.ConexaoLocal);
  presence.setSql("SELECT Id FROM doveriroverazi.configuracoes LIMIT 1");
  presence.open();
  return presence.rowCount() == 0;
}

}  // namespace

void applyMessagingDefaults(window::WindowState& state) {
  try {
    if (!tableIsEmpty(state)) return;

    db::ConnectionSettings settings = state.ConexaoLocal.settings();
    settings.database = "doveriroverazi";
    settings.connectTimeout = std::chrono::seconds(1);
    state.ConexaoLocalWhats.close();
    state.ConexaoLocalWhats.setSettings(settings);
    state.ConexaoLocalWhats.open();
    if (!state.ConexaoLocalWhats.isOpen()) return;

    // One statement: a table lacking any of the columns gets no row at all.
    std::string columns;
    std::string markers;
    std::vector<db::Param> values;
    for (auto& [column, value] : defaultRow()) {
      columns += (columns.empty() ? "`" : ", `") + column + "`";
      markers += markers.empty() ? "?" : ", ?";
      values.push_back(std::move(value));
    }
    db::Query MyQueryConfiguracoes(state.ConexaoLocalWhats);
    MyQueryConfiguracoes.setSql("INSERT INTO configuracoes (" + columns + ") VALUES (" + markers + ")");
    MyQueryConfiguracoes.execute(values);
  } catch (const std::exception&) {
    // the messaging module's table stays as it was
  }
}

}  // namespace app
