#include "wingui/pictures.h"

#include <map>
#include <tuple>

#include "sysutil/win32/win32_support.h"
#include "sysutil/text_helpers.h"

namespace wingui {

HICON picture(const std::string& name, int width, int height) {
  static std::map<std::tuple<std::string, int, int>, HICON> loaded;
  const auto key = std::make_tuple(name, width, height);
  if (const auto found = loaded.find(key); found != loaded.end()) return found->second;
  const std::wstring resource = sysutil::win32::wide(sysutil::upperAscii(name));
  // LoadImage picks the size nearest to the one asked for and scales it when none matches.
  auto* icon = static_cast<HICON>(
      ::LoadImageW(::GetModuleHandleW(nullptr), resource.c_str(), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  loaded.emplace(key, icon);
  return icon;
}

HICON applicationIcon(int size) { return picture("atualizador", size); }

}  // namespace wingui
