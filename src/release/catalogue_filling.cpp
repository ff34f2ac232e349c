#include "release/catalogue_filling.h"

#include "db/query.h"
#include "release/built_in_packages.h"
#include "release/package_safety.h"
#include "release/release_folder.h"
#include "sysutil/text_helpers.h"
#include "window/fields.h"

namespace release {

bool fillCatalogueFromPortal(db::Connection& ConexaoExterna, window::PackageCatalogue& cdsArquivosAtualizar,
                             bool& BaixouListaArq) {
  db::Query QRapidaExterna(ConexaoExterna);
  QRapidaExterna.setSql(
      "   SELECT *\n"
      "     FROM ArquivosAtualizacao\n"
      " ORDER BY id ASC");
  QRapidaExterna.open();
  if (!QRapidaExterna.isOpen() || QRapidaExterna.rowCount() == 0) return false;

  // An optional column: older portals do not have it.
  const bool withDigest = QRapidaExterna.hasField("Sha256");
  int position = 0;
  for (QRapidaExterna.first(); !QRapidaExterna.eof(); QRapidaExterna.next()) {
    const auto text = [&](const char* name) { return QRapidaExterna.fieldByName(name).asString(); };
    window::PackageRecord record;
    record.Id = ++position;
    record.Arquivo = text("Arquivo");
    record.CaminhoRemoto = text("CaminhoRemoto");
    record.CaminhoLocal = text("CaminhoLocal");
    record.ExePasta = text("ExePasta");
    if (withDigest) record.Sha256 = sysutil::trimmed(text("Sha256"));
    record.Baixou2Plano = window::kFalse;
    record.marcado = window::kTrue;
    cdsArquivosAtualizar.append(std::move(record));
  }
  BaixouListaArq = true;
  return true;
}

std::string builtInBaseAddress(const std::optional<window::SettingsRow>& LConfiguracoes,
                               const window::InstallationSettings& settings) {
  if (LConfiguracoes) {
    const std::string releaseServer = sysutil::trimmed(LConfiguracoes->FtpAtualizacoes);
    if (isHttpUrl(releaseServer)) return releaseServer;
  }
  return sysutil::trimmed(settings.builtInBaseAddress);
}

void fillCatalogueFromBuiltInList(const std::optional<window::SettingsRow>& LConfiguracoes,
                                  const window::InstallationSettings& settings,
                                  window::PackageCatalogue& cdsArquivosAtualizar) {
  const std::string base = builtInBaseAddress(LConfiguracoes, settings) + kReleaseFolder;
  int position = 0;
  for (const BuiltInPackage& package : kBuiltInPackages) {
    window::PackageRecord record;
    record.Id = ++position;
    record.Arquivo = package.Arquivo;
    record.CaminhoRemoto = base + package.Arquivo;
    record.CaminhoLocal = package.CaminhoLocal;
    record.ExePasta = package.ExePasta;
    record.marcado = window::kTrue;
    cdsArquivosAtualizar.append(std::move(record));
  }
}

}  // namespace release
