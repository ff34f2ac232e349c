#include "release/portal_connection.h"

#include <chrono>
#include <string>

#include "db/error.h"
#include "release/release_check_texts.h"
#include "release/system_settings.h"

namespace release {
namespace {

constexpr std::chrono::seconds kPortalConnectTimeout{5};

// The portal's address may carry a port ("host:port") for portals that do not
// listen on the default one.
void splitServerAddress(const std::string& address, db::ConnectionSettings& settings) {
  const auto colon = address.rfind(':');
  const bool hasPort = colon != std::string::npos && colon + 1 < address.size() && address.find(':') == colon &&
                       address.size() - colon - 1 <= 5 &&
                       address.find_first_not_of("0123456789", colon + 1) == std::string::npos;
  if (hasPort) {
    settings.server = address.substr(0, colon);
    settings.port = static_cast<unsigned>(std::stoul(address.substr(colon + 1)));
  } else {
    settings.server = address;
  }
}

db::ConnectionSettings portalSettings(const window::WindowState& state) {
  const window::SettingsRow row = state.LConfiguracoes.value_or(window::SettingsRow{});
  const PortalAccess access = decodePortalAccess(state, row);
  db::ConnectionSettings settings;
  splitServerAddress(access.server, settings);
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
