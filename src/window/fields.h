// The public fields of the main window: the state every subsystem shares.
// Option flags are the texts read from the database ("True"/"False"); only
// "False" exactly counts as off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace window {

inline constexpr const char* kTrue = "True";
inline constexpr const char* kFalse = "False";

// An option flag counts as off only when it is exactly "False".
inline bool isOn(const std::string& flag) { return flag != kFalse; }

struct Fields {
  std::uint8_t vCancelar = 0;  // 1 = the operator asked the running update to stop
  std::string OrigemAviso;     // "AvisoDownload" or "TerminoDownload"
  std::string CodigoCliente;
  std::string vStringUtils;
  std::string vPathBuscar;
  std::string VersaoLiberado;
  std::string NomeTerminal;

  std::string RestauranteMiniImpressora = kFalse;
  std::string UtilizaWhatsAPP = kFalse;
  std::string UtilizaMobileForcaVendas = kFalse;
  std::string UtilizaIFood = kFalse;
  std::string ExportaCardapioWEB = kFalse;
  std::string UtilizaMobileGarcon = kFalse;
  std::string TemMicroterminal = kFalse;
  std::string MesasServidorImpressao;
  std::string IdTerminalServerImpressao = "0";
  bool EmiteNotasFiscais = false;
  bool UtilizaTef = false;

  // The installed database version, as read at start-up and after the run;
  // `LbVersaoAtual` shows it.
  int vVersaoAtual = 0;
  std::string vScripNumero;
  bool FalhouScript = false;
  bool SegundoPlano = false;
  bool ConectadoRemoto = false;
  bool BaixouScripts = false;
  bool BaixouListaArq = false;
  bool JaMostrou = false;

  // Transfer watchdog.
  int ContadorGet = 0;
  int InicioDownload = 0;
  int LimiteTempoDownload = 45;
  std::int64_t FBytesToTransfer = 0;

  std::string InicioExecucao;
  std::string FimExecucao;
  std::vector<std::string> ScriptsRodar;  // extra SQL named by the portal for this client
  std::vector<std::string> AvisoTempUpdate;
};

// The operator asked the running update to stop (`vCancelar` is 1).
inline bool stopRequested(std::uint8_t vCancelar) { return vCancelar == 1; }
inline bool stopRequested(const Fields& fields) { return stopRequested(fields.vCancelar); }

}  // namespace window
