// The two rule chains that decide which catalogue records this installation
// needs, on real files of a temporary installation and working folder.
#include "release/package_eligibility.h"

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "release/built_in_packages.h"
#include "support/temp_installation.h"
#include "bare_window.h"
#include "window/installation_paths.h"

namespace {

using release::DriveSource;
using window::Fields;

// What exists on the machine for a case.
// clang-format off
enum class Present { ValidationMarker, WebAppFolder, BareFileInWorkingFolder, BareFolderInWorkingFolder, LocalFolder, LocalFile };
// clang-format on

struct Case {
  const char* what;
  // Names the record's package and, for the working-folder cases, the file or folder created
  // there. Letter case matters to the rules: with messaging off "VIVOve.7z" is refused, while
  // "vivove.7z" matches no rule and passes.
  const char* Arquivo;
  // Part of the match along with the name. The waiter app's archive with "Exe" falls under its
  // rule, but with "Pasta" or "exe" it matches none and is accepted even with the feature off.
  const char* ExePasta;
  // Goes into the record and is also the path created for LocalFolder and LocalFile, so the rule
  // and the prepared machine speak of the same place.
  const char* CaminhoLocal;
  // Applied by fieldsOf after the defaults, so a row sets only what differs from them. It must
  // hold a callable, since calling an empty std::function throws; rows without changes pass none.
  std::function<void(Fields&)> flags;
  std::set<Present> present;
  // The two chains have separate expectations because they can disagree. The reports without
  // fiscal documents are refused from the release server but accepted from the drive; the icons
  // with card payments but no installed folder are the reverse.
  bool fromReleaseServer;
  bool fromDrive;
  // Expected for refused records too: with delivery off the verdict is not eligible, yet its
  // source is still IFood.
  DriveSource source;
};

void none(Fields&) {}

// Every case starts from the start-up defaults: every flag "False", no fiscal
// documents, no card payments, terminal "Servidor".
const std::vector<Case>& cases() {
  // clang-format off
  static const std::vector<Case> table = {
      // The table-order printer, only on the printing terminal.
      {"printer, every printing feature off", "ImpressorComandas.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\ImpressorComandas.exe",
       [](Fields& f) { f.MesasServidorImpressao = f.IdTerminalServerImpressao = "1"; }, {}, false, false, DriveSource::Main},
      {"printer, mini printer on, printing terminal", "ImpressorComandas.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\ImpressorComandas.exe",
       [](Fields& f) {
         f.RestauranteMiniImpressora = "True";
         // Equal ids make this the printing terminal. They are not enough alone: the row before
         // has the same pair with every printing feature off and is refused.
         f.MesasServidorImpressao = f.IdTerminalServerImpressao = "1";
       },
       {}, true, true, DriveSource::Main},
      {"printer, menu export on, printing terminal", "ImpressorComandas.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\ImpressorComandas.exe",
       [](Fields& f) {
         f.ExportaCardapioWEB = "True";
         // Uses 3 where the previous row uses 1, showing that the two ids have to match each other
         // and not a fixed number.
         f.MesasServidorImpressao = f.IdTerminalServerImpressao = "3";
       },
       {}, true, true, DriveSource::Main},
      {"printer, messaging empty counts as on, another terminal prints", "ImpressorComandas.7z", "Exe",
       "C:\\VOZUzavevoz\\Quelix\\ImpressorComandas.exe",
       [](Fields& f) {
         f.UtilizaWhatsAPP = "";
         // The ids differ, 2 against 1, whereas the accepted printer rows have 1 and 1 or 3 and 3.
         // Both chains refuse the printer here.
         f.MesasServidorImpressao = "2";
         f.IdTerminalServerImpressao = "1";
       },
       {}, false, false, DriveSource::Main},
      // The messaging and delivery programs.
      {"messaging off", "VIVOve.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\VIVOve.exe", none, {}, false, false, DriveSource::Main},
      {"messaging empty counts as on", "VIVOve.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\VIVOve.exe",
       [](Fields& f) { f.UtilizaWhatsAPP = ""; }, {}, true, true, DriveSource::Main},
      {"name tests heed letter case", "vivove.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\vivove.exe", none, {}, true, true,
       DriveSource::Main},
      {"delivery off", "VodivoRIvur.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\iFood\\VodivoRIvur.exe", none, {}, false, false,
       DriveSource::IFood},
      {"delivery on", "VodivoRIvur.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\iFood\\VodivoRIvur.exe",
       [](Fields& f) { f.UtilizaIFood = "True"; }, {}, true, true, DriveSource::IFood},
      // The micro-terminal program under either name, only for the terminal "Servidor".
      {"micro-terminal on the server", "DEZ_Uzezerezedoru.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\DEZ_Uzezerezedoru.exe",
       [](Fields& f) { f.TemMicroterminal = "True"; }, {}, true, true, DriveSource::Main},
      {"micro-terminal on a client terminal", "DEZ_Uzezerezedoru.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\DEZ_Uzezerezedoru.exe",
       [](Fields& f) {
         f.TemMicroterminal = "True";
         // Replaces the "Servidor" that fieldsOf has already set. The feature stays on, so the
         // terminal name is the only difference from the accepted row above.
         f.NomeTerminal = "Caixa01";
       },
       {}, false, false, DriveSource::Main},
      {"micro-terminal not in use", "DEZ_Uzezerezedoru.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\DEZ_Uzezerezedoru.exe", none, {},
       false, false, DriveSource::Main},
      {"micro-terminal by its other name, on the server", "Microterminal.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\Microterminal.exe",
       [](Fields& f) { f.TemMicroterminal = "True"; }, {}, true, true, DriveSource::Main},
      {"micro-terminal by its other name, on a client terminal", "Microterminal.7z", "Exe",
       "C:\\VOZUzavevoz\\Quelix\\Microterminal.exe",
       [](Fields& f) {
         f.TemMicroterminal = "True";
         // Differs from "Servidor" only in its first letter and is still refused, which pins the
         // terminal name comparison as one that heeds letter case.
         f.NomeTerminal = "servidor";
       },
       {}, false, false, DriveSource::Main},
      // Sales force.
      {"sales force off, central data", "CentralDados.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\CentralDados.exe", none, {}, false,
       false, DriveSource::Main},
      {"sales force on", "VIVEroveriZID.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\VIVEroveriZID.exe",
       [](Fields& f) { f.UtilizaMobileForcaVendas = "True"; }, {}, true, true, DriveSource::Main},
      // The web application.
      {"web app, waiter app on, installed", "DUDUrarorirOzo.7z", "Pasta", "C:\\xampp\\htdocs\\DUDUrarorirOzo",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {Present::WebAppFolder}, true, true, DriveSource::Web},
      {"web app, menu export on, installed", "DUDUrarorirOzo.7z", "Pasta", "C:\\xampp\\htdocs\\DUDUrarorirOzo",
       [](Fields& f) { f.ExportaCardapioWEB = "True"; }, {Present::WebAppFolder}, true, true, DriveSource::Web},
      {"web app not used", "DUDUrarorirOzo.7z", "Pasta", "C:\\xampp\\htdocs\\DUDUrarorirOzo", none, {Present::WebAppFolder},
       false, false, DriveSource::Web},
      {"web app not installed", "DUDUrarorirOzo.7z", "Pasta", "C:\\xampp\\htdocs\\DUDUrarorirOzo",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {}, false, false, DriveSource::Web},
      {"web app on a validation machine", "DUDUrarorirOzo.7z", "Pasta", "C:\\xampp\\htdocs\\DUDUrarorirOzo",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {Present::WebAppFolder, Present::ValidationMarker}, false, false,
       DriveSource::Web},
      // The waiter app package, judged by a file of its bare name in the working folder.
      {"waiter app with everything there", "RODUvoruze.7z", "Exe", "C:\\xampp\\htdocs\\RODUvoruze.apk",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {Present::WebAppFolder, Present::BareFileInWorkingFolder}, true, true,
       DriveSource::Mobile},
      {"waiter app without the file in the working folder", "RODUvoruze.7z", "Exe", "C:\\xampp\\htdocs\\RODUvoruze.apk",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {Present::WebAppFolder}, false, false, DriveSource::Mobile},
      {"waiter app where the working folder holds a folder of that name", "RODUvoruze.7z", "Exe",
       "C:\\xampp\\htdocs\\RODUvoruze.apk", [](Fields& f) { f.UtilizaMobileGarcon = "True"; },
       {Present::WebAppFolder, Present::BareFolderInWorkingFolder}, false, false, DriveSource::Mobile},
      {"waiter app without the web app", "RODUvoruze.7z", "Exe", "C:\\xampp\\htdocs\\RODUvoruze.apk",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {Present::BareFileInWorkingFolder}, false, false, DriveSource::Mobile},
      {"waiter app off", "RODUvoruze.7z", "Exe", "C:\\xampp\\htdocs\\RODUvoruze.apk", none,
       {Present::WebAppFolder, Present::BareFileInWorkingFolder}, false, false, DriveSource::Mobile},
      {"waiter app name as a folder package matches no rule", "RODUvoruze.7z", "Pasta", "C:\\xampp\\htdocs\\RODUvoruze", none,
       {}, true, true, DriveSource::Main},
      {"waiter app with a kind in other letter case matches no rule", "RODUvoruze.7z", "exe", "C:\\xampp\\htdocs\\RODUvoruze.apk",
       none, {}, true, true, DriveSource::Main},
      // The sales app package, judged the same way.
      {"sales app with its file", "DEDIvedeViriro.7z", "Exe", "C:\\xampp\\htdocs\\DEDIvedeViriro.apk",
       [](Fields& f) { f.UtilizaMobileForcaVendas = "True"; }, {Present::BareFileInWorkingFolder}, true, true,
       DriveSource::Mobile},
      {"sales app without its file", "DEDIvedeViriro.7z", "Exe", "C:\\xampp\\htdocs\\DEDIvedeViriro.apk",
       [](Fields& f) { f.UtilizaMobileForcaVendas = "True"; }, {}, false, false, DriveSource::Mobile},
      // Fiscal documents; the reports are always copied from the drive.
      {"schemas without fiscal documents", "Schemas.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas", none, {}, false,
       false, DriveSource::Schemas},
      {"schemas with fiscal documents", "Schemas.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\NFE\\Schemas",
       [](Fields& f) { f.EmiteNotasFiscais = true; }, {}, true, true, DriveSource::Schemas},
      {"reports without fiscal documents", "Fast.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast", none, {}, false,
       true, DriveSource::Reports},
      {"reports with fiscal documents", "Fast.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\Relatorios\\Fast",
       [](Fields& f) { f.EmiteNotasFiscais = true; }, {}, true, true, DriveSource::Reports},
      // Card payments; the drive also wants the installed folder.
      {"icons without card payments", "icones.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\icones", none, {Present::LocalFolder},
       false, false, DriveSource::Icons},
      {"icons with card payments, installed", "icones.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\icones",
       [](Fields& f) { f.UtilizaTef = true; }, {Present::LocalFolder}, true, true, DriveSource::Icons},
      {"icons with card payments, not installed", "icones.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\icones",
       [](Fields& f) { f.UtilizaTef = true; }, {}, true, false, DriveSource::Icons},
      {"card program installed as a file is no folder", "ZEVIdi.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\ZEVIdi.exe",
       [](Fields& f) { f.UtilizaTef = true; }, {Present::LocalFile}, true, false, DriveSource::Icons},
      {"terminal parameters without card payments", "ParamTerminal.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\ParamTerminal.ini",
       none, {Present::LocalFile}, false, false, DriveSource::Icons},
      // The messaging program has no rule on the drive.
      {"messaging program, messaging off", "DEREzorodivaZezev.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\DEREzorodivaZezev.exe",
       none, {}, false, true, DriveSource::Main},
      {"messaging program, messaging on", "DEREzorodivaZezev.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\DEREzorodivaZezev.exe",
       [](Fields& f) { f.UtilizaWhatsAPP = "True"; }, {}, true, true, DriveSource::Main},
      // The waiter app's server folder falls through the waiter app's rule by its kind.
      {"node folder, waiter app on", "RODUvoruzeNode.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\RODUvoruze",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {}, true, true, DriveSource::Node},
      {"node folder, waiter app off", "RODUvoruzeNode.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\RODUvoruze", none, {}, false,
       false, DriveSource::Node},
      {"node folder on a validation machine", "RODUvoruzeNode.7z", "Pasta", "C:\\VOZUzavevoz\\Quelix\\RODUvoruze",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {Present::ValidationMarker}, false, false, DriveSource::Node},
      {"node name as a file package is judged by the waiter app rule", "RODUvoruzeNode.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\RODUvoruze.exe",
       [](Fields& f) { f.UtilizaMobileGarcon = "True"; }, {}, false, false, DriveSource::Mobile},
      // No rule names it.
      {"back-office program", "Dravon.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\Dravon.exe", none, {Present::ValidationMarker},
       true, true, DriveSource::Main},
  };
  // clang-format on
  return table;
}

// One case on a machine of its own: a fresh installation tree and working folder.
class CaseMachine {
 public:
  // The working folder lies inside the temporary installation, so it needs installation_ to be
  // built first. It must also be in place before the loop, which creates the bare-name entries by
  // relative path.
  explicit CaseMachine(const Case& c) : workingFolder_(installation_.root() / "started-in") {
    for (const Present what : c.present) {
      switch (what) {
        case Present::ValidationMarker: installation_.writeFile(window::paths::kValidationMarker, "[x]\r\n"); break;
        case Present::WebAppFolder: installation_.createFolder(window::paths::kWebAppFolder); break;
        // The relative path puts the file in the current folder under the archive's own name, such
        // as RODUvoruze.7z, not the .apk of the local path. The stream is a temporary, so the file
        // is written and closed by the end of the statement.
        case Present::BareFileInWorkingFolder: std::ofstream(std::filesystem::path(c.Arquivo)) << "7z"; break;
        // Gives a folder the name where the rule wants a file. A check for mere existence would
        // accept it; the waiter app row expects a refusal.
        case Present::BareFolderInWorkingFolder: std::filesystem::create_directory(c.Arquivo); break;
        case Present::LocalFolder: installation_.createFolder(c.CaminhoLocal); break;
        // Puts a file where the drive's card payment rule wants a folder. The ZEVIdi.exe row
        // therefore expects true from the release server and false from the drive.
        case Present::LocalFile: installation_.writeFile(c.CaminhoLocal, "MZ"); break;
      }
    }
  }
  // The reference points into this object, so it may be used only while the CaseMachine lives.
  const release::PackageFiles& files() const { return packageFiles_; }

