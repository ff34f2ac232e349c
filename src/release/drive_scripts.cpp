#include "release/drive_scripts.h"

#include "sysutil/text_helpers.h"

namespace release {

std::string scriptFileName(int version) {
  return sysutil::CompletaStringsEsquerda(std::to_string(version), "0", 6) + ".txt";
}

int searchDriveScripts(window::Fields& f, const sysutil::Files& files, const sysutil::ProgramLocation& program) {
  f.vPathBuscar = program.folder;
  int version = f.vVersaoAtual;
  if (version < 0) return version;
  for (;;) {
    f.vStringUtils = scriptFileName(version);
    if (!files.fileExists(f.vPathBuscar + f.vStringUtils)) return version;
    ++version;
    f.BaixouScripts = true;
  }
}

}  // namespace release
