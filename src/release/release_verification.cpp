#include "release/release_verification.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include "net/body_sink.h"
#include "net/http_error.h"
#include "release/minisign_keys.h"
#include "release/minisign_signature.h"
#include "release/release_folder.h"
#include "release/release_number.h"
#include "release/signature_check.h"
#include "release/trust_texts.h"
#include "release/trusted_comment_release.h"
#include "sysutil/file_bytes.h"
#include "sysutil/text_helpers.h"
#include "window/installation_paths.h"

namespace release {
namespace {

namespace t = trust_texts;

// A manifest lists a few hundred files at most; its signature is four lines.
constexpr std::int64_t kManifestLimit = std::int64_t{4} * 1024 * 1024;
constexpr std::int64_t kSignatureLimit = 64 * 1024;
constexpr int kNotFound = 404;

ReleaseVerdict refused(std::string why) { return {std::nullopt, std::move(why), {}, {}}; }

struct KeyFile {
  bool present = false;
  std::vector<MinisignKey> keys;
  std::string refusal;
};

KeyFile readKeyFile(const sysutil::Files& files) {
  const std::string place = window::paths::kMakerKeyFile;
  KeyFile keyFile;
  if (!files.fileExists(place)) return keyFile;
  keyFile.present = true;
  const auto host = files.hostPath(place);
#ifndef _WIN32
  // The trust of every release: whoever may change it may install anything.
  // (On Windows the installation folder's access list decides.)
  struct stat status {};
  if (::stat(host.c_str(), &status) == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    keyFile.refusal = t::kKeyFileWritable + place + t::kPlaceEnd;
    return keyFile;
  }
#endif
  std::string text;
  try {
    text = sysutil::readFileBytes(host);
  } catch (const std::exception& error) {
    keyFile.refusal = t::kKeyFileUnreadable + place + t::kPlaceEnd + t::kReasonSeparator + error.what();
    return keyFile;
  }
  KeyFileReading reading = readMinisignKeys(text);
  if (!reading.error.empty()) {
    keyFile.refusal = reading.error + " (" + place + t::kPlaceEnd;
    return keyFile;
  }
  keyFile.keys = std::move(reading.keys);
  return keyFile;
}

// The text of a small file of the release server; nothing, with the reason, when it cannot be had.
std::optional<std::string> fetchText(const VerificationContext& context, const std::string& url, std::int64_t limit,
                                     const char* missing, std::string& failure) {
  net::MemoryBody body;
  try {
    context.http.setSilenceLimit(std::chrono::seconds(context.settings.transferSilenceSeconds));
    context.http.get(url, body, limit);
  } catch (const net::HttpError& error) {
    context.http.disconnect();
    if (error.kind() == net::HttpErrorKind::HttpStatus && error.statusCode() == kNotFound) {
      failure = missing + url + t::kPlaceEnd;
    } else if (error.kind() == net::HttpErrorKind::BodyTooLarge) {
      failure = t::kManifestTooLarge + url + t::kPlaceEnd;
    } else {
      failure = t::kNotFetched + url + t::kReasonSeparator + error.what();
    }
    return std::nullopt;
  }
  context.http.disconnect();
  return std::string(body.bytes());
}

// A file beside the updater on its drive; nothing, with the reason, when it is not there.
std::optional<std::string> readDriveText(const VerificationContext& context, const std::string& place,
                                         const char* missing, std::string& failure) {
  if (!context.files.fileExists(place)) {
    failure = missing + place + t::kPlaceEnd;
    return std::nullopt;
  }
  try {
    return sysutil::readFileBytes(context.files.hostPath(place));
  } catch (const std::exception& error) {
    failure = t::kNotFetched + place + t::kReasonSeparator + error.what();
    return std::nullopt;
  }
}

std::int64_t lastAcceptedRelease(const sysutil::Files& files) {
  const char* record = window::paths::kAcceptedReleaseRecord;
  if (!files.fileExists(record)) return 0;
  try {
    const std::string text = sysutil::readFileBytes(files.hostPath(record));
    return readReleaseNumber(sysutil::trimmed(text)).value_or(0);
  } catch (const std::exception&) {
    return 0;
  }
}

ReleaseVerdict verifyManifest(const VerificationContext& context, const KeyFile& keyFile,
                              const std::string& manifestText, const std::string& signatureText,
                              const std::string& origin) {
  const SignatureCheck check = verifySignedText(manifestText, signatureText, keyFile.keys);
  if (!check.verified()) return refused(check.message);
  ManifestReading reading = readReleaseManifest(manifestText);
  if (!reading.manifest) return refused(reading.error);
  const std::int64_t number = reading.manifest->releaseNumber();
  // The comment is bound by the signature: an older signed manifest cannot pass for this release.
  if (!trustedCommentNamesRelease(check.trustedComment, number)) {
    return refused(t::kCommentMismatch + std::to_string(number));
  }
  const std::int64_t accepted = lastAcceptedRelease(context.files);
  if (number < accepted) {
    return refused(t::kOlderRelease + std::to_string(number) + t::kOlderReleaseMiddle + std::to_string(accepted) +
                   t::kOlderReleaseEnd);
  }
  if (number > accepted && !sysutil::replaceFileWhole(context.files.hostPath(window::paths::kAcceptedReleaseRecord),
                                                      std::to_string(number) + "\r\n")) {
    return refused(t::kCannotRecordAccepted + std::string(window::paths::kAcceptedReleaseRecord));
  }
  const SignatureReading signature = readMinisignSignature(signatureText);
  return {ReleaseTrust::verified(std::move(*reading.manifest)),
          {},
          signature.signature ? keyIdText(signature.signature->keyId) : std::string(),
          origin};
}

}  // namespace

ReleaseVerdict verifyServerRelease(const VerificationContext& context, const std::string& baseAddress) {
  const KeyFile keyFile = readKeyFile(context.files);
  if (!keyFile.present) return {ReleaseTrust::unverified(), {}, {}, {}};
  if (!keyFile.refusal.empty()) return refused(keyFile.refusal);
  const std::string url = baseAddress + kReleaseFolder + t::kManifestName;
  std::string failure;
  const auto manifest = fetchText(context, url, kManifestLimit, t::kManifestMissing, failure);
  if (!manifest) return refused(failure);
  const auto signature = fetchText(context, url + t::kSignatureSuffix, kSignatureLimit, t::kSignatureMissing, failure);
  if (!signature) return refused(failure);
  return verifyManifest(context, keyFile, *manifest, *signature, url);
}

ReleaseVerdict verifyDriveRelease(const VerificationContext& context) {
  const KeyFile keyFile = readKeyFile(context.files);
  if (!keyFile.present) return {ReleaseTrust::unverified(), {}, {}, {}};
  if (!keyFile.refusal.empty()) return refused(keyFile.refusal);
  const std::string place = context.program.folder + t::kManifestName;
  std::string failure;
  const auto manifest = readDriveText(context, place, t::kManifestMissing, failure);
  if (!manifest) return refused(failure);
  const auto signature = readDriveText(context, place + t::kSignatureSuffix, t::kSignatureMissing, failure);
  if (!signature) return refused(failure);
  return verifyManifest(context, keyFile, *manifest, *signature, place);
}

std::string driveFileName(const std::string& windowsPath, const sysutil::ProgramLocation& program) {
  const std::string& drive = program.drive;
  if (drive.empty() || windowsPath.size() <= drive.size() + 1) return {};
  if (!sysutil::equalsIgnoringAsciiCase(std::string_view(windowsPath).substr(0, drive.size()), drive)) return {};
  if (windowsPath[drive.size()] != '\\') return {};
  std::string name = windowsPath.substr(drive.size() + 1);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

}  // namespace release
