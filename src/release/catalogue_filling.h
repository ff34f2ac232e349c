// Filling the package catalogue `cdsArquivosAtualizar`: from the portal's
// table `ArquivosAtualizacao`, or from the built-in list of a removable-drive run.
#pragma once

#include <string>

#include "window/window_state.h"

namespace release {

// Appends one record per row of `ArquivosAtualizacao` on the open portal
// connection, in `id` order, numbered from 1, null columns as empty texts,
// `Baixou2Plano` "False" and `marcado` "True". Sets `BaixouListaArq` when
// there was at least one row and says so. Errors of the query (a missing
// table) are thrown as db::Error.
[[nodiscard]] bool fillCatalogueFromPortal(window::WindowState& state);

// The release server address the built-in rows' `CaminhoRemoto` start with:
// the settings row's `FtpAtualizacoes`, the server the run fetches the
// archiver and the scripts from, when it is an http or https address; else the
// installation's own setting (`builtInBaseAddress`).
std::string builtInBaseAddress(const window::WindowState& state);

// Appends the 24 built-in packages: `marcado` "True", `Baixou2Plano` empty,
// `CaminhoRemoto` = base address + the release folder ("AtualizacaoSistema/") + `Arquivo`.
void fillCatalogueFromBuiltInList(window::WindowState& state);

}  // namespace release
