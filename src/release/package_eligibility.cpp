#include "release/package_eligibility.h"

#include <optional>
#include <string>

#include "window/installation_paths.h"
#include "window/terminal_role.h"

namespace release {
namespace {

using window::isOn;

struct Rule {
  bool skip;
  DriveSource source;
};

bool names(const window::PackageRecord& record, const char* text) {
  return record.Arquivo.find(text) != std::string::npos;
}

bool validationMachine(const PackageFiles& files) { return files.fileExists(window::paths::kValidationMarker); }
bool webAppInstalled(const PackageFiles& files) { return files.directoryExists(window::paths::kWebAppFolder); }

// The rules both chains share; nothing when none names the record.
std::optional<Rule> sharedRules(const window::PackageRecord& r, const window::Fields& f, const PackageFiles& files) {
  if (names(r, "ImpressorComandas")) {
    const bool noPrintingFeature =
        !isOn(f.RestauranteMiniImpressora) && !isOn(f.UtilizaWhatsAPP) && !isOn(f.ExportaCardapioWEB);
    return Rule{noPrintingFeature || f.MesasServidorImpressao != f.IdTerminalServerImpressao, DriveSource::Main};
  }
  if (names(r, "VIVOve")) return Rule{!isOn(f.UtilizaWhatsAPP), DriveSource::Main};
  if (names(r, "VodivoRIvur")) return Rule{!isOn(f.UtilizaIFood), DriveSource::IFood};
  // The micro-terminal program, which catalogues list under either name.
  if (names(r, "DEZ_Uzezerezedoru") || names(r, "Microterminal")) {
    return Rule{!isOn(f.TemMicroterminal) || !window::isServerTerminal(f), DriveSource::Main};
  }
  if (names(r, "VIVEroveriZID") || names(r, "CentralDados")) {
    return Rule{!isOn(f.UtilizaMobileForcaVendas), DriveSource::Main};
  }
  if (names(r, "DUDUrarorirOzo")) {
    const bool unused = !isOn(f.UtilizaMobileGarcon) && !isOn(f.ExportaCardapioWEB);
    return Rule{unused || validationMachine(files) || !webAppInstalled(files), DriveSource::Web};
  }
  if (names(r, "RODUvoruze") && r.ExePasta.is(window::PackageKind::Exe)) {
    return Rule{!isOn(f.UtilizaMobileGarcon) || !webAppInstalled(files) || !files.fileInWorkingFolder(r.Arquivo),
                DriveSource::Mobile};
  }
  if (names(r, "DEDIvedeViriro")) {
    return Rule{!isOn(f.UtilizaMobileForcaVendas) || !files.fileInWorkingFolder(r.Arquivo), DriveSource::Mobile};
  }
  return std::nullopt;
}

std::optional<Rule> nodeRule(const window::PackageRecord& r, const window::Fields& f, const PackageFiles& files) {
  if (names(r, "RODUvoruzeNode") && r.ExePasta.is(window::PackageKind::Pasta)) {
    return Rule{!isOn(f.UtilizaMobileGarcon) || validationMachine(files), DriveSource::Node};
  }
  return std::nullopt;
}

bool tefPackage(const window::PackageRecord& r) {
  return names(r, "icones") || names(r, "ZEVIdi") || names(r, "ParamTerminal");
}

}  // namespace

bool releaseServerChainAllows(const window::PackageRecord& r, const window::Fields& f, const PackageFiles& files) {
  if (const auto rule = sharedRules(r, f, files)) return !rule->skip;
  if (names(r, "Schemas") || names(r, "Fast")) return f.EmiteNotasFiscais;
  if (tefPackage(r)) return f.UtilizaTef;
  if (names(r, "DEREzorodivaZezev")) return isOn(f.UtilizaWhatsAPP);
  if (const auto rule = nodeRule(r, f, files)) return !rule->skip;
  return true;
}

DriveVerdict removableDriveChain(const window::PackageRecord& r, const window::Fields& f, const PackageFiles& files) {
  if (const auto rule = sharedRules(r, f, files)) return {!rule->skip, rule->source};
  if (names(r, "Schemas")) return {f.EmiteNotasFiscais, DriveSource::Schemas};
  // The installed folder must be there already; a file target is no folder, so
  // only "icones" can pass on the drive.
  if (tefPackage(r)) return {f.UtilizaTef && files.directoryExists(r.CaminhoLocal), DriveSource::Icons};
  if (names(r, "Fast")) return {true, DriveSource::Reports};
  if (const auto rule = nodeRule(r, f, files)) return {!rule->skip, rule->source};
  return {true, DriveSource::Main};
}

bool installFromReleaseServer(const window::PackageRecord& record, const window::Fields& fields,
                              const PackageFiles& files) {
  return releaseServerChainAllows(record, fields, files) && !unticked(record) && !window::stopRequested(fields);
}

bool skippedByStop(const window::PackageRecord& record, const window::Fields& fields, const PackageFiles& files) {
  return window::stopRequested(fields) && releaseServerChainAllows(record, fields, files) && !unticked(record);
}

bool preDownload(const window::PackageRecord& record, const window::Fields& fields, const PackageFiles& files) {
  return releaseServerChainAllows(record, fields, files) && !unticked(record);
}

DriveVerdict installFromDrive(const window::PackageRecord& record, const window::Fields& fields,
                              const PackageFiles& files) {
  DriveVerdict verdict = removableDriveChain(record, fields, files);
  verdict.eligible = verdict.eligible && !unticked(record) && !window::stopRequested(fields);
  return verdict;
}

}  // namespace release
