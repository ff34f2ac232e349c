// Which update source start-up offers: the drive the updater runs from only
// when it carries the next script, and from C: only on a validation machine.
#include <gtest/gtest.h>

#include "support/started_window.h"

namespace {

struct SourceCase {
  const char* what;
  const char* programFolder;
  bool scriptBesideUpdater;  // 000405.txt (the installed version) in the updater's folder
  bool validationMarker;
  bool background;
  bool expectDrive;  // RbBuscaUnidadeLocal checked, else RbBuscaServidorZoz
  bool expectDriveEnabled;
};

class UpdateSource : public testsupport::StartedWindow {};

TEST_F(UpdateSource, PreselectionRules) {
  const SourceCase cases[] = {
      {"removable drive with the next script", "F:\\", true, false, false, true, true},
      {"removable drive without it", "F:\\", false, false, false, false, true},
      {"removable drive, background mode", "F:\\", true, false, true, false, true},
      {"drive C: without the marker", "C:\\Instalador\\", true, false, false, false, false},
      {"drive C: with the marker", "C:\\Instalador\\", true, true, false, true, true},
      {"drive C: with the marker, no script", "C:\\Instalador\\", false, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = std::string(c.programFolder) + "000405.txt";
    if (c.scriptBesideUpdater) {
      installation.writeFile(script, "SELECT 1;");
    } else {
      std::filesystem::remove(installation.hostPath(script));
    }
    if (c.validationMarker) {
      installation.writeFile("C:\\Windows\\WinValidacao.ini", "");
    } else {
      std::filesystem::remove(installation.hostPath("C:\\Windows\\WinValidacao.ini"));
    }
    window.reset();
    start(c.background ? std::vector<std::string>{"/SegundoPlano"} : std::vector<std::string>{}, c.programFolder);
    EXPECT_EQ(controls().RbBuscaUnidadeLocal.checked, c.expectDrive);
    EXPECT_EQ(controls().RbBuscaServidorZoz.checked, !c.expectDrive);
    EXPECT_EQ(controls().RbBuscaUnidadeLocal.enabled, c.expectDriveEnabled);
  }
}

}  // namespace
