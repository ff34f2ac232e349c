// The forms of message box the updater shows, all owned by the main window.
#pragma once

#include <string>

#include "window/view.h"

namespace window {

inline MessageBox errorBox(std::string text) {
  return {MessageIcon::Error, MessageButtons::Ok, "Mensagem de erro", std::move(text)};
}

inline MessageBox noticeBox(std::string text) {
  return {MessageIcon::Information, MessageButtons::Ok, "Mensagem de aviso", std::move(text)};
}

inline MessageBox questionBox(std::string text, std::string title = "Mensagem de Confirmação") {
  return {MessageIcon::Information, MessageButtons::YesNo, std::move(title), std::move(text)};
}

// A question whose Yes would destroy something: No is the default button.
inline MessageBox cautiousQuestionBox(std::string text, std::string title = "Mensagem de Confirmação") {
  MessageBox box = questionBox(std::move(text), std::move(title));
  box.noIsDefault = true;
  return box;
}

}  // namespace window
