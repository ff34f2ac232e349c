// The catalogue `cdsArquivosAtualizar`: the packages a run may install, one
// record per package, in catalogue order.
#pragma once

#include <string>
#include <vector>

namespace window {

struct PackageRecord {
  int Id = 0;
  std::string Arquivo;        // 50
  std::string CaminhoRemoto;  // 255
  std::string CaminhoLocal;   // 255
  std::string ExePasta;       // "Exe" or "Pasta"
  std::string Baixou2Plano;   // "True" when the background pre-download holds the archive
  std::string marcado = "True";
  // The archive's SHA-256 as the portal gives it (column `Sha256`, hex);
  // empty when the portal has no such column or leaves it empty.
  std::string Sha256;
};

// Display name of the selection dialog: ".7z" turned into ".exe" for a file
// package and into "/" for a folder package; empty otherwise.
std::string NomeTratadoArquivo(const PackageRecord& record);

class PackageCatalogue {
 public:
  void clear() { records_.clear(); }
  void append(PackageRecord record);
  bool empty() const { return records_.empty(); }
  std::size_t size() const { return records_.size(); }

  std::vector<PackageRecord>& records() { return records_; }
  const std::vector<PackageRecord>& records() const { return records_; }

 private:
  std::vector<PackageRecord> records_;
};

}  // namespace window
