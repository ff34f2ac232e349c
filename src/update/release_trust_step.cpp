/*
 * Settles whether a run may use its release and writes the answer to the journal. The verdict
 * comes from the server or the drive check; one without trust stops the run, one that does not
 * verify passes with a warning row, and a verifying one on a drive must also match the scripts
 * found there. The trust returned is what `refuseUnlistedPortalSql` later consults.
 */
#include "update/release_trust_step.h"

#include "journal/journal_row.h"
#include "release/drive_scripts.h"
#include "release/step_result.h"
#include "release/trust_texts.h"
#include "sysutil/text_helpers.h"
#include "update/script_texts.h"
#include "window/installation_paths.h"
#include "window/message_boxes.h"

namespace update {
namespace {

namespace t = release::trust_texts;
using journal::situacao::Falha;
using journal::situacao::Sucesso;

// The result is empty in every case, so a caller can return this call directly as its own refusal.
std::optional<release::ReleaseTrust> refuseRelease(const window::RunWindow& run, const std::string& why) {
  const std::string text = t::kReleaseRefused + why;
  run.step.setStatus(t::kReleaseRefusedStatus);
  run.step.TbAndamento.addInstant(journal::tipo::txt, t::kVerifying, text, Falha);
  window::stopWithError(run, text);
  return std::nullopt;
}

// The scripts a drive run will execute, from the installed version on, and the triggers file.
std::optional<std::string> refusedDriveScript(const ReleaseTrustContext& context, const release::ReleaseTrust& trust,
                                              std::string& where) {
  const window::RunWindow& run = context.runWindow;
  const auto& files = context.verification.files;
  const auto& program = context.verification.program;
  // `where` is set before the test, so after a refusal it names the script at fault; without one
  // it is merely the last script checked.
  const auto check = [&](const std::string& script) -> std::optional<std::string> {
    where = script;
    return trust.refusalOf(files.hostPath(script), release::driveFileName(script, program));
  };
  // Counts up from the installed version to the first number with no file: at version 120 with
  // scripts 120, 121 and 123, it checks 120 and 121 and ends at 122.
  for (int number = run.fields.vVersaoAtual; files.fileExists(program.folder + release::scriptFileName(number));
       ++number) {
    if (auto refusal = check(program.folder + release::scriptFileName(number))) return refusal;
  }
  // The triggers file is optional: when absent, it is no reason to refuse.
  const std::string triggers = program.folder + script_texts::kTriggersFile;
  if (files.fileExists(triggers)) return check(triggers);
  return std::nullopt;
}

}  // namespace

std::optional<release::ReleaseTrust> establishReleaseTrust(const ReleaseTrustContext& context) {
  const window::RunWindow& run = context.runWindow;
  const bool fromServer = release::releaseServerSelected(run.controls);
  if (run.step.files.fileExists(window::paths::kMakerKeyFile)) run.step.setStatus(t::kVerifying);
  // The settings row may not be loaded, hence the empty host instead of reading an empty optional.
  const release::ReleaseVerdict verdict =
      fromServer ? release::verifyServerRelease(context.verification,
                                                context.LConfiguracoes ? context.LConfiguracoes->FtpAtualizacoes : "")
                 : release::verifyDriveRelease(context.verification);
  if (!verdict.trust) return refuseRelease(run, verdict.refusal);
  const release::ReleaseTrust& trust = *verdict.trust;
  if (!trust.verifying()) {
    // The maker's current servers keep working until they sign; the journal says what that means, once.
    run.step.TbAndamento.addInstant(journal::tipo::atencao, t::kUnverifiedAction, window::paths::kMakerKeyFile, Falha);
    // A trust is returned here as well, so callers must ask `verifying()` to tell this case from a
    // verified release.
    return verdict.trust;
  }
  run.step.TbAndamento.addInstant(journal::tipo::txt,
                                  t::kVerifiedAction + std::to_string(trust.releaseNumber()) + t::kVerifiedActionEnd,
                                  t::kVerifiedKey + verdict.keyId + t::kVerifiedKeyEnd + verdict.origin, Sucesso);
  // Only a drive has its scripts at hand now; a server run's downloads take the trust along, as
  // `fetchArchiverFile` does. A refusal here follows the success row above, so the journal then
  // holds both.
  if (!fromServer) {
    std::string script;
    if (const auto refusal = refusedDriveScript(context, trust, script)) {
      return refuseRelease(run, release::refusedFileEntry(script, *refusal));
    }
  }
  return verdict.trust;
}

void refuseUnlistedPortalSql(const window::RunWindow& run, const release::ReleaseTrust& trust,
                             const std::string& ScriptRodar) {
  // With no SQL to run there is nothing to refuse, and no box appears.
  if (sysutil::trimmed(ScriptRodar).empty() || run.fields.ScriptsRodar.empty()) return;
  if (trust.allowsSql(run.fields.CodigoCliente, ScriptRodar)) return;
  // Emptying the field is what holds the SQL back, as nothing is returned; a second call then
  // finds it empty and stays silent.
  run.fields.ScriptsRodar.clear();
  window::tellStop(run, t::kSqlRefused + run.fields.CodigoCliente);
}

// Only tells; the caller must end its own step, as `fetchArchiverFile` does by returning `Stop`.
void tellRefusedFile(const window::RunWindow& run, const std::string& where, const std::string& reason) {
  window::tellStop(run, release::refusedFileEntry(where, reason));
}

}  // namespace update
