#include "window/installation_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace {

TEST(InstallationSettings, ReadsEveryKnownKeyWhateverItsLetterCase) {
  const auto load = window::parseInstallationSettings(
      "; comentário\r\n"
      "[Cliente]\r\nCodigo = 0042\r\n"
      "[cifra]\r\norigem=abc\r\nDESTINO=def\r\n"
      "[Portal]\r\nConsultaServerIP=1.2.3.4\r\nConsultaServerUsuario=u\r\nConsultaServerSenha=s\r\n"
      "HostFtp=h\r\nUsuarioFtp=uf\r\nSenhaFtp=sf\r\n"
      "[Servidor]\r\nSenha=xyz\r\n"
      "[Atualizacao]\r\nEnderecoBase=http://127.0.0.1:8080/\r\nDescompactador=/usr/bin/7zz\r\n"
      "EsperaDescompactadorMinutos=5\r\nSilencioDownloadSegundos=90\r\nLimiteDownloadMegabytes=512\r\n"
      "[Servicos]\r\nEsperaSegundos=15\r\nPastaScripts=/tmp/init.d\r\nGerenciador=scripts\r\n");
  EXPECT_TRUE(load.problems.empty());
  const auto& s = load.settings;
  EXPECT_EQ(s.CodigoCliente, "0042");
  EXPECT_EQ(s.sourceAlphabet, "abc");
  EXPECT_EQ(s.targetAlphabet, "def");
  EXPECT_EQ(s.fallbackPortal.ConsultaServerIP, "1.2.3.4");
  EXPECT_EQ(s.fallbackPortal.ConsultaServerUsuario, "u");
  EXPECT_EQ(s.fallbackPortal.ConsultaServerSenha, "s");
  EXPECT_EQ(s.fallbackPortal.HostFtp, "h");
  EXPECT_EQ(s.fallbackPortal.UsuarioFtp, "uf");
  EXPECT_EQ(s.fallbackPortal.SenhaFtp, "sf");
  EXPECT_EQ(s.servidorAccountPassword, "xyz");
  EXPECT_EQ(s.builtInBaseAddress, "http://127.0.0.1:8080/");
  EXPECT_EQ(s.archiverProgram, "/usr/bin/7zz");
  EXPECT_EQ(s.archiverWaitMinutes, 5);
  EXPECT_EQ(s.transferSilenceSeconds, 90);
  EXPECT_EQ(s.transferLimitMegabytes, 512);
  EXPECT_EQ(s.serviceWaitSeconds, 15);
  EXPECT_EQ(s.initScriptFolder, "/tmp/init.d");
  const sysutil::ServiceSettings service = window::serviceSettings(s);
  EXPECT_EQ(service.manager, sysutil::ServiceManager::initScripts);
  EXPECT_EQ(service.initScriptFolder, "/tmp/init.d");
  EXPECT_EQ(service.waitBound, std::chrono::seconds(15));
}

TEST(InstallationSettings, DefaultsWhereTheFileIsSilent) {
  const auto load = window::parseInstallationSettings("");
  EXPECT_EQ(load.settings.archiverProgram, "7zz");
  EXPECT_EQ(load.settings.archiverWaitMinutes, 30);
  EXPECT_EQ(load.settings.serviceWaitSeconds, 60);
  EXPECT_EQ(load.settings.transferSilenceSeconds, 60);
  EXPECT_EQ(load.settings.transferLimitMegabytes, 2048);
  EXPECT_EQ(load.settings.sourceAlphabet, window::kDefaultSourceAlphabet);
  EXPECT_TRUE(load.settings.CodigoCliente.empty());
}

TEST(InstallationSettings, ProblemsAreListedAndBadNumbersKeepTheDefault) {
  const auto load = window::parseInstallationSettings(
      "[Atualizacao]\nEsperaDescompactadorMinutos=abc\nSilencioDownloadSegundos=0\n[X]\nY=1\nsem igual\n"
      "[Servicos]\nGerenciador=windows\n[Atualizacao]\nLimiteDownloadMegabytes=-1\nLimiteDownloadMegabytes="
      "99999999999\n");
  EXPECT_EQ(load.problems.size(), 7u);
  EXPECT_EQ(load.settings.archiverWaitMinutes, 30);
  EXPECT_EQ(load.settings.transferSilenceSeconds, 60);
  EXPECT_EQ(load.settings.transferLimitMegabytes, 2048);
}

TEST(InstallationSettings, FileReadableByOthersIsAProblemAndMissingFileIsNot) {
  const testsupport::ScratchFolder folder("settings");
  const auto file = folder / "RADOvidadevoze.ini";
  std::ofstream(file) << "[Cliente]\nCodigo=7\n";

  ::chmod(file.c_str(), 0600);
  auto load = window::loadInstallationSettings(file);
  EXPECT_TRUE(load.fileFound);
  EXPECT_TRUE(load.problems.empty());
  EXPECT_EQ(load.settings.CodigoCliente, "7");

  ::chmod(file.c_str(), 0644);
  load = window::loadInstallationSettings(file);
  ASSERT_EQ(load.problems.size(), 1u);
  EXPECT_NE(load.problems[0].find("outros usuários"), std::string::npos);

  load = window::loadInstallationSettings(folder / "absent.ini");
  EXPECT_FALSE(load.fileFound);
  EXPECT_TRUE(load.problems.empty());
}

// Only the owner may read the file: a bit for the group is as much a problem as one for others.
TEST(InstallationSettings, AnyAccessBeyondTheOwnerIsAProblem) {
  struct Case {
    mode_t mode;
    bool problem;
  };
  const Case cases[] = {
      {0600, false}, {0400, false}, {0640, true}, {0620, true}, {0610, true}, {0604, true}, {0602, true}, {0601, true},
  };
  const testsupport::ScratchFolder folder("settings");
  const auto file = folder / "RADOvidadevoze.ini";
  std::ofstream(file) << "[Cliente]\nCodigo=7\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    ::chmod(file.c_str(), c.mode);
    const auto load = window::loadInstallationSettings(file);
    EXPECT_EQ(load.settings.CodigoCliente, "7");
    if (c.problem) {
      ASSERT_EQ(load.problems.size(), 1u);
      EXPECT_EQ(load.problems[0], "o arquivo pode ser lido por outros usuários");
    } else {
      EXPECT_TRUE(load.problems.empty());
    }
  }
}

}  // namespace