 private:
  // The order of these members matters, because they are initialised from top to bottom: the
  // working folder needs the installation's root, files_ comes from the installation, and
  // packageFiles_ is built on files_. Destruction runs the other way, so the working folder is
  // given up before the installation around it. The constructor body adds the case's files after
  // all four exist, so the tests rely on packageFiles_ seeing what was created after it.
  testsupport::TempInstallation installation_;
  releasetest::WorkingFolder workingFolder_;
  sysutil::Files files_ = installation_.files();
  release::PackageFiles packageFiles_{files_};
};

// Fills only the four values a case determines. The tick mark keeps its default, which is enough
// for testing the chains; the test of unticked records sets it itself.
window::PackageRecord recordOf(const Case& c) {
  window::PackageRecord record;
  record.Arquivo = c.Arquivo;
  record.ExePasta = c.ExePasta;
  record.CaminhoLocal = c.CaminhoLocal;
  record.CaminhoRemoto = std::string("http://127.0.0.1/AtualizacaoSistema/") + c.Arquivo;
  return record;
}

Fields fieldsOf(const Case& c) {
  Fields fields;
  // Has to come before the flags: set afterwards, it would overwrite the client terminal names,
  // and the micro-terminal rows that expect a refusal would run as the server.
  fields.NomeTerminal = "Servidor";
  c.flags(fields);
  return fields;
}

// Calls the two chains directly, without the tick and the stop request that the install functions
// add, so a failing row points to a rule.
TEST(PackageEligibility, EachRuleOfBothChains) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    // Built anew for each row, so a web folder or validation marker from one row cannot change the
    // verdict of the next.
    const CaseMachine machine(c);
    const window::PackageRecord record = recordOf(c);
    const Fields fields = fieldsOf(c);
    EXPECT_EQ(release::releaseServerChainAllows(record, fields, machine.files()), c.fromReleaseServer);
    const release::DriveVerdict verdict = release::removableDriveChain(record, fields, machine.files());
    EXPECT_EQ(verdict.eligible, c.fromDrive);
    // Checked whatever the verdict was, so a rule that refuses must still report the right source.
    EXPECT_EQ(verdict.source, c.source);
  }
}

