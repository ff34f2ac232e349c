// A window without database on virtual time whose updater runs from its own
// drive F: (behind the installation's dosdevices), carrying the installation
// drive's layout with its accented folder names; real 7-Zip for the backups.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "journal/error_list.h"
#include "journal_lines.h"
#include "release/transfer_watch.h"
#include "support/archive_builder.h"
#include "support/scripted_view.h"
#include "support/temp_installation.h"
#include "update/archiver.h"
#include "update/drive_install_phase.h"
#include "window/package_phase_context.h"
#include "window/window_state.h"

namespace updatetest {

namespace drive {
inline const std::string kQuelix = "C:\\VOZUzavevoz\\Quelix\\";
inline const std::string kBackups = kQuelix + "BackupAtualizacao\\";
inline const std::string kWebRoot = "C:\\xampp\\htdocs\\";

// The drive's folders as host paths below the drive, written as the layout names them (UTF-8).
inline const std::string kSystem = "Instalação Sistema Comercial/01 - Instalação Sistema Principal/";
inline const std::string kMain = kSystem + "04 - Sistema Principal/VOZUzavevoz/Quelix/";
inline const std::string kIFood = kMain + "iFood/";
inline const std::string kWeb = kSystem + "05 - Aplicativo Web Mobile/ComandaWeb/DUDUrarorirOzo/";
inline const std::string kMobile = kSystem + "05 - Aplicativo Web Mobile/Modulos Mobile/";
inline const std::string kSchemas = kMain + "NFE/Schemas/";
inline const std::string kIcons = kMain + "icones/";
inline const std::string kReports = kMain + "Relatorios/Fast/";
inline const std::string kNode = kMain + "RODUvoruze/";
}  // namespace drive

class DriveInstallSetup {
 public:
  DriveInstallSetup() {
    driveRoot = installation.addDrive('f');
    view.onProcessMessages = [this] {
      clock.advance(std::chrono::milliseconds(10));
      if (duringRun) duringRun();
    };
    installation.createFolder(drive::kBackups);
    installation.createFolder(drive::kWebRoot);
  }

  // Writes a file of the installation drive, `relative` below its root ('/' separated).
  void onDrive(const std::string& relative, const std::string& content) {
    const auto file = driveRoot / std::filesystem::path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }

  window::PackageRecord& addPackage(const std::string& arquivo, const std::string& CaminhoLocal,
                                    const std::string& ExePasta) {
    window::PackageRecord record;
    record.Id = static_cast<int>(state->cdsArquivosAtualizar.size()) + 1;
    record.Arquivo = arquivo;
    record.CaminhoRemoto = "http://127.0.0.1:9/AtualizacaoSistema/" + arquivo;
    record.CaminhoLocal = CaminhoLocal;
    record.ExePasta = ExePasta;
    record.Baixou2Plano = "False";
    record.marcado = "True";
    state->cdsArquivosAtualizar.append(record);
    return state->cdsArquivosAtualizar.records().back();
  }

  void runPhase() {
    update::Archiver archiver(state->files, state->settings, [this] { state->processMessages(); });
    update::DriveInstallPhase(window::packagePhaseContext(*state), archiver, view, trust).run();
  }

  // Every journal row as "Tipo | AcaoExecutada | LocalSalvamento | Situacao".
  std::vector<std::string> rows() const { return journalLines(state->TbAndamento); }
  std::vector<std::string> failedRows() const {
    std::vector<std::string> failed;
    for (const auto& row : state->TbAndamento.rows()) {
      if (row.Situacao != "Sucesso") failed.push_back(row.Tipo + " | " + row.AcaoExecutada + " | " + row.Situacao);
    }
    return failed;
  }

  // The message lines of the error list, each checked to follow its separator.
  std::vector<std::string> errorEntries() const { return errorMessages(state->mErros); }

  std::string file(const std::string& windowsPath) const { return installation.readFile(windowsPath); }
  bool exists(const std::string& windowsPath) const {
    return std::filesystem::exists(installation.hostPath(windowsPath));
  }

  testsupport::TempInstallation installation;
  std::filesystem::path driveRoot;
  sysutil::VirtualClock clock;
  testsupport::ScriptedView view{clock};
  release::ReleaseTrust trust = release::ReleaseTrust::unverified();
  std::unique_ptr<window::WindowState> state = std::make_unique<window::WindowState>(
      view, window::Platform{
                clock, installation.files(), {"F:\\Atualizador\\RADOvidadevoze.exe", "F:\\Atualizador\\", "F:"}});
  std::function<void()> duringRun;  // runs at every message processing
};

class DriveInstallFixture : public ::testing::Test, public DriveInstallSetup {};

}  // namespace updatetest
