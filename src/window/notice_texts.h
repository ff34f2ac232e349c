// The texts of the tray balloons and of the notice origin.
#pragma once

namespace window::notice_texts {

inline constexpr const char* kAvisoDownload = "AvisoDownload";
inline constexpr const char* kTerminoDownload = "TerminoDownload";

inline constexpr const char* kDownloadTitle = "Download de Arquivos";
inline constexpr const char* kDownloadText =
    "O sistema irá baixar os arquivos para atualização, Assim que terminar iremos te avisar !";
inline constexpr const char* kNewVersionTitle = "Nova atualização";
inline constexpr const char* kNewVersionText = "Uma NOVA VERSÃO do sistema foi baixada. Para Atualizar, Clique aqui !";

}  // namespace window::notice_texts
