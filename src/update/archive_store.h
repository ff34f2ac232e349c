// A package's obtained archive given its stored name in the download folder,
// where the install finds it once the suite is closed.
#pragma once

#include "update/obtained_archive.h"
#include "window/package_catalogue.h"
#include "window/step_context.h"

namespace update {

// Stores an archive received by this run under "atualizacoes\" + `Arquivo`,
// replacing an older copy ("Apagando", "Salvando arquivo"); an archive the
// background pre-download stored is taken as it lies. True when the stored
// archive is there; otherwise the failed step has its row and error entry.
[[nodiscard]] bool storeObtainedArchive(const window::StepContext& step, const window::PackageRecord& package,
                                        const ObtainedArchive& archive);

}  // namespace update
