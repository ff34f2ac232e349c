// The system settings row `LConfiguracoes`: release server address and the
// enciphered portal parameters, read from the local database.
#pragma once

#include <string>

namespace window {

struct SettingsRow {
  std::string ultima_atualizacao;
  std::string versao_sistema;
  std::string versao_bd;
  std::string restaurante_miniimpressora;
  std::string UtilizaWhatsAPP;
  std::string UtilizaMobileForcaVendas;
  std::string backupautomatico;
  std::string Utilizaifood;
  std::string ExportaCardapioWEB;
  std::string restaurante;
  std::string FtpAtualizacoes;  // base address of the release web server, ends with "/"
  std::string HostFtp;
  std::string UsuarioFtp;
  std::string SenhaFtp;
  std::string ConsultaServerIP;       // enciphered
  std::string ConsultaServerUsuario;  // enciphered
  std::string ConsultaServerSenha;    // enciphered
  std::string ConsultaServerBase;     // enciphered
  std::string MesasServidorImpressao;
};

}  // namespace window
