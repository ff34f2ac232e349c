// The updater's own settings file of the installation,
// "C:\VOZUzavevoz\Quelix\RADOvidadevoze.ini": read, never written. Secrets in
// it are held enciphered like the suite's other secrets and never shown.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sysutil/services.h"
#include "window/installation_paths.h"
#include "window/password_cipher.h"

namespace window {

inline constexpr const char* kSettingsFile = "C:\\VOZUzavevoz\\Quelix\\RADOvidadevoze.ini";

// Portal parameters used when the settings table cannot give them; each enciphered.
struct FallbackPortal {
  std::string HostFtp;
  std::string UsuarioFtp;
  std::string SenhaFtp;
  std::string ConsultaServerIP;
  std::string ConsultaServerUsuario;
  std::string ConsultaServerSenha;
};

struct InstallationSettings {
  std::string CodigoCliente;  // the customer's client code, decimal digits
  std::string sourceAlphabet{kDefaultSourceAlphabet};
  std::string targetAlphabet{kDefaultTargetAlphabet};
  FallbackPortal fallbackPortal;
  std::string servidorAccountPassword;  // enciphered; given to the "Servidor" account by the grant
  std::string builtInBaseAddress;       // release server base for the built-in catalogue, ends in "/"
#ifdef _WIN32
  std::string archiverProgram = paths::kArchiverProgram;  // the installation's own 7zG.exe
#else
  std::string archiverProgram = "7zz";  // the distribution's 7-Zip, on the PATH or a full path
#endif
  int archiverWaitMinutes = 30;
  int serviceWaitSeconds = 60;
  int transferSilenceSeconds = 60;
  // The longest body one transfer may write (a package, the scripts archive, 7-Zip's files).
  int transferLimitMegabytes = 2048;
  std::string initScriptFolder = "/etc/init.d";
  sysutil::ServiceManager serviceManager = sysutil::ServiceManager::automatic;
};

// How the suite's services are stopped and started on this machine.
sysutil::ServiceSettings serviceSettings(const InstallationSettings& settings);

struct SettingsLoad {
  InstallationSettings settings;
  std::vector<std::string> problems;  // readable by others, unknown keys, bad numbers
  bool fileFound = false;
};

// Reads the settings file at `hostPath` (missing file: defaults). Never throws
// for the file's content; problems are listed for the caller to report.
SettingsLoad loadInstallationSettings(const std::filesystem::path& hostPath);

// Parses the settings text (sections and `key=value` lines).
SettingsLoad parseInstallationSettings(const std::string& text);

}  // namespace window
