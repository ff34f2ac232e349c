#include "support/scripted_view.h"

#include <gtest/gtest.h>

namespace testsupport {

void ScriptedView::attachTimer(const window::Timer& timer, std::function<void()> handler) {
  AttachedTimer attached;
  attached.timer = &timer;
  attached.handler = std::move(handler);
  timers_.push_back(std::move(attached));
}

void ScriptedView::endAtOnce() {
  ++endsAtOnce;
  if (onEndAtOnce) onEndAtOnce();
  throw EndedAtOnce{};
}

void ScriptedView::processMessages() {
  ++processMessagesCalls;
  const auto now = clock_.monotonicNow();
  for (auto& attached : timers_) {
    const window::Timer& timer = *attached.timer;
    if (!timer.enabled) {
      attached.wasEnabled = false;
      continue;
    }
    const auto interval = std::chrono::milliseconds(timer.intervalMs);
    if (!attached.wasEnabled) {
      attached.wasEnabled = true;
      attached.due = now + interval;
    }
    // A handler that processes messages itself does not fire its own timer again.
    if (attached.firing || now < attached.due) continue;
    attached.due = now + interval;
    attached.firing = true;
    attached.handler();
    attached.firing = false;
  }
  if (onProcessMessages) onProcessMessages();
}

window::Answer ScriptedView::showMessage(const window::MessageBox& box) {
  boxes.push_back(box);
  if (box.buttons == window::MessageButtons::Ok) return window::Answer::Ok;
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected question: " << box.title << ": " << box.text;
    return window::Answer::No;
  }
  const window::Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedView::chooseSaveFile(const std::string& title, const std::string&) {
  saveDialogTitles.push_back(title);
  return saveFileAnswer;
}

void ScriptedView::selectPackages(window::PackageCatalogue& catalogue) {
  ++selectionDialogs;
  if (onSelectPackages) onSelectPackages(catalogue);
}

std::vector<std::string> ScriptedView::boxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : boxes) texts.push_back(box.text);
  return texts;
}

}  // namespace testsupport
