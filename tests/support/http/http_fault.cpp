#include "support/http/http_fault.h"

#include <utility>

namespace testhttp {

Fault Fault::noResponse() { return Fault(Kind::NoResponse); }

Fault Fault::closeBeforeResponse() { return Fault(Kind::CloseBeforeResponse); }

Fault Fault::stallAfter(std::size_t bodyBytes) {
  Fault fault(Kind::StallAfter);
  fault.number_ = static_cast<std::int64_t>(bodyBytes);
  return fault;
}

Fault Fault::cutAfter(std::size_t bodyBytes) {
  Fault fault(Kind::CutAfter);
  fault.number_ = static_cast<std::int64_t>(bodyBytes);
  return fault;
}

Fault Fault::announceLength(std::int64_t length) {
  Fault fault(Kind::AnnounceLength);
  fault.number_ = length;
  return fault;
}

Fault Fault::status(int code, std::optional<std::string> reason) {
  Fault fault(Kind::Status);
  fault.number_ = code;
  fault.text_ = std::move(reason);
  return fault;
}

Fault Fault::redirect(std::string location, int code) {
  Fault fault(Kind::Redirect);
  fault.number_ = code;
  fault.text_ = std::move(location);
  return fault;
}

Fault Fault::drip(std::size_t bytesPerSecond) {
  Fault fault(Kind::Drip);
  fault.number_ = static_cast<std::int64_t>(bytesPerSecond);
  return fault;
}

Fault Fault::framing(Framing framing) {
  Fault fault(Kind::Framing);
  fault.framing_ = framing;
  return fault;
}

Fault Fault::endless(std::size_t safetyCap) {
  Fault fault(Kind::Endless);
  fault.number_ = static_cast<std::int64_t>(safetyCap);
  return fault;
}

ResponsePlan FaultPlan::next(bool isGet) {
  ResponsePlan plan;
  for (Fault& fault : faults_) {
    if (fault.remaining_ == 0) continue;
    if (isGet && fault.remaining_ > 0) --fault.remaining_;
    switch (fault.kind_) {
      case Fault::Kind::NoResponse: plan.answer = false; break;
      case Fault::Kind::CloseBeforeResponse: plan.closeBeforeHeaders = true; break;
      case Fault::Kind::StallAfter: plan.stallAfter = static_cast<std::size_t>(fault.number_); break;
      case Fault::Kind::CutAfter: plan.cutAfter = static_cast<std::size_t>(fault.number_); break;
      case Fault::Kind::AnnounceLength: plan.announcedLength = fault.number_; break;
      case Fault::Kind::Status:
        plan.status = static_cast<int>(fault.number_);
        plan.reason = fault.text_;
        break;
      case Fault::Kind::Redirect:
        plan.status = static_cast<int>(fault.number_);
        plan.location = fault.text_.value_or("/");
        break;
      case Fault::Kind::Drip: plan.dripRate = static_cast<std::size_t>(fault.number_); break;
      case Fault::Kind::Framing: plan.framing = fault.framing_; break;
      case Fault::Kind::Endless: plan.endlessUpTo = static_cast<std::size_t>(fault.number_); break;
    }
  }
  return plan;
}

}  // namespace testhttp