// After the chain: the operator's untick, and the stop request in a run only.
TEST(PackageEligibility, UntickedAndCancelledRecordsAreSkipped) {
  // No rule names this package and both chains accept it, so any refusal in the situations below
  // comes from the tick mark or the stop request.
  const Case back{
      "back-office program", "Dravon.7z", "Exe", "C:\\VOZUzavevoz\\Quelix\\Dravon.exe", none, {}, true, true,
      DriveSource::Main};
  // One machine serves all situations, because they change only the record and the fields, never
  // the files.
  const CaseMachine machine(back);
  window::PackageRecord record = recordOf(back);
  Fields fields = fieldsOf(back);

  struct Situation {
    const char* what;
    const char* marcado;
    std::uint8_t vCancelar;
    // One expectation for both install functions, from the release server and from the drive; they
    // must react alike to the tick and the stop request.
    bool inRun;
    // Differs from inRun only when a stop is requested: with vCancelar at 1 the install functions
    // refuse and preDownload still accepts. An unticked record is refused by all three.
    bool inBackground;
  };
  // Two rows mark the edges of the comparisons: a mark that is neither "True" nor "False" still
  // counts as ticked, and a vCancelar of 2 does not stop the run.
  const Situation situations[] = {
      {"ticked", "True", 0, true, true},
      {"unticked", "False", 0, false, false},
      {"a mark other than False", "", 0, true, true},
      {"stop requested", "True", 1, false, true},
      {"only 1 means stop", "True", 2, true, true},
  };
  for (const Situation& s : situations) {
    SCOPED_TRACE(s.what);
    // Both values are overwritten in every round, so no situation inherits the mark or stop value
    // of the one before.
    record.marcado = s.marcado;
    fields.vCancelar = s.vCancelar;
    EXPECT_EQ(release::installFromReleaseServer(record, fields, machine.files()), s.inRun);
    EXPECT_EQ(release::installFromDrive(record, fields, machine.files()).eligible, s.inRun);
    EXPECT_EQ(release::preDownload(record, fields, machine.files()), s.inBackground);
  }

  // Unticking never makes a record the chain refuses eligible.
  const Case messaging{"messaging off", "VIVOve.7z",      "Exe", "C:\\VOZUzavevoz\\Quelix\\VIVOve.exe", none, {}, false,
                       false,           DriveSource::Main};
  // Record and fields are built afresh, so the last situation's mark and its vCancelar of 2 are
  // not carried over. The refusals below then come from the messaging rule.
  record = recordOf(messaging);
  fields = fieldsOf(messaging);
  EXPECT_FALSE(release::installFromReleaseServer(record, fields, machine.files()));
  EXPECT_FALSE(release::installFromDrive(record, fields, machine.files()).eligible);
  // The background download goes through the rules as well; it differs from the install functions
  // in ignoring the stop request, not in what it finds eligible.
  EXPECT_FALSE(release::preDownload(record, fields, machine.files()));
}

