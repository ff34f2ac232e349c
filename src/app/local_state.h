// The local installation state read at start-up: the connection to the
// suite's database, the terminal's role, the installed version, the feature
// flags and the company name.
#pragma once

#include <string>

#include "window/window_state.h"

namespace app {

class LocalState {
 public:
  explicit LocalState(window::WindowState& state) : state_(state) {}

  // False when start-up must stop (an error box was shown and the end requested).
  bool load();
  const std::string& companyName() const { return companyName_; }

 private:
  bool connect();
  void decideTerminalRole();
  void runTriggerPrivilegeTest();
  bool readVersionAndTerminal();
  void readFeatureFlags();
  void readFiscalAndCardPayments();
  void readCompanyName();
  void fail(const std::string& text);

  window::WindowState& state_;
  std::string companyName_;
};

}  // namespace app
