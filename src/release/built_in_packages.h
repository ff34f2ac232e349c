// The packages a removable-drive run installs when the portal gave no list.
#pragma once

#include <array>

namespace release {

struct BuiltInPackage {
  const char* Arquivo;
  const char* CaminhoLocal;
  const char* ExePasta;
};

// In catalogue order; the record's `Id` is the position counted from 1.
extern const std::array<BuiltInPackage, 24> kBuiltInPackages;

}  // namespace release
