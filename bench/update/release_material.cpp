#include "release_material.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/archive_builder.h"

namespace updatebench {
namespace {

// Bytes no compressor can shrink, different for every seed.
void writeIncompressible(const std::filesystem::path& file, std::size_t size, std::uint64_t seed) {
  std::vector<std::uint64_t> block(1024 * 1024 / sizeof(std::uint64_t));
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (std::size_t written = 0; written < size; written += block.size() * sizeof(std::uint64_t)) {
    for (std::uint64_t& word : block) {  // xorshift64*
      state ^= state >> 12;
      state ^= state << 25;
      state ^= state >> 27;
      word = state * 0x2545F4914F6CDD1Dull;
    }
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string sixDigits(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%06d", number);
  return text;
}

// A script as the maker writes them: a new table, its first rows, a column added later, a correction.
// The middle one also holds a statement that keeps the server busy for 5 s, as
// a large ALTER TABLE on a shop's real data does: the window must stay painted.
std::string scriptText(int number) {
  const std::string table = "carga_" + sixDigits(number);
  std::string sql = number == ReleaseMaterial::kLongStatementScript ? "DO SLEEP(5);\n" : "";
  sql +=
      "CREATE TABLE " + table + " (id INT PRIMARY KEY, descricao VARCHAR(60) NOT NULL, valor DECIMAL(10,2) NULL);\n";
  for (int batch = 0; batch < 2; ++batch) {
    sql += "INSERT INTO " + table + " (id, descricao, valor) VALUES ";
    for (int row = 1; row <= 20; ++row) {
      const int id = batch * 20 + row;
      sql += (row > 1 ? ", (" : "(") + std::to_string(id) + ", 'Item " + std::to_string(id) + " do script " +
             sixDigits(number) + "', " + std::to_string(id % 90) + ".25)";
    }
    sql += ";\n";
  }
  sql += "ALTER TABLE " + table + " ADD COLUMN observacao VARCHAR(80) NULL;\n";
  sql += "UPDATE " + table + " SET observacao = 'revisado; conferido' WHERE id <= 10;\n";
  return sql;
}

}  // namespace

std::string ReleaseMaterial::packageName(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "Pacote%02d", number);
  return text;
}

ReleaseMaterial::ReleaseMaterial() {
  char pattern[] = "/tmp/updater-bench-update-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  www_ = folder_ / "www";
  std::filesystem::create_directories(www_ / "pacotes");
  std::filesystem::create_directories(www_ / "AtualizacaoSistema");
  std::filesystem::create_directories(folder_ / "new");
  std::filesystem::create_directories(folder_ / "old");
  // nginx's worker may run under another account: it must reach the files.
  std::filesystem::permissions(folder_, std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                               std::filesystem::perm_options::add);

  for (int number = 1; number <= kPackages; ++number) {
    writeIncompressible(newProgram(number), kPackageBytes, static_cast<std::uint64_t>(2 * number));
    writeIncompressible(oldProgram(number), kPackageBytes, static_cast<std::uint64_t>(2 * number + 1));
    testsupport::make7z(packageArchive(number), folder_ / "new", {newProgram(number).filename().string()});
  }

  std::vector<std::pair<std::string, std::string>> scripts;
  std::ofstream all(allScripts(), std::ios::binary | std::ios::trunc);
  for (int number = kFirstScript; number <= kLastScript; ++number) {
    scripts.emplace_back(sixDigits(number) + ".txt", scriptText(number));
    all << scripts.back().second;
  }
  all.close();
  if (!all) throw std::runtime_error("cannot write " + allScripts().string());
  testsupport::make7zOfTexts(scriptsArchive(), scripts);
}

ReleaseMaterial::~ReleaseMaterial() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path ReleaseMaterial::packageArchive(int number) const {
  return www_ / "pacotes" / (packageName(number) + ".7z");
}
std::filesystem::path ReleaseMaterial::scriptsArchive() const { return www_ / "AtualizacaoSistema" / "Scripts.7z"; }
std::filesystem::path ReleaseMaterial::newProgram(int number) const {
  return folder_ / "new" / (packageName(number) + ".exe");
}
std::filesystem::path ReleaseMaterial::oldProgram(int number) const {
  return folder_ / "old" / (packageName(number) + ".exe");
}
std::filesystem::path ReleaseMaterial::allScripts() const { return folder_ / "scripts.sql"; }

}  // namespace updatebench
