// The suite's programs on this machine, in the order the closing phase ends
// them; the end of the run reopens them in the same order.
#pragma once

#include <array>
#include <string_view>

namespace update {

inline constexpr std::array<const char*, 12> kSuitePrograms = {
    "Quelix.exe",
    "Dravon.exe",
    "ZEREzevezoRovidu.exe",
    "REVEvorive.exe",
    "VOViZida.exe",
    "ImpressorComandas.exe",
    "BandejaAviso.exe",
    "VodivoRIvur.exe",
    "VIVOve.exe",
    "ZEVIdi.exe",
    "DOZEdivuvuzedAvizi.exe",
    "DEREzorodivaZezev.exe",
};

inline bool isSuiteProgram(std::string_view name) {
  for (const char* program : kSuitePrograms) {
    if (name == program) return true;
  }
  return false;
}

}  // namespace update
