#include "message_gaps.h"

#include <time.h>

#include <algorithm>

#include "blocking_calls.h"

namespace updatebench {
namespace {

double milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double threadProcessorSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

std::string foldDigits(const std::string& text) {
  std::string folded;
  for (const char c : text) folded += (c >= '0' && c <= '9') ? '#' : c;
  return folded;
}

void MessageGaps::begin(const std::string& status) {
  *this = MessageGaps();
  stretchStart_ = Clock::now();
  statementsAtStart_ = statementCalls().total;
  statementCallsAtStart_ = statementCalls().calls;
  serviceControlAtStart_ = serviceControlCalls().total;
  processorAtStart_ = threadProcessorSeconds();
  status_ = status;
}

void MessageGaps::processed(const std::string& status) {
  ++calls_;
  closeStretch(status);
}

void MessageGaps::end(const std::string& status) { closeStretch(status); }

void MessageGaps::closeStretch(const std::string& status) {
  const auto now = Clock::now();
  MessageGap gap;
  // Statements repaint the window while the server works: they are part of the gap like anything else.
  gap.milliseconds = milliseconds(now - stretchStart_);
  const double inStatements = milliseconds(statementCalls().total - statementsAtStart_);
  gap.serviceControl = milliseconds(serviceControlCalls().total - serviceControlAtStart_);
  gap.statements = statementCalls().calls - statementCallsAtStart_;
  const double processor = threadProcessorSeconds();
  gap.processorTime = 1000.0 * (processor - processorAtStart_);
  gap.statusAtStart = status_;
  gap.statusAtEnd = status;

  if (gap.milliseconds > longest_.milliseconds) longest_ = gap;
  const auto outside = [](const MessageGap& g) { return g.milliseconds - g.serviceControl; };
  if (outside(gap) > outside(longestOutsideServiceControl_)) longestOutsideServiceControl_ = gap;
  const std::string kind = foldDigits(status_);
  MessageGap& ofThisKind = longestByStatus_[kind];
  if (gap.milliseconds >= ofThisKind.milliseconds) ofThisKind = gap;
  StatusTime& time = timeByStatus_[kind];
  time.status = kind;
  time.seconds += gap.milliseconds / 1000.0;
  time.statements += inStatements / 1000.0;
  time.processor += gap.processorTime / 1000.0;

  stretchStart_ = now;
  statementsAtStart_ = statementCalls().total;
  statementCallsAtStart_ = statementCalls().calls;
  serviceControlAtStart_ = serviceControlCalls().total;
  processorAtStart_ = processor;
  status_ = status;
}

std::vector<MessageGap> MessageGaps::longestByStatus() const {
  std::vector<MessageGap> list;
  for (const auto& entry : longestByStatus_) list.push_back(entry.second);
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.milliseconds > b.milliseconds; });
  return list;
}

std::vector<MessageGaps::StatusTime> MessageGaps::timeByStatus() const {
  std::vector<StatusTime> list;
  for (const auto& entry : timeByStatus_) list.push_back(entry.second);
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.seconds > b.seconds; });
  return list;
}

}  // namespace updatebench
