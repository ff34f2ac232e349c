// The connection to the maker's release portal `ConexaoExterna`, made from the
// decoded settings row and kept open for the next run.
#pragma once

#include <optional>

#include "db/connection.h"
#include "window/installation_settings.h"
#include "window/settings_row.h"
#include "window/step_context.h"

namespace release {

// The portal's connection and what it is made from: the settings row with the
// enciphered access, and the installation's settings with the cipher alphabets.
struct PortalContext {
  db::Connection& ConexaoExterna;
  const std::optional<window::SettingsRow>& LConfiguracoes;
  const window::InstallationSettings& settings;
};

// Gives `ConexaoExterna` the decoded portal settings unless it is open already
// (an open connection is reused unchanged), shows "Conectando no Servidor: "
// with the server's address only, waits 300 ms and opens it when closed.
// Afterwards `ConectadoRemoto` is true when the connection is open. Throws
// db::Error (or any error of the decoding) when it cannot be opened.
void connectToPortal(const window::StepContext& step, const PortalContext& context, bool& ConectadoRemoto);

}  // namespace release
