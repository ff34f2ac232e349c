#include "console/console_view.h"

#include <cstdlib>
#include <filesystem>

#include "console/console_texts.h"
#include "window/run_outcome.h"

namespace console {
namespace {

constexpr int kMostYesToOneQuestion = 3;

// Message texts break lines the Windows way; a console wants plain line feeds.
std::string withLineFeeds(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      result += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

ConsoleView::ConsoleView(ConsoleOutput& output, std::ostream& errors, const sysutil::Clock& clock,
                         window::Answer questionAnswer)
    : output_(output), errors_(errors), clock_(clock), questionAnswer_(questionAnswer) {}

void ConsoleView::showProgressOf(const window::Controls& controls) {
  controls_ = &controls;
  seenStatus_ = controls.LbGeral.caption;
  progress_ = std::make_unique<ProgressDisplay>(controls, output_);
}

void ConsoleView::connectTimer(const window::Timer& timer, std::function<void()> handler) {
  ConnectedTimer connected;
  connected.timer = &timer;
  connected.handler = std::move(handler);
  timers_.push_back(std::move(connected));
}

std::string ConsoleView::lastWord() const {
  if (controls_ && controls_->LbGeral.caption != seenStatus_) return controls_->LbGeral.caption;
  return lastWord_;
}

void ConsoleView::noteStatusLine() {
  if (!controls_ || controls_->LbGeral.caption == seenStatus_) return;
  seenStatus_ = controls_->LbGeral.caption;
  lastWord_ = seenStatus_;
}

void ConsoleView::connectStopRequest(std::function<bool()> pending, std::function<void()> handler) {
  stopPending_ = std::move(pending);
  stopHandler_ = std::move(handler);
}

void ConsoleView::processMessages() {
  noteStatusLine();
  if (progress_) progress_->refresh();
  fireTimers();
  if (stopPending_ && stopHandler_ && stopPending_()) stopHandler_();
}

void ConsoleView::endAtOnce() {
  output_.dropLiveLine();
  output_.flush();
  errors_ << texts::kStoppedBeforeEnd << texts::kEndedAtOnce << '\n';
  errors_.flush();
  std::_Exit(window::exitCodeOf(window::RunOutcome::Stopped));
}

// The status and progress lines stay current; the timers wait for the next processMessages.
void ConsoleView::repaintOnly() {
  noteStatusLine();
  if (progress_) progress_->refresh();
}

void ConsoleView::fireTimers() {
  const auto now = clock_.monotonicNow();
  for (ConnectedTimer& connected : timers_) {
    const window::Timer& timer = *connected.timer;
    if (!timer.enabled) {
      connected.running = false;
      continue;
    }
    const auto interval = std::chrono::milliseconds(timer.intervalMs);
    if (!connected.running) {
      connected.running = true;
      connected.due = now + interval;
    }
    // A handler that processes messages itself is not fired again from inside.
    if (connected.firing || now < connected.due) continue;
    connected.due = now + interval;
    connected.firing = true;
    connected.handler();
    connected.firing = false;
  }
}

window::Answer ConsoleView::showMessage(const window::MessageBox& box) {
  noteStatusLine();
  const bool question = box.buttons == window::MessageButtons::YesNo;
  window::Answer answer = question ? questionAnswer_ : window::Answer::Ok;
  if (answer == window::Answer::Yes && ++yesGiven_[box.title + '\n' + box.text] > kMostYesToOneQuestion) {
    answer = window::Answer::No;
  }
  const std::string text = withLineFeeds(box.text);

  output_.clearLiveLine();
  errors_ << "*** " << box.title << " ***\n" << text << '\n';
  lastWord_ = text;
  if (question) {
    const std::string answerText =
        std::string(texts::kAnswerLabel) + (answer == window::Answer::Yes ? texts::kAnswerYes : texts::kAnswerNo);
    errors_ << answerText << '\n';
    lastWord_ += " " + answerText;
  }
  errors_.flush();
  if (progress_) progress_->refresh();
  return answer;
}

std::optional<std::string> ConsoleView::chooseSaveFile(const std::string&, const std::string& defaultExtension) {
  chosenSaveFile_ = saveFile_;
  // As the dialog does: a name typed without an extension gets the default one.
  if (chosenSaveFile_ && std::filesystem::path(*chosenSaveFile_).extension().empty()) {
    *chosenSaveFile_ += defaultExtension;
  }
  return chosenSaveFile_;
}

// Unattended, the operator's choice on the command line stands: every package
// keeps the mark the catalogue gave it.
void ConsoleView::selectPackages(window::PackageCatalogue&) {}

void ConsoleView::showBalloon(const std::string& title, const std::string& text, window::MessageIcon) {
  output_.printLine(std::string(texts::kBalloonLabel) + title + ": " + withLineFeeds(text));
}

}  // namespace console
