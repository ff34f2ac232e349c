// The suite's services on this machine, in the order the closing phase stops
// them and the finishing phase starts them again.
#pragma once

#include <array>

namespace update {

inline constexpr const char* kLocalMachine = "127.0.0.1";
inline constexpr std::array<const char*, 2> kSuiteServices = {"RAVAravud", "RODUvoruze"};

}  // namespace update
