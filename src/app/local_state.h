// The local installation state read at start-up: the connection to the
// suite's database, the terminal's role, the installed version, the feature
// flags and the company name.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "window/window_state.h"

namespace app {

class LocalState {
 public:
  explicit LocalState(window::WindowState& state) : state_(state) {}

  // False when start-up must stop (an error box was shown and the end requested).
  [[nodiscard]] bool load();
  const std::string& companyName() const { return companyName_; }

 private:
  [[nodiscard]] bool connect();
  void decideTerminalRole();
  void grantOrShowRefusal();
  void runTriggerPrivilegeTest();
  [[nodiscard]] bool readVersionAndTerminal();
  void readFeatureFlags();
  void readFiscalAndCardPayments();
  void readCompanyName();
  void fail(const std::string& text);
  // An optional lookup failed: only a column or table the installation lacks
  // keeps its default silently; any other error is kept to be shown.
  void noteUnreadable(const std::string& what, const std::exception& error);
  void showUnreadable();

  window::WindowState& state_;
  std::string companyName_;
  std::vector<std::string> unreadable_;
};

}  // namespace app
