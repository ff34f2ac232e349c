// Program entry of `RADOvidadevoze.exe` on Windows. The window is not part of
// this build yet: the program runs the unattended mode ("/Automatico", "/?")
// and says so for any other start.
#include <windows.h>
#include <shellapi.h>

#include <iostream>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/console_output.h"
#include "console/unattended.h"
#include "window/application_title.h"

namespace {

// The arguments as the user typed them, in UTF-8: the C runtime's argv holds them in
// the ANSI code page, which cannot hold every name.
std::vector<std::string> commandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    if (length > 1) ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
    arguments.push_back(std::move(argument));
  }
  ::LocalFree(wide);
  return arguments;
}

}  // namespace

int main() {
  // The console shows UTF-8 as it is written.
  ::SetConsoleOutputCP(CP_UTF8);
  const std::vector<std::string> arguments = commandLineArguments();
  if (!console::wantsConsole(arguments)) {
    std::cerr << "Esta versão para Windows executa apenas o modo automático: RADOvidadevoze.exe /Automatico "
                 "(/? mostra as opções).\n";
    return 2;
  }
  return console::runUnattended(arguments, {std::cout, std::cerr, console::isTerminal(1), console::terminalWidth(1)},
                                std::string(window::kApplicationTitle));
}
