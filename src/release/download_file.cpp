#include "release/download_file.h"

#include <filesystem>

#include "net/body_sink.h"
#include "net/http_error.h"
#include "release/release_folder.h"
#include "release/transfer_bound.h"
#include "release/transfer_texts.h"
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

bool DownloadFile(const DownloadContext& context, const std::string& SourceFile, const std::string& TargetFile) {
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
  std::string failure;
  const TransferBound bound = transferBound(context.settings, target.parent_path());
  try {
    context.IdHTTP1.setSilenceLimit(std::chrono::seconds(context.settings.transferSilenceSeconds));
    context.IdHTTP1.get(SourceFile, file, bound.bytes);
    file.close();
    std::filesystem::rename(partial, target);
    completed = true;
  } catch (const net::HttpError& error) {
    failure = error.kind() == net::HttpErrorKind::BodyTooLarge ? boundPassedText(bound) : error.what();
    notFound = error.kind() == net::HttpErrorKind::HttpStatus && error.statusCode() == kNotFound;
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
  if (!notFound && !isReleaseServerScript(context.LConfiguracoes, SourceFile)) {
    const std::string message =
        std::string(texts::kDownloadFailed) + "\n\n" + SourceFile + "\n\n" + texts::kErrorLabel + failure;
    context.show(window::errorBox(message));
  }
  return false;
}

}  // namespace release
