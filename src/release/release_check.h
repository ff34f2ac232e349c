// The release check of an update run: which database version the maker has
// released for this installation and which extra SQL it wants run, from the
// release portal or from the removable drive, and the package catalogue that
// goes with it.
#pragma once

#include <optional>
#include <string>

#include "release/portal_connection.h"
#include "release/release_row.h"
#include "release/step_result.h"
#include "sysutil/drive_map.h"
#include "window/package_catalogue.h"
#include "window/run_window.h"

namespace window {
class WindowState;
}

namespace release {

// What the release check touches: the run's window (the status line, the
// error list and box, the source choice, the fields it fills and
// `LbVersaoLiberada`), the portal with the settings row and the installation's
// settings, the catalogue it fills, and the updater's own location, beside
// which a removable-drive run's scripts lie.
struct ReleaseCheckContext {
  window::RunWindow runWindow;
  PortalContext portal;
  window::PackageCatalogue& cdsArquivosAtualizar;
  const sysutil::ProgramLocation& program;
};

ReleaseCheckContext releaseCheckContext(window::WindowState& state);

class ReleaseCheck {
 public:
  explicit ReleaseCheck(const ReleaseCheckContext& context) : context_(context) {}
  // Holds references into its own members: never copied.
  ReleaseCheck(const ReleaseCheck&) = delete;
  ReleaseCheck& operator=(const ReleaseCheck&) = delete;

  // Connects to the portal and reads this client's release row into
  // `ScriptsRodar`. An unreachable portal stops a release-server run with an
  // error box; a removable-drive run goes on without it. A portal without a
  // row for the client stops the run in both modes, its connection closed.
  StepResult consultPortal();

  // The client's release row was read by consultPortal.
  bool portalAnswered() const { return row_.has_value(); }
  // The extra SQL the portal names for this client, as the portal holds it; empty when it did not answer.
  std::string portalSql() const { return row_ ? row_->ScriptRodar : std::string(); }

  // Fills the catalogue from the portal (when it answered, except in a run
  // started in background mode, which keeps the pre-download's catalogue),
  // sets the released version, and in a removable-drive run without a portal
  // list fills the catalogue from the built-in list.
  void prepareCatalogueAndReleasedVersion();

  // `VersaoLiberado` and `LbVersaoLiberada`: the portal's `versao_bd` in a
  // release-server run; in a removable-drive run the last script found on the
  // drive from the installed version on, else the installed version.
  void setReleasedVersion();

 private:
  ReleaseCheckContext context_;
  const window::RunWindow& run_{context_.runWindow};
  std::optional<ReleaseRow> row_;
};

}  // namespace release
