#include "window/installation_settings.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "sysutil/codepage.h"
#include "sysutil/text_helpers.h"

namespace window {
namespace {

using Setter = std::function<bool(InstallationSettings&, const std::string&)>;

Setter text(std::string InstallationSettings::*member) {
  return [member](InstallationSettings& s, const std::string& value) {
    s.*member = value;
    return true;
  };
}

Setter fallback(std::string FallbackPortal::*member) {
  return [member](InstallationSettings& s, const std::string& value) {
    s.fallbackPortal.*member = value;
    return true;
  };
}

Setter positive(int InstallationSettings::*member) {
  return [member](InstallationSettings& s, const std::string& value) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number <= 0) return false;
    s.*member = number;
    return true;
  };
}

bool setServiceManager(InstallationSettings& s, const std::string& value) {
  if (value == "automatico") {
    s.serviceManager = sysutil::ServiceManager::automatic;
  } else if (value == "systemd") {
    s.serviceManager = sysutil::ServiceManager::systemd;
  } else if (value == "scripts") {
    s.serviceManager = sysutil::ServiceManager::initScripts;
  } else {
    return false;
  }
  return true;
}

// "section.key" (lower case) -> how the value is stored.
const std::map<std::string, Setter>& knownKeys() {
  static const std::map<std::string, Setter> keys = {
      {"cliente.codigo", text(&InstallationSettings::CodigoCliente)},
      {"cifra.origem", text(&InstallationSettings::sourceAlphabet)},
      {"cifra.destino", text(&InstallationSettings::targetAlphabet)},
      {"portal.hostftp", fallback(&FallbackPortal::HostFtp)},
      {"portal.usuarioftp", fallback(&FallbackPortal::UsuarioFtp)},
      {"portal.senhaftp", fallback(&FallbackPortal::SenhaFtp)},
      {"portal.consultaserverip", fallback(&FallbackPortal::ConsultaServerIP)},
      {"portal.consultaserverusuario", fallback(&FallbackPortal::ConsultaServerUsuario)},
      {"portal.consultaserversenha", fallback(&FallbackPortal::ConsultaServerSenha)},
      {"servidor.senha", text(&InstallationSettings::servidorAccountPassword)},
      {"atualizacao.enderecobase", text(&InstallationSettings::builtInBaseAddress)},
      {"atualizacao.descompactador", text(&InstallationSettings::archiverProgram)},
      {"atualizacao.esperadescompactadorminutos", positive(&InstallationSettings::archiverWaitMinutes)},
      {"atualizacao.silenciodownloadsegundos", positive(&InstallationSettings::transferSilenceSeconds)},
      {"atualizacao.limitedownloadmegabytes", positive(&InstallationSettings::transferLimitMegabytes)},
      {"servicos.esperasegundos", positive(&InstallationSettings::serviceWaitSeconds)},
      {"servicos.pastascripts", text(&InstallationSettings::initScriptFolder)},
      {"servicos.gerenciador", setServiceManager},
  };
  return keys;
}

}  // namespace

SettingsLoad parseInstallationSettings(const std::string& text) {
  SettingsLoad load;
  std::istringstream lines(text);
  std::string line;
  std::string section;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::string content = sysutil::trimmed(line);
    if (content.empty() || content[0] == ';' || content[0] == '#') continue;
    if (content.front() == '[' && content.back() == ']') {
      section = sysutil::lowerAscii(sysutil::trimmed(content.substr(1, content.size() - 2)));
      continue;
    }
    const auto equals = content.find('=');
    if (equals == std::string::npos) {
      load.problems.push_back("linha " + std::to_string(number) + " sem '='");
      continue;
    }
    const std::string key = section + "." + sysutil::lowerAscii(sysutil::trimmed(content.substr(0, equals)));
    const std::string value = sysutil::trimmed(content.substr(equals + 1));
    const auto known = knownKeys().find(key);
    if (known == knownKeys().end()) {
      load.problems.push_back("chave desconhecida na linha " + std::to_string(number));
    } else if (!known->second(load.settings, value)) {
      load.problems.push_back("valor inválido na linha " + std::to_string(number));
    }
  }
  return load;
}

sysutil::ServiceSettings serviceSettings(const InstallationSettings& settings) {
  sysutil::ServiceSettings service;
  service.manager = settings.serviceManager;
  service.initScriptFolder = settings.initScriptFolder;
  service.waitBound = std::chrono::seconds(settings.serviceWaitSeconds);
  return service;
}

SettingsLoad loadInstallationSettings(const std::filesystem::path& hostPath) {
  std::ifstream file(hostPath, std::ios::binary);
  if (!file) return SettingsLoad{};
  std::ostringstream bytes;
  bytes << file.rdbuf();
  SettingsLoad load = parseInstallationSettings(sysutil::decodeFileText(bytes.str()));
  load.fileFound = true;

#ifndef _WIN32
  // The file holds secrets: only the updater's own account may read it. (On Windows
  // the installation folder's access list decides, not bits of the file.)
  struct stat status {};
  if (::stat(hostPath.c_str(), &status) == 0 && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    load.problems.push_back("o arquivo pode ser lido por outros usuários");
  }
#endif
  return load;
}

}  // namespace window
