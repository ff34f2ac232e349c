// Filling the package catalogue `cdsArquivosAtualizar`: from the portal's
// table `ArquivosAtualizacao`, or from the built-in list of a removable-drive run.
#pragma once

#include <optional>
#include <string>

#include "db/connection.h"
#include "window/installation_settings.h"
#include "window/package_catalogue.h"
#include "window/settings_row.h"

namespace release {

// Appends to `cdsArquivosAtualizar` one record per row of
// `ArquivosAtualizacao` on the open portal connection `ConexaoExterna`, in `id`
// order, numbered from 1, null columns as empty texts, `Baixou2Plano` "False"
// and `marcado` "True". Sets `BaixouListaArq` when
// there was at least one row and says so. Errors of the query (a missing
// table) are thrown as db::Error.
[[nodiscard]] bool fillCatalogueFromPortal(db::Connection& ConexaoExterna,
                                           window::PackageCatalogue& cdsArquivosAtualizar, bool& BaixouListaArq);

// The release server address the built-in rows' `CaminhoRemoto` start with:
// the settings row's `FtpAtualizacoes`, the server the run fetches the
// archiver and the scripts from, when it is an http or https address; else the
// installation's own setting (`builtInBaseAddress`).
std::string builtInBaseAddress(const std::optional<window::SettingsRow>& LConfiguracoes,
                               const window::InstallationSettings& settings);

// Appends the 24 built-in packages: `marcado` "True", `Baixou2Plano` empty,
// `CaminhoRemoto` = base address + the release folder ("AtualizacaoSistema/") + `Arquivo`.
void fillCatalogueFromBuiltInList(const std::optional<window::SettingsRow>& LConfiguracoes,
                                  const window::InstallationSettings& settings,
                                  window::PackageCatalogue& cdsArquivosAtualizar);

}  // namespace release
