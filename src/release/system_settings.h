// The system settings row `LConfiguracoes` (release server address, enciphered
// portal parameters) and its loader `BuscaConfiguracoesQuelix`, with the
// installation's fallback portal parameters for older settings tables.
#pragma once

#include <optional>
#include <string>

#include "db/connection.h"
#include "window/installation_settings.h"
#include "window/settings_row.h"

namespace release {

// Reads the settings row from the local database into `settingsRow`, with the
// installation's portal parameters standing in for an older settings table.
// Afterwards the row is there, or closed when both statements failed. Never reports.
void BuscaConfiguracoesQuelix(db::Connection& ConexaoLocal, const window::FallbackPortal& fallback,
                              std::optional<window::SettingsRow>& settingsRow);

// The release portal's connection values, decoded.
struct PortalAccess {
  std::string server;
  std::string account;
  std::string password;
  std::string database;  // decoded prefix + "duzivazurezeduziv"
};

// Trims and decodes the four enciphered values of the settings row with the
// installation's cipher alphabets.
PortalAccess decodePortalAccess(const window::InstallationSettings& settings, const window::SettingsRow& row);

}  // namespace release
