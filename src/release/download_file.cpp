#include "release/download_file.h"

#include <filesystem>

#include "net/body_sink.h"
#include "net/http_error.h"
#include "release/release_folder.h"
#include "release/transfer_bound.h"
#include "release/transfer_texts.h"
#include "release/trust_texts.h"
#include "window/message_boxes.h"
#include "window/window_state.h"

namespace release {
namespace {

// A file the server does not have is expected (an optional file): it is not shown.
constexpr int kNotFound = 404;

// Scripts of the release server are optional downloads: their failures are not shown.
bool isReleaseServerScript(const std::optional<window::SettingsRow>& LConfiguracoes, const std::string& url) {
  if (!LConfiguracoes) return false;
  const std::string host = urlHost(LConfiguracoes->FtpAtualizacoes);
  return !host.empty() && url.find(host + "/" + kReleaseFolder + "scripts/") != std::string::npos;
}

constexpr const char* kPartialSuffix = ".parcial";

}  // namespace

std::string urlHost(const std::string& url) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const auto start = scheme + 3;
  const auto end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const auto at = authority.rfind('@');
  return at == std::string::npos ? authority : authority.substr(at + 1);
}

DownloadContext downloadContext(window::WindowState& state) {
  return {state.IdHTTP1,
          state.files,
          state.settings,
          state.LConfiguracoes,
          state.controls.BarraAtual,
          [&state] { state.processMessages(); },
          [&state](const window::MessageBox& box) { state.show(box); }};
}

namespace {

// The transfer of DownloadFile; with `signedEntry`, bounded by its size and
// checked against it before the file takes its name (a refusal fills `refusal`).
bool download(const DownloadContext& context, const std::string& SourceFile, const std::string& TargetFile,
              const ManifestFile* signedEntry, std::string* refusal) {
  const std::filesystem::path target = context.files.hostPath(TargetFile);
  // The file gets its name only once complete: a program ended in the middle
  // of the transfer must not leave a part that a later presence test takes
  // for the whole.
  std::filesystem::path partial = target;
  partial += kPartialSuffix;
  net::FileBody file(partial);
  context.BarraAtual.position = 0;
  context.processMessages();

  bool completed = false;
  bool notFound = false;
  bool cutHere = false;
  std::string failure;
  TransferBound bound = transferBound(context.settings, target.parent_path());
  if (signedEntry != nullptr) bound = withSignedSize(bound, signedEntry->size);
  bool refused = false;
  try {
    context.IdHTTP1.setSilenceLimit(std::chrono::seconds(context.settings.transferSilenceSeconds));
    context.IdHTTP1.get(SourceFile, file, bound.bytes);
    file.close();
    const auto wrong = signedEntry != nullptr ? ReleaseTrust::refusalAgainst(partial, *signedEntry) : std::nullopt;
    if (wrong) {
      refused = true;
      failure = *wrong;
    } else {
      std::filesystem::rename(partial, target);
      completed = true;
    }
  } catch (const net::HttpError& error) {
    refused = error.kind() == net::HttpErrorKind::BodyTooLarge && bound.source == TransferBound::Source::SignedSize;
    failure = error.kind() == net::HttpErrorKind::BodyTooLarge ? boundPassedText(bound) : error.what();
    notFound = error.kind() == net::HttpErrorKind::HttpStatus && error.statusCode() == kNotFound;
    // Cut from this side: the operator stopped it, and the stop says so itself.
    cutHere = error.kind() == net::HttpErrorKind::Disconnected;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  context.IdHTTP1.disconnect();
  if (completed) return true;

  // Closed first: Windows deletes no file that is still open.
  try {
    file.close();
  } catch (const std::exception&) {
    // The part is removed below whatever its last bytes.
  }
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  std::filesystem::remove(target, ignored);
  if (refused && refusal != nullptr) {
    // The caller refuses it with an entry and a box of its own.
    *refusal = failure;
    return false;
  }
  if (!notFound && !cutHere && !isReleaseServerScript(context.LConfiguracoes, SourceFile)) {
    const std::string message =
        std::string(texts::kDownloadFailed) + "\n\n" + SourceFile + "\n\n" + texts::kErrorLabel + failure;
    context.show(window::errorBox(message));
  }
  return false;
}

}  // namespace

bool DownloadFile(const DownloadContext& context, const std::string& SourceFile, const std::string& TargetFile) {
  return download(context, SourceFile, TargetFile, nullptr, nullptr);
}

bool DownloadSignedFile(const DownloadContext& context, const std::string& SourceFile, const std::string& TargetFile,
                        const ManifestFile& signedEntry, std::string& refusal) {
  refusal.clear();
  return download(context, SourceFile, TargetFile, &signedEntry, &refusal);
}

bool fetchReleaseFile(const DownloadContext& context, const ReleaseTrust& trust, const std::string& SourceFile,
                      const std::string& TargetFile, std::string& refusal) {
  refusal.clear();
  if (!trust.verifying()) return DownloadFile(context, SourceFile, TargetFile);
  const std::string base = context.LConfiguracoes ? context.LConfiguracoes->FtpAtualizacoes : std::string();
  const ManifestFile* signedEntry = trust.entry(releaseFileName(SourceFile, base));
  if (signedEntry == nullptr) {
    refusal = trust_texts::kNotListed;
    return false;
  }
  return DownloadSignedFile(context, SourceFile, TargetFile, *signedEntry, refusal);
}

}  // namespace release
