// What the package selection dialog does to the catalogue: a click in the tick
// column toggles one package, the select-all box sets or clears every tick.
#pragma once

#include <cstddef>
#include <string>

#include "window/package_catalogue.h"

namespace window {

// Reads a `marcado` text as the tick box does: "True", "Yes" and the like tick it.
bool isTicked(const std::string& marcado);

// "True" becomes "False"; anything else becomes "True".
void togglePackage(PackageCatalogue& catalogue, std::size_t row);

// The select-all walk: every record gets "True" when `checked`, else "False".
void setAllPackages(PackageCatalogue& catalogue, bool checked);

}  // namespace window
