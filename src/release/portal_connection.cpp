#include "release/portal_connection.h"

#include <chrono>
#include <string>

#include "db/error.h"
#include "release/release_check_texts.h"
#include "release/system_settings.h"

namespace release {
namespace {

constexpr std::chrono::seconds kPortalConnectTimeout{5};

db::ConnectionSettings portalSettings(const PortalContext& context) {
  const window::SettingsRow row = context.LConfiguracoes.value_or(window::SettingsRow{});
  const PortalAccess access = decodePortalAccess(context.settings, row);
  db::ConnectionSettings settings;
  db::setServerAddress(settings, access.server);
  settings.account = access.account;
  settings.password = access.password;
  settings.database = access.database;
  settings.connectTimeout = kPortalConnectTimeout;
  return settings;
}

}  // namespace

void connectToPortal(const window::StepContext& step, const PortalContext& context, bool& ConectadoRemoto) {
  db::Connection& portal = context.ConexaoExterna;
  if (!portal.isOpen()) portal.setSettings(portalSettings(context));

  step.setStatus(texts::kConnectingTo + portal.settings().server);
  step.wait(std::chrono::milliseconds(300));

  if (!portal.isOpen()) {
    // The connector would take an empty address for this machine's own server.
    if (portal.settings().server.empty()) throw db::ConnectionError(0, "portal address not set");
    portal.open();
  }
  if (portal.isOpen()) ConectadoRemoto = true;
}

}  // namespace release
