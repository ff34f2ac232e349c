/*
 * Runs install steps so that a failure ends in a false result with its journal row instead of an
 * escaping std::exception. A step opens its own row; guardedStep discards that row if the step
 * throws, while failStep closes it for a failure the step detects itself.
 */
#include "update/install_step.h"

#include <exception>

#include "journal/journal_row.h"
#include "sysutil/refusal_reason.h"
#include "update/package_install_texts.h"

namespace update {

bool guardedStep(const window::StepContext& context, const std::function<bool()>& step) {
  try {
    return step();
  } catch (const std::exception& error) {
    const std::string status = context.status();
    context.TbAndamento.discardOpenRow();
    context.TbAndamento.addInstant(journal::tipo::atencao, status,
                                   install_texts::kErrorLocation + std::string(error.what()), journal::situacao::Falha);
    context.mErros.addEntry(status + install_texts::kStepFailed + error.what());
    return false;
  }
}

bool deleteFileStep(const window::StepContext& context, const std::string& status, const std::string& path,
                    bool reportFailure) {
  context.setStatus(status);
  context.TbAndamento.open(journal::tipo::lixeira, context.status(), install_texts::kDeleteLocation + path);
  static_cast<void>(context.files.deleteFile(path));  // the file being there decides, below
  context.wait(kSettleWait);
  // A file that was absent from the start passes too, so callers need not check for it first.
  if (context.files.fileExists(path)) {
    // The row closes as failed even when reportFailure is false, so failStep, which also writes an
    // entry, does not fit here.
    if (reportFailure) {
      context.mErros.addEntry(withRefusalReason(context.files, install_texts::kCannotDelete + path, path));
    }
    context.TbAndamento.close(journal::situacao::Falha);
    return false;
  }
  context.TbAndamento.close(journal::situacao::Sucesso);
  return true;
}

void failStep(const window::StepContext& context, const std::string& entry) {
  context.mErros.addEntry(entry);
  context.TbAndamento.close(journal::situacao::Falha);
}

std::string withRefusalReason(const sysutil::Files& files, const std::string& entry, const std::string& path) {
  const std::string reason = sysutil::refusalReason(files, path);
  // With no reason found the entry stays as given, without a trailing separator.
  return reason.empty() ? entry : entry + install_texts::kReasonSeparator + reason;
}

}  // namespace update
