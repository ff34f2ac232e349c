// The trust of a run or of the background pre-download: the maker's key file
// read, and with a key the release's signed manifest fetched from the release
// server (or read beside the updater on an installation drive), its signature
// verified, its trusted comment naming its release, and that release no older
// than the last one this installation accepted.
#pragma once

#include <optional>
#include <string>

#include "net/http_client.h"
#include "release/release_trust.h"
#include "sysutil/drive_map.h"
#include "sysutil/files.h"
#include "window/installation_settings.h"

namespace release {

struct VerificationContext {
  const sysutil::Files& files;
  net::HttpClient& http;
  const window::InstallationSettings& settings;
  const sysutil::ProgramLocation& program;
};

struct ReleaseVerdict {
  std::optional<ReleaseTrust> trust;  // nothing when the release is refused
  std::string refusal;                // why, when refused
  std::string keyId;                  // the key that signed, as minisign prints it; empty when unverified
  std::string origin;                 // where the manifest came from (its URL, or its path on the drive)
};

// From the release server under `baseAddress` ("AtualizacaoSistema/" + the manifest's name).
ReleaseVerdict verifyServerRelease(const VerificationContext& context, const std::string& baseAddress);
// From the installation drive: the manifest and its signature beside the updater.
ReleaseVerdict verifyDriveRelease(const VerificationContext& context);

// The name under which an installation drive's manifest lists a file of the
// drive: its path from the drive's root, "/" between the parts. Empty when the
// path is not on the updater's drive.
std::string driveFileName(const std::string& windowsPath, const sysutil::ProgramLocation& program);

}  // namespace release
