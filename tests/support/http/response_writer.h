// Writes one response of the test HTTP server, faults included.
#pragma once

#include <optional>
#include <string>

#include "support/http/http_fault.h"

namespace testhttp {

// `content` is empty when the path serves nothing (the answer is then 404).
// Returns true when the connection may carry another request.
bool writeResponse(int socket, int wakeFd, bool isHead, bool clientWantsClose, const ResponsePlan& plan,
                   const std::optional<std::string>& content);

}  // namespace testhttp
