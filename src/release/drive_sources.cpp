#include "release/drive_sources.h"

namespace release {
namespace {

constexpr const char* kInstallation = "\\Instalação Sistema Comercial\\01 - Instalação Sistema Principal\\";
constexpr const char* kMainSystem = "04 - Sistema Principal\\VOZUzavevoz\\Quelix\\";
constexpr const char* kWebMobile = "05 - Aplicativo Web Mobile\\";

std::string relativeFolder(DriveSource source) {
  const std::string main = kMainSystem;
  switch (source) {
    case DriveSource::Main: return main;
    case DriveSource::IFood: return main + "iFood\\";
    case DriveSource::Web: return std::string(kWebMobile) + "ComandaWeb\\DUDUrarorirOzo\\";
    case DriveSource::Mobile: return std::string(kWebMobile) + "Modulos Mobile\\";
    case DriveSource::Schemas: return main + "NFE\\Schemas\\";
    case DriveSource::Icons: return main + "icones\\";
    case DriveSource::Reports: return main + "Relatorios\\Fast\\";
    case DriveSource::Node: return main + "RODUvoruze\\";
  }
  return main;
}

}  // namespace

std::string driveSourceFolder(DriveSource source, const std::string& drive) {
  return drive + kInstallation + relativeFolder(source);
}

}  // namespace release
