// The operator's texts of the start-up, word for word (spelling included) as
// operators and support know them from the suite; our own follow below.
#pragma once

namespace app::texts {

inline constexpr const char* kBackgroundSwitch = "/SegundoPlano";

inline constexpr const char* kTerminalFileMissing = "Arquivo de Configuração do Terminal não localizado, Verifique ";
inline constexpr const char* kServerFileMissing =
    "Arquivo de Configuração do Servidor de Banco de Dados não Localizado (servidor.txt) !";
inline constexpr const char* kLocalConnectionFailed =
    "Não foi possivel fazer a conexão com o Servidor de Banco de Dados Local, Verifique o IP do Servidor !";
inline constexpr const char* kLocalConnectionError =
    "Não foi possivel fazer a conexão com o Servidor de Banco de Dados Local, Verifique o IP do Servidor ! erro: ";
inline constexpr const char* kVersionLoadError =
    "Não foi possivel carregar as configurações com a versão atual do sistema do sistema ! erro: ";

// Our own: inputs that are checked before they are used.
inline constexpr const char* kServerFileIncomplete =
    "Arquivo de Configuração do Servidor de Banco de Dados incompleto (servidor.txt): são necessárias quatro linhas "
    "(servidor, usuário, senha e banco de dados) !";
inline constexpr const char* kClientCodeInvalid = "Código do cliente não configurado ou inválido (somente dígitos) em ";
inline constexpr const char* kSettingsProblems = "Verifique as configurações do atualizador em ";
inline constexpr const char* kSingleCopyCheckFailed =
    "Não foi possível verificar se o Atualizador já está aberto neste computador ! erro: ";
inline constexpr const char* kGrantRefused =
    "Não foi possível conceder os privilégios ao usuário Servidor do Banco de Dados ! erro: ";
inline constexpr const char* kSettingsUnreadable =
    "Não foi possível ler estas configurações do Banco de Dados Local; elas ficam com o valor padrão:";
inline constexpr const char* kCipherInvalid = "Alfabetos de decodificação inválidos nas configurações do atualizador: ";

}  // namespace app::texts
