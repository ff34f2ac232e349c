// The system settings row `LConfiguracoes` (release server address, enciphered
// portal parameters) and its loader `BuscaConfiguracoesQuelix`, with the
// installation's fallback portal parameters for older settings tables.
#pragma once

#include <optional>
#include <string>

#include "window/window_state.h"

namespace release {

// Afterwards `LConfiguracoes` holds the settings row, or is closed when both
// statements failed. Never reports.
void BuscaConfiguracoesQuelix(window::WindowState& state);
// The same from its parts: the local database, the installation's portal
// parameters for an older settings table, and the row it fills.
void BuscaConfiguracoesQuelix(db::Connection& ConexaoLocal, const window::FallbackPortal& fallback,
                              std::optional<window::SettingsRow>& settingsRow);

// The release portal's connection values, decoded.
struct PortalAccess {
  std::string server;
  std::string account;
  std::string password;
  std::string database;  // decoded prefix + "duzivazurezeduziv"
};

// Trims and decodes the four enciphered values of the settings row.
PortalAccess decodePortalAccess(const window::WindowState& state, const window::SettingsRow& row);

}  // namespace release