// With every feature off on a bare machine only the packages no rule names are
// needed, and on the drive also the two that have no rule there.
TEST(PackageEligibility, BuiltInListOnABareMachine) {
  // Serves only to build a machine with nothing present. Its names and verdicts are not used, as
  // the records below come from the built-in list.
  const Case bare{"bare", "", "", "", none, {}, true, true, DriveSource::Main};
  const CaseMachine machine(bare);
  Fields fields;
  // The same terminal name as in fieldsOf. The micro-terminal packages are thus refused because
  // the feature is off, not because this is a client terminal.
  fields.NomeTerminal = "Servidor";
  std::vector<std::string> fromServer;
  std::vector<std::string> fromDrive;
  // Collects the names in the order of the built-in list. The vectors are compared element by
  // element, so reordering that list or adding a package no rule names fails this test until the
  // expected names follow.
  for (const release::BuiltInPackage& package : release::kBuiltInPackages) {
    window::PackageRecord record;
    record.Arquivo = package.Arquivo;
    record.CaminhoLocal = package.CaminhoLocal;
    record.ExePasta = package.ExePasta;
    if (release::releaseServerChainAllows(record, fields, machine.files())) fromServer.push_back(record.Arquivo);
    if (release::removableDriveChain(record, fields, machine.files()).eligible) fromDrive.push_back(record.Arquivo);
  }
  const std::vector<std::string> unnamed = {
      "Dravon.7z",   "REVEvorive.7z",    "ZEREzevezoRovidu.7z",   "libeay32.7z",
      "ssleay32.7z", "CartaoCliente.7z", "DOZEdivuvuzedAvizi.7z", "AvisoSemServidor.7z"};
  EXPECT_EQ(fromServer, unnamed);
  // The eight names from the release server, followed by the reports, which the drive always
  // copies, and the messaging program, which only the release server's chain holds back. They come
  // last because that is their place in the built-in list.
  EXPECT_EQ(fromDrive, (std::vector<std::string>{"Dravon.7z", "REVEvorive.7z", "ZEREzevezoRovidu.7z", "libeay32.7z",
                                                 "ssleay32.7z", "CartaoCliente.7z", "DOZEdivuvuzedAvizi.7z",
                                                 "AvisoSemServidor.7z", "Fast.7z", "DEREzorodivaZezev.7z"}));
}

