// The catalogue `cdsArquivosAtualizar`: the packages a run may install, one
// record per package, in catalogue order.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace window {

// What a package installs: one file, or a whole folder.
enum class PackageKind { Exe, Pasta };

// The catalogue's `ExePasta` text together with the kind it names, read once
// as the text is set: exactly "Exe" or "Pasta"; any other text names no kind
// (such a package is refused before anything is installed). The text itself is
// kept for the screen and the records that show it.
class ExePastaField {
 public:
  ExePastaField() = default;
  ExePastaField(std::string text);                                       // NOLINT: implicit on purpose
  ExePastaField(const char* text) : ExePastaField(std::string(text)) {}  // NOLINT: implicit on purpose

  const std::string& text() const { return text_; }
  std::optional<PackageKind> kind() const { return kind_; }
  bool is(PackageKind kind) const { return kind_ == kind; }

  friend bool operator==(const ExePastaField& field, std::string_view text) { return field.text_ == text; }

 private:
  std::string text_;
  std::optional<PackageKind> kind_;
};

std::ostream& operator<<(std::ostream& out, const ExePastaField& field);

struct PackageRecord {
  int Id = 0;
  std::string Arquivo;        // 50
  std::string CaminhoRemoto;  // 255
  std::string CaminhoLocal;   // 255
  ExePastaField ExePasta;     // 5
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
