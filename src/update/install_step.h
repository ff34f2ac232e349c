// What every install step of a package shares: an exception inside a step
// becomes an "atencao" row and an error entry, a failed step writes its error
// entry and closes its row "Falha".
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "sysutil/files.h"
#include "window/step_context.h"

namespace update {

// File operations and archiver runs are judged after this wait.
inline constexpr std::chrono::milliseconds kSettleWait{500};

// Runs a step; its exception discards the step's open row and leaves an
// "atencao" row "Erro: " + message and an error entry instead. False then.
[[nodiscard]] bool guardedStep(const window::StepContext& context, const std::function<bool()>& step);

// "Apagando...": deletes one file under a "lixeira" row and judges by its
// absence after the wait. A file that stays closes the row "Falha", with an
// error entry when `reportFailure`.
[[nodiscard]] bool deleteFileStep(const window::StepContext& context, const std::string& status,
                                  const std::string& path, bool reportFailure);

// The error entry of a failed step, then its open row closed as failed.
void failStep(const window::StepContext& context, const std::string& entry);

// An error entry about `path` with the reason the file system refused it
// ("arquivo em uso por ...", "somente leitura", ...) after it, when one can be told.
std::string withRefusalReason(const sysutil::Files& files, const std::string& entry, const std::string& path);

}  // namespace update
