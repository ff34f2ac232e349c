// Whole update runs started from the installation drive, without a network:
// the private MariaDB server for the installation, a portal and release server
// that cannot be reached, the drive's scripts and packages, real 7-Zip backups.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "update_run_fixture.h"
#include "window/installation_paths.h"

namespace {

// Runs the updater from start-up to the end of an update and checks what it leaves behind: journal
// rows, error list, message boxes and installed files. Files put on the simulated F: drive are
// also recorded in a map, from which the signed manifest is built, so disk and manifest agree
// until a case changes one of them. The order matters: the drive is filled and signed first, then
// the window is started, because the source is chosen at start-up, and only then is the update
// button clicked. Old files hold "antiga" and new ones "nova", so reading a file back shows
// whether it was replaced.
constexpr const char* kSuccess = "processo | Atualização Finalizada | Finalizada (COM SUCESSO) | Sucesso";
constexpr const char* kWithErrors = "processo | Atualização Finalizada | Finalizada (COM ERROS) | Falha";
const std::string kQuelix = "C:\\VOZUzavevoz\\Quelix\\";
// Uses forward slashes and no leading slash because it is appended to the host folder that stands
// for F:, while kQuelix is a Windows path that the installation helper translates.
const std::string kDriveMain =
    "Instalação Sistema Comercial/01 - Instalação Sistema Principal/04 - Sistema Principal/VOZUzavevoz/Quelix/";

class DriveUpdateRun : public updatetest::UpdateRunFixture {
 public:
  void SetUp() override {
    UpdateRunFixture::SetUp();
    // Nothing answers on the portal's or the release server's address.
    sql("UPDATE quelix.configuracoes SET FtpAtualizacoes = 'http://127.0.0.1:1/', ConsultaServerIP = '" +
        encipher("127.0.0.1:1") + "'");
    // The next script beside the updater makes start-up choose the drive.
    onDrive("Atualizador/000405.txt", "UPDATE configuracoes SET ultima_atualizacao = '000405';\n");
    onDrive(kDriveMain + "Dravon.exe", "nova");
    onDrive(kDriveMain + "libeay32.dll", "nova");
    onDrive(kDriveMain + "NFE/Schemas/nfe_v4.xsd", "esquema novo");
    installation.writeFile(kQuelix + "Dravon.exe", "antiga");
    installation.writeFile(kQuelix + "libeay32.dll", "antiga");
    // Exists only in the installation, not on the drive. Its absence after a run shows that the
    // folder package replaces the old folder instead of being merged into it.
    installation.writeFile(kQuelix + "NFE\\Schemas\\antigo.xsd", "esquema antigo");
  }

  // Writes the file and records the same bytes under the same key, so a second call for one path
  // replaces both. Called after signDrive, it changes the disk while the manifest already written
  // keeps the old content.
  void onDrive(const std::string& relative, const std::string& content) {
    const auto file = installation.driveFolder('f') / std::filesystem::path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
    onTheDrive[relative] = content;
  }

  // The drive as it stands signed by `signer` as release `number`: the
  // manifest and its signature beside the updater, the maker's key installed.
  void signDrive(const testsupport::ReleaseSigner& signer, std::int64_t number) {
    // The header and the signature's comment must carry the same release number. The lines follow
    // in the map's key order, so the manifest does not depend on the order in which files were
    // added, and the signature covers the finished text.
    std::string manifest = testsupport::ReleaseSigner::header(number);
    for (const auto& [name, bytes] : onTheDrive) manifest += testsupport::ReleaseSigner::fileLine(name, bytes);
    const std::string signature = signer.sign(manifest, testsupport::ReleaseSigner::releaseComment(number));
    const auto beside = installation.driveFolder('f') / "Atualizador";
    // The folder already exists because SetUp put the script there; a stream would not create it.
    // Each stream is a temporary, so the file is flushed and closed at the end of its statement,
    // before a run can read it.
    std::ofstream(beside / "ManifestoAtualizacao.txt", std::ios::binary) << manifest;
    std::ofstream(beside / "ManifestoAtualizacao.txt.minisig", std::ios::binary) << signature;
    installation.writeFile(updatetest::kMakerKeyFile, signer.publicKey());
  }

  std::map<std::string, std::string> onTheDrive;  // path from the drive's root, bytes