// The drive is passed as letter and colon without a backslash, and each folder comes back ending
// in one, so a file name can be appended directly.
TEST(DriveSources, FoldersUnderTheUpdatersDrive) {
  EXPECT_EQ(release::driveSourceFolder(DriveSource::Main, "F:"),
            "F:\\Instalação Sistema Comercial\\01 - Instalação Sistema Principal\\04 - Sistema "
            "Principal\\VOZUzavevoz\\Quelix\\");
  // Uses E: where the other checks use F:, so a drive letter fixed in the function would fail
  // here.
  EXPECT_EQ(
      release::driveSourceFolder(DriveSource::Web, "E:"),
      "E:\\Instalação Sistema Comercial\\01 - Instalação Sistema Principal\\05 - Aplicativo Web Mobile\\ComandaWeb\\"
      "DUDUrarorirOzo\\");
  EXPECT_EQ(release::driveSourceFolder(DriveSource::Mobile, "F:"),
            "F:\\Instalação Sistema Comercial\\01 - Instalação Sistema Principal\\05 - Aplicativo Web Mobile\\Modulos "
            "Mobile\\");
  EXPECT_EQ(release::driveSourceFolder(DriveSource::Node, "F:"),
            "F:\\Instalação Sistema Comercial\\01 - Instalação Sistema Principal\\04 - Sistema "
            "Principal\\VOZUzavevoz\\Quelix\\"
            "RODUvoruze\\");
}

}  // namespace
