#include "release/portal_connection.h"

#include <chrono>
#include <string>

#include "db/error.h"
#include "release/release_check_texts.h"
#include "release/system_settings.h"

namespace release {
namespace {

constexpr std::chrono::seconds kPortalConnectTimeout{5};

db::ConnectionSettings portalSettings(const window::WindowState& state) {
  const window::SettingsRow row = state.LConfiguracoes.value_or(window::SettingsRow{});
  const PortalAccess access = decodePortalAccess(state.settings, row);
  db::ConnectionSettings settings;
  db::setServerAddress(settings, access.server);
  settings.account = access.account;
  settings.password = access.password;
  settings.database = access.database;
  settings.connectTimeout = kPortalConnectTimeout;
  return settings;
}

}  // namespace

void connectToPortal(window::WindowState& state) {
  db::Connection& portal = state.ConexaoExterna;
  if (!portal.isOpen()) portal.setSettings(portalSettings(state));

  state.setStatus(texts::kConnectingTo + portal.settings().server);
  state.wait(std::chrono::milliseconds(300));

  if (!portal.isOpen()) {
    // The connector would take an empty address for this machine's own server.
    if (portal.settings().server.empty()) throw db::ConnectionError(0, "portal address not set");
    portal.open();
  }
  if (portal.isOpen()) state.fields.ConectadoRemoto = true;
}

}  // namespace release