  void startFromTheDrive() {
    start();
    // The streamed text is evaluated only when the assertion fails, which is when there is a box
    // whose text can be taken.
    ASSERT_TRUE(view.boxes.empty()) << view.boxTexts().front();
    ASSERT_TRUE(controls().RbBuscaUnidadeLocal.checked);
  }
};

TEST_F(DriveUpdateRun, WithoutNetworkTheDrivesPackagesAreInstalled) {
  startFromTheDrive();

  window->BtnAtualizarClick();

  EXPECT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal());
  EXPECT_TRUE(state().mErros.isEmptyTrimmed()) << state().mErros.text();
  EXPECT_EQ(view.endRequests, 1);
  // The suite's own archiver files could not be fetched: the download's notices
  // and rows say so, and the run goes on.
  ASSERT_EQ(view.boxes.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // whatever follows the sentence is left open.
  for (const auto& box : view.boxes) {
    EXPECT_EQ(box.text.rfind("Não foi possivel fazer o download do arquivo, Verifique.", 0), 0u) << box.text;
  }
  EXPECT_TRUE(journalHas("rar | Baixando descompactador de arquivos (7zG.exe) | " + kQuelix + "7zG.exe | Falha"));
  EXPECT_TRUE(journalHas("rar | Baixando descompactador de arquivos (7z.dll) | " + kQuelix + "7z.dll | Falha"));
  EXPECT_EQ(controls().LbVersaoAtual.caption, "000405");
  EXPECT_EQ(state().cdsArquivosAtualizar.size(), 24u);  // the built-in list

  EXPECT_EQ(installation.readFile(kQuelix + "Dravon.exe"), "nova");
  EXPECT_EQ(installation.readFile(kQuelix + "libeay32.dll"), "nova");
  EXPECT_EQ(installation.readFile(kQuelix + "NFE\\Schemas\\nfe_v4.xsd"), "esquema novo");
  EXPECT_FALSE(installation.files().fileExists(kQuelix + "NFE\\Schemas\\antigo.xsd"));
  // The backup must hold exactly the one replaced program, under its bare name without a folder.
  EXPECT_EQ(testsupport::list7z(installation.hostPath(kQuelix + "BackupAtualizacao\\Dravon.7z")),
            std::vector<std::string>{"Dravon.exe"});
  EXPECT_TRUE(journalHas("copiando | Copiando Dravon.exe da Unidade: (F:) | (Copy) Copiando Dravon.exe de (F:) para " +
                         kQuelix + "Dravon.exe | Sucesso"));
}

TEST_F(DriveUpdateRun, ASignedDriveIsVerifiedAndInstalled) {
  const testsupport::ReleaseSigner maker;
  signDrive(maker, 408);
  startFromTheDrive();

  window->BtnAtualizarClick();

  ASSERT_EQ(lastRow(), kSuccess) << testing::PrintToString(journal()) << state().mErros.text();
  const auto rows = journal();
  // The row is matched by its beginning and by the manifest path with the result, leaving the key
  // text between them uncompared.
  EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                         [](const std::string& row) {
                           return row.rfind("txt | Liberação 408 assinada pelo fabricante | Chave ", 0) == 0 &&
                                  row.find("F:\\Atualizador\\ManifestoAtualizacao.txt | Sucesso") != std::string::npos;
                         }),
            rows.end())
      << testing::PrintToString(rows);
  EXPECT_EQ(installation.readFile(kQuelix + "Dravon.exe"), "nova");
  EXPECT_EQ(installation.readFile(kQuelix + "NFE\\Schemas\\nfe_v4.xsd"), "esquema novo");
}

// What the drive carries that the maker did not sign is never run or
// installed; a script or a missing manifest refuses the whole run, before the
// suite is closed.
struct DriveFault {
  const char* what;
  // Runs between signing and start-up, so the manifest describes the drive as it was before the
  // fault.
  std::function<void(DriveUpdateRun&)> afterSigning;
  bool wholeRunRefused;
  // Part of the message, looked for both in the error list and in the boxes shown.
  const char* said;
};

class SignedDriveFault : public DriveUpdateRun, public testing::WithParamInterface<DriveFault> {};

