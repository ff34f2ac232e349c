// Where a release lies on the release server: every file of it (the packages,
// the scripts archive, the archiver's files) is in one folder under the
// server's base address (`FtpAtualizacoes`, which ends with "/").
#pragma once

namespace release {

inline constexpr const char* kReleaseFolder = "AtualizacaoSistema/";

}  // namespace release
