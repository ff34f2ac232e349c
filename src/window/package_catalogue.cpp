#include "window/package_catalogue.h"

#include <ostream>

#include "sysutil/codepage.h"

namespace window {
namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

ExePastaField::ExePastaField(std::string text) : text_(std::move(text)) {
  if (text_ == "Exe") {
    kind_ = PackageKind::Exe;
  } else if (text_ == "Pasta") {
    kind_ = PackageKind::Pasta;
  }
}

std::ostream& operator<<(std::ostream& out, const ExePastaField& field) { return out << field.text(); }

std::string NomeTratadoArquivo(const PackageRecord& record) {
  if (record.Arquivo.find(".7z") == std::string::npos) return {};
  if (record.ExePasta.is(PackageKind::Exe)) return sysutil::utf8Left(replaceAll(record.Arquivo, ".7z", ".exe"), 50);
  if (record.ExePasta.is(PackageKind::Pasta)) return sysutil::utf8Left(replaceAll(record.Arquivo, ".7z", "/"), 50);
  return {};
}

void PackageCatalogue::append(PackageRecord record) {
  record.Arquivo = sysutil::utf8Left(record.Arquivo, 50);
  record.CaminhoRemoto = sysutil::utf8Left(record.CaminhoRemoto, 255);
  record.CaminhoLocal = sysutil::utf8Left(record.CaminhoLocal, 255);
  record.ExePasta = sysutil::utf8Left(record.ExePasta.text(), 5);
  record.Baixou2Plano = sysutil::utf8Left(record.Baixou2Plano, 5);
  record.marcado = sysutil::utf8Left(record.marcado, 5);
  records_.push_back(std::move(record));
}

}  // namespace window
