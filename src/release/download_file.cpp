#include "release/download_file.h"

#include <filesystem>

#include "net/body_sink.h"
#include "net/http_error.h"
#include "release/transfer_texts.h"

namespace release {
namespace {

// A file the server does not have is expected (an optional file): it is not shown.
constexpr int kNotFound = 404;

// Scripts of the release server are optional downloads: their failures are not shown.
bool isReleaseServerScript(const window::WindowState& state, const std::string& url) {
  if (!state.LConfiguracoes) return false;
  const std::string host = urlHost(state.LConfiguracoes->FtpAtualizacoes);
  return !host.empty() && url.find(host + "/AtualizacaoSistema/scripts/") != std::string::npos;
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

bool DownloadFile(window::WindowState& state, const std::string& SourceFile, const std::string& FromFile) {
  const std::filesystem::path target = state.files.hostPath(FromFile);
  // The file gets its name only once complete: a program ended in the middle
  // of the transfer must not leave a part that a later presence test takes
  // for the whole.
  std::filesystem::path partial = target;
  partial += kPartialSuffix;
  net::FileBody file(partial);
  state.controls.BarraAtual.position = 0;
  state.processMessages();

  bool completed = false;
  bool notFound = false;
  std::string failure;
  try {
    state.IdHTTP1.setSilenceLimit(std::chrono::seconds(state.settings.transferSilenceSeconds));
    state.IdHTTP1.get(SourceFile, file);
    file.close();
    std::filesystem::rename(partial, target);
    completed = true;
  } catch (const net::HttpError& error) {
    failure = error.what();
    notFound = error.kind() == net::HttpErrorKind::HttpStatus && error.statusCode() == kNotFound;
  } catch (const std::exception& error) {
    failure = error.what();
  }
  state.IdHTTP1.disconnect();
  if (completed) return true;

  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  std::filesystem::remove(target, ignored);
  if (!notFound && !isReleaseServerScript(state, SourceFile)) {
    const std::string message =
        std::string(texts::kDownloadFailed) + "\n\n" + SourceFile + "\n\n" + texts::kErrorLabel + failure;
    state.show(window::errorBox(message));
  }
  return false;
}

}  // namespace release
