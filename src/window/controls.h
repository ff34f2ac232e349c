// The controls model of the main window `TF_AtualizadorBase`: every control the
// updater drives, under its own name, with its design-time caption and state.
#pragma once

#include <string>
#include <vector>

#include "window/control.h"
#include "window/operator_stop_texts.h"

namespace window {

enum class Page { TsAndamento, TsLogs };

struct WindowGeometry {
  int left = 0;
  int top = 0;
  int width = 1024;  // outer size for a 1008 x 670 client area
  int height = 709;
  int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;  // 0 = no constraint
};

struct Controls {
  // Identity and versions (top panel).
  Control LbNomeEmpresa = label("Nome Empresa");
  Control LbTerminal = label("NomeTerminal");
  Control LbCliente = label("000");
  Control LbVersaoAtual = label("000405");
  Control LbVersaoLiberada = label("******");

  // " Como deseja Atualizar "
  Control RbBuscaServidorZoz = label("Buscando no Servidor VOZUzavevoz");
  Control RbBuscaUnidadeLocal = Control{.caption = "Buscando na Unidade Local - (F:/)", .checked = true};

  // " Download por  " and " Banco de Dados " share one place; at most one is visible.
  Control GbTipoDownload = label(" Download por  ");
  Control RbHttp = Control{.caption = "Http", .checked = true};
  Control RbFtp = Control{.caption = "Ftp", .enabled = false};
  Control GbAtualizaBD = label(" Banco de Dados ");
  Control CbRodaScripts = label("Atualizar Banco");

  // " Tempo " and " Atualizar " share one place too: the choice before a run, the clock during it.
  Control GbTempo = hidden(" Tempo ");
  Control LbTempo = label("000");
  Control GbSelecao = label(" Atualizar ");
  Control RbTodos = Control{.caption = "Todos", .checked = true};
  Control RbSelecionar = label("Selecionar");

  // Status line and progress.
  Control LbGeral = Control{.caption = "Processamento Geral:", .fontColor = FontColor::Blue};
  Control LbSize = Control{.caption = "0 %", .fontColor = FontColor::Red};
  Control BarraAtual = Control{};

  // The three buttons at the top right.
  Control BtnAtualizar = Control{.caption = "Atualizar Sistema", .fontColor = FontColor::Blue};
  Control BtnCancelar = Control{.caption = operator_stop_texts::kStopUpdate, .enabled = false};
  Control BtnFechar = label("Fechar Atualizador");

  // Blinking notice after a background download.
  Control PnAvisoClique = hidden("CLIQUE EM ATUALIZAR SISTEMA ");
  Control img01 = Control{};

  // Pages: the journal and the error list.
  Page PageControl1 = Page::TsAndamento;
  Control TsAndamento = label("Andamento da Atualização");
  Control TsLogs = label("Erros e Avisos");
  Control PnGridAndamento = Control{};
  Control BtnSalvar = Control{};
  Control BtnParar = Control{.visible = false, .hint = operator_stop_texts::kStopUpdate};

  // Hidden helpers of the form: never drawn, kept as state.
  std::vector<std::string> ListBox1;  // scratch list the identity files are read into
  std::vector<std::string> MmScriptBase = {
      "DROP TRIGGER IF EXISTS `TriggerTest`;",
      "CREATE TRIGGER `TriggerTest` AFTER DELETE ON `cest`",
      "  FOR EACH ROW BEGIN",
      "END;",
  };

  // The window itself.
  std::string caption = "ZOZ Solution  - Soluções Empresariais (Atualizador do Sistema)";
  WindowGeometry geometry;
};

// The percentage `LbSize` shows for the bar `BarraAtual`: "0 %" to "100 %".
std::string barPercentage(const Control& BarraAtual);

}  // namespace window
