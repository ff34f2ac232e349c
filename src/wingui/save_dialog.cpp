#include "wingui/save_dialog.h"

#include <commdlg.h>

#include <vector>

#include "sysutil/win32/win32_support.h"

namespace wingui {

std::optional<std::string> chooseSaveFile(HWND owner, const std::string& title, const std::string& defaultExtension,
                                          const std::string& startFolder) {
  using sysutil::win32::wide;
  std::wstring extension = wide(defaultExtension);
  if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);
  const std::wstring caption = wide(title);
  const std::wstring folder = wide(startFolder);
  // Pairs of description and pattern, each ended by a null, the list by a second one.
  const std::wstring filter = L"Arquivos de texto (*." + extension + L")" + std::wstring(1, L'\0') + L"*." +
                              extension + std::wstring(1, L'\0') + L"Todos os arquivos (*.*)" +
                              std::wstring(1, L'\0') + L"*.*" + std::wstring(2, L'\0');
  std::vector<wchar_t> file(32768, L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = caption.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // The program's working folder stays where it was; the folder must exist.
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  if (!::GetSaveFileNameW(&dialog)) return std::nullopt;
  return sysutil::win32::narrow(file.data());
}

}  // namespace wingui
