#include "release/catalogue_filling.h"

#include "db/query.h"
#include "release/built_in_packages.h"
#include "release/package_safety.h"
#include "release/release_folder.h"
#include "sysutil/text_helpers.h"

namespace release {

bool fillCatalogueFromPortal(window::WindowState& state) {
  db::Query QRapidaExterna(state.ConexaoExterna);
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
    state.cdsArquivosAtualizar.append(std::move(record));
  }
  state.fields.BaixouListaArq = true;
  return true;
}

std::string builtInBaseAddress(const window::WindowState& state) {
  if (state.LConfiguracoes) {
    const std::string releaseServer = sysutil::trimmed(state.LConfiguracoes->FtpAtualizacoes);
    if (isHttpUrl(releaseServer)) return releaseServer;
  }
  return sysutil::trimmed(state.settings.builtInBaseAddress);
}

void fillCatalogueFromBuiltInList(window::WindowState& state) {
  const std::string base = builtInBaseAddress(state) + kReleaseFolder;
  int position = 0;
  for (const BuiltInPackage& package : kBuiltInPackages) {
    window::PackageRecord record;
    record.Id = ++position;
    record.Arquivo = package.Arquivo;
    record.CaminhoRemoto = base + package.Arquivo;
    record.CaminhoLocal = package.CaminhoLocal;
    record.ExePasta = package.ExePasta;
    record.marcado = window::kTrue;
    state.cdsArquivosAtualizar.append(std::move(record));
  }
}

}  // namespace release
