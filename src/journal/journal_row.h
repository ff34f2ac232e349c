// One row of the progress journal `TbAndamento` and the words its `Tipo` and
// `Situacao` columns hold (the grid draws an icon for each of them).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace journal {

struct JournalRow {
  std::string HoraInicio;       // "HH:MM:SS", the moment the row was opened
  std::string HoraTermino;      // "HH:MM:SS", empty while the row was never closed
  std::string AcaoExecutada;    // what was done, usually the status line of the step
  std::string LocalSalvamento;  // where the result went, or a short remark
  std::string Situacao;         // "Sucesso" or "Falha", empty while open
  std::string Tipo;             // one of the words of `tipo`
};

// Widths of the text columns, in characters: longer texts are cut to them.
inline constexpr std::size_t kAcaoExecutadaWidth = 150;
inline constexpr std::size_t kLocalSalvamentoWidth = 150;
inline constexpr std::size_t kSituacaoWidth = 20;
inline constexpr std::size_t kTipoWidth = 15;

namespace tipo {
inline constexpr std::string_view rar = "rar";
inline constexpr std::string_view txt = "txt";
inline constexpr std::string_view processo = "processo";
inline constexpr std::string_view atencao = "atencao";
inline constexpr std::string_view script = "script";
inline constexpr std::string_view download = "download";
inline constexpr std::string_view lixeira = "lixeira";
inline constexpr std::string_view salvando = "salvando";
inline constexpr std::string_view copiando = "copiando";
inline constexpr std::string_view fechando = "fechando";

// In the order the grid compares them when it picks an icon.
inline constexpr std::array<std::string_view, 10> all = {rar,      txt,     processo, atencao,  script,
                                                         download, lixeira, salvando, copiando, fechando};
}  // namespace tipo

namespace situacao {
inline constexpr std::string_view Sucesso = "Sucesso";
inline constexpr std::string_view Falha = "Falha";
}  // namespace situacao

}  // namespace journal