TEST_P(SignedDriveFault, WhatTheMakerDidNotSignIsRefused) {
  const DriveFault& c = GetParam();
  const testsupport::ReleaseSigner maker;
  signDrive(maker, 408);
  c.afterSigning(*this);
  startFromTheDrive();

  window->BtnAtualizarClick();

  EXPECT_NE(state().mErros.text().find(c.said), std::string::npos) << state().mErros.text();
  const auto texts = view.boxTexts();
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [&](const std::string& text) { return text.find(c.said) != std::string::npos; }),
            texts.end())
      << testing::PrintToString(texts);
  // Holds for both kinds of fault, so every case must also make Dravon.exe uninstallable.
  EXPECT_EQ(installation.readFile(kQuelix + "Dravon.exe"), "antiga");
  // A refused run leaves even the intact libeay32.dll old. Otherwise just the faulty packages are
  // left out: libeay32.dll becomes "nova" and the run ends with errors.
  if (c.wholeRunRefused) {
    EXPECT_EQ(state().runOutcome, window::RunOutcome::Stopped);
    EXPECT_FALSE(journalHas("fechando | Fechando aplicações e serviços abertos | Processamento ... | Sucesso"));
    EXPECT_EQ(installation.readFile(kQuelix + "libeay32.dll"), "antiga");
    EXPECT_EQ(queryOne("SELECT ultima_atualizacao FROM quelix.configuracoes"), "000405");
  } else {
    EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
    EXPECT_EQ(installation.readFile(kQuelix + "libeay32.dll"), "nova");
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, SignedDriveFault,
    testing::Values(DriveFault{"a changed program on the drive",
                               [](DriveUpdateRun& t) {
                                 // "NOVA" has the same length as the signed "nova", so the size
                                 // cannot give the change away; the hash has to.
                                 t.onDrive(kDriveMain + "Dravon.exe", "NOVA");
                                 t.onTheDrive[kDriveMain + "Dravon.exe"] = "nova";  // as signed
                               },
                               false, "O SHA-256 do arquivo não é o que o manifesto da liberação dá"},
                    DriveFault{"a file the manifest does not list in a folder package",
                               [](DriveUpdateRun& t) {
                                 // The manifest is already written, so the extra schema has no
                                 // line in it. Dravon.exe is changed as well because the shared
                                 // check expects it to stay "antiga", which a fault in the schema
                                 // folder alone would not bring about.
                                 t.onDrive(kDriveMain + "NFE/Schemas/extra.xsd", "não assinado");
                                 t.onDrive(kDriveMain + "Dravon.exe", "NOVA");
                               },
                               false, "não consta do manifesto da liberação"},
                    DriveFault{
                        "a changed script on the drive",
                        [](DriveUpdateRun& t) { t.onDrive("Atualizador/000405.txt", "DROP TABLE configuracoes;\n"); },
                        true, "F:\\Atualizador\\000405.txt - "},
                    DriveFault{"a drive without the manifest",
                               [](DriveUpdateRun& t) {
                                 std::filesystem::remove(t.installation.driveFolder('f') / "Atualizador" /
                                                         "ManifestoAtualizacao.txt");
                               },
                               true, "manifesto da liberação não encontrado"}));

TEST_F(DriveUpdateRun, InstalledFileThatCannotBeDeletedEndsTheRunWithErrors) {
  installation.createFolder(kQuelix + "logs\\");
  // Kept open during the whole run so that the deletion meets a file in use. A plain POSIX unlink
  // would succeed on an open file, so the expected failure rests on the program's own treatment of
  // such files.
  const int held = ::open(installation.hostPath(kQuelix + "libeay32.dll").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  startFromTheDrive();

  window->BtnAtualizarClick();
  ::close(held);

  EXPECT_EQ(lastRow(), kWithErrors) << testing::PrintToString(journal());
  EXPECT_TRUE(journalHas("lixeira | Apagando versão atual " + kQuelix + "libeay32.dll | (Del) Apagando " + kQuelix +
                         "libeay32.dll | Falha"));
  EXPECT_NE(state().mErros.text().find("Não foi possível APAGAR o arquivo: " + kQuelix + "libeay32.dll"),
            std::string::npos)
      << state().mErros.text();
  // The new copy must not be written over a file whose deletion failed, so the old content
  // remains.
  EXPECT_EQ(installation.readFile(kQuelix + "libeay32.dll"), "antiga");
  EXPECT_EQ(installation.readFile(kQuelix + "Dravon.exe"), "nova");  // the other packages go on
  EXPECT_EQ(view.endRequests, 0);
}

TEST_F(DriveUpdateRun, WithoutAnyArchiverTheRunStopsAtTheArchiver) {
  startFromTheDrive();
  // Names a program that does not exist. The downloads fail in the other runs too, but there a
  // configured archiver lets them go on; here nothing is left to fall back on.
  state().settings.archiverProgram = (installation.root() / "sem-7zz").string();

  window->BtnAtualizarClick();

  ASSERT_EQ(view.boxes.size(), 2u);  // the download's notice, then the stop
  EXPECT_EQ(view.boxes[1].text, "Não foi possivel fazer o download (7zG.exe), verifique sua internet para continuar ");
  // The failed download is the last row, with no finishing row after it: the run stops before any
  // package is installed.
  EXPECT_EQ(lastRow(), "rar | Baixando descompactador de arquivos (7zG.exe) | " + kQuelix + "7zG.exe | Falha");
  EXPECT_EQ(installation.readFile(kQuelix + "Dravon.exe"), "antiga");
}

}  // namespace
