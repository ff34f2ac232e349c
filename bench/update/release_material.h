// What the release server offers in the benchmark, built once per process:
// 20 file packages of 10 MiB of incompressible bytes (so 7-Zip does real
// work), the older version of each as installed, and 200 numbered scripts of
// a few real statements each in "Scripts.7z".
#pragma once

#include <filesystem>
#include <string>

namespace updatebench {

class ReleaseMaterial {
 public:
  static constexpr int kPackages = 20;
  static constexpr std::size_t kPackageBytes = std::size_t{10} * 1024 * 1024;
  static constexpr int kFirstScript = 405;  // the installed database version of the test installation
  static constexpr int kScripts = 200;
  static constexpr int kLastScript = kFirstScript + kScripts - 1;
  static constexpr int kLongStatementScript = kFirstScript + kScripts / 2;

  ReleaseMaterial();
  ~ReleaseMaterial();
  ReleaseMaterial(const ReleaseMaterial&) = delete;
  ReleaseMaterial& operator=(const ReleaseMaterial&) = delete;

  // "Pacote07" for package 7 (1-based).
  static std::string packageName(int number);
  // The folder the web server publishes: pacotes/PacoteNN.7z and AtualizacaoSistema/Scripts.7z.
  const std::filesystem::path& www() const { return www_; }
  std::filesystem::path packageArchive(int number) const;
  std::filesystem::path scriptsArchive() const;
  // The program inside the package, and the older one the installation holds.
  std::filesystem::path newProgram(int number) const;
  std::filesystem::path oldProgram(int number) const;
  // Every numbered script in order, as one text for the mariadb client.
  std::filesystem::path allScripts() const;
  // The tables the scripts create, for a check that they ran.
  static std::string scriptTablePattern() { return "carga\\_%"; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path www_;
};

}  // namespace updatebench
