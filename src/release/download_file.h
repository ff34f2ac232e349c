// `DownloadFile`: fetches one URL of the release server into one local file
// (the archiver files and the scripts archive).
#pragma once

#include <string>

#include "window/window_state.h"

namespace release {

// True when the GET request completed. On failure the partial file is removed
// (a later presence test must not take it for a good file) and, unless the
// server said 404 or the URL is a script of the release server, an error box
// shows the URL and the error. Throws std::system_error when the local file
// cannot be created, before any request is made.
[[nodiscard]] bool DownloadFile(window::WindowState& state, const std::string& SourceFile, const std::string& FromFile);

// The host of an http(s) URL ("" when it has none).
std::string urlHost(const std::string& url);

}  // namespace release
