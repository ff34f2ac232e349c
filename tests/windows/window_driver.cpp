// Drives the updater's window from another process on the same Wine desktop, as
// an operator would: it waits for windows and texts, reads labels and lists,
// clicks buttons and list cells, types keys, answers message boxes and the save
// dialog, and pokes the notification-area icon. The window tests run it as
//   wine window_driver.exe <command> [args...] [-- <command> [args...]]...
// The commands run in order and print their results on stdout in UTF-8 (one
// line each, CR LF inside texts turned into LF). The first command that fails
// says why on stderr and the program exits 1; a bad command line exits 2 before
// anything runs. Every wait polls every 50 ms until its own timeout.
//
// Clicks and keys are posted, never sent: the window may be busy, and an
// operator's click does not wait for it either. So a command after a click may
// run before the window has seen it (sent messages, as the driver's reads are,
// pass posted ones in the window's queue): a test waits for what the click
// does (wait-text, wait-row, wait-enabled, box) rather than reading once.
// A posted key does not change the keyboard state the target reads with
// GetKeyState, so modifiers travel as messages of their own (see post_key):
// the window must take Ctrl, Shift and Alt from the key messages it received.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wingui/control_ids.h"

namespace {

constexpr DWORD kPollMs = 50;
// How long one message to the target may take before the command gives up on
// it; the waits use what is left of their own timeout instead.
constexpr long long kReplyMs = 10000;
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr wchar_t kSaveDialogTitle[] = L"Selecione onde deseja salvar o Log da Atualização";
constexpr int kSaveNameCombo = 0x47C;  // cmb13
constexpr int kSaveNameEdit = 0x480;   // edt1

// ---------------------------------------------------------------- text and failures

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// The texts of Windows controls end lines with CR LF; the shell scripts compare LF.
std::wstring with_lf(std::wstring text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    out += text[i];
  }
  return out;
}

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct CommandFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void append(std::string& out, const std::string& part) { out += part; }
void append(std::string& out, const char* part) { out += part; }
void append(std::string& out, std::wstring_view part) { out += to_utf8(part); }
template <typename Number>
requires std::is_arithmetic_v<Number>
void append(std::string& out, Number part) { out += std::to_string(part); }

template <typename... Parts>
[[noreturn]] void fail(const Parts&... parts) {
  std::string message;
  (append(message, parts), ...);
  throw CommandFailed(message);
}

void print_line(std::wstring_view line) {
  const std::string bytes = to_utf8(line) + "\n";
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

std::wstring quoted(std::wstring_view text) { return L"\"" + std::wstring(text) + L"\""; }

bool contains(std::wstring_view text, std::wstring_view part) { return text.find(part) != std::wstring_view::npos; }

// ---------------------------------------------------------------- time

using Clock = std::chrono::steady_clock;

class Deadline {
 public:
  explicit Deadline(long long ms) : end_(Clock::now() + std::chrono::milliseconds(ms)) {}
  bool passed() const { return Clock::now() >= end_; }
  // What a single message may take inside the wait: what is left, at least one poll.
  UINT reply_ms() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return static_cast<UINT>(std::clamp<long long>(left, kPollMs, kReplyMs));
  }

 private:
  Clock::time_point end_;
};

// Calls ready() every poll until it gives a value or the time is up. A failure
// inside ready() counts as "not yet" (the window may not be there yet, or busy);
// the last one is kept for the message of the timeout.
template <typename Ready>
auto poll_until(long long ms, std::string& last_failure, Ready ready) -> decltype(ready(std::declval<Deadline&>())) {
  Deadline deadline(ms);
  for (;;) {
    try {
      if (auto value = ready(deadline)) return value;
    } catch (const CommandFailed& failure) {
      last_failure = failure.what();
    }
    if (deadline.passed()) return {};
    Sleep(kPollMs);
  }
}

std::string because(const std::string& last_failure) {
  return last_failure.empty() ? std::string() : " (last: " + last_failure + ")";
}

// ---------------------------------------------------------------- windows

std::wstring class_name(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

bool has_class(HWND window, const wchar_t* name) { return _wcsicmp(class_name(window).c_str(), name) == 0; }

LRESULT send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT timeout_ms = kReplyMs) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, timeout_ms, &result)) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", message);
    fail("the window did not answer message ", hex, " within ", timeout_ms, " ms (error ", GetLastError(), ")");
  }
  return static_cast<LRESULT>(result);
}

void post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!PostMessageW(window, message, wparam, lparam)) fail("cannot post to the window (error ", GetLastError(), ")");
}

std::wstring window_text(HWND window, UINT timeout_ms = kReplyMs) {
  const auto length = static_cast<size_t>(send(window, WM_GETTEXTLENGTH, 0, 0, timeout_ms));
  std::wstring text(length + 1, L'\0');
  const auto copied =
      static_cast<size_t>(send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), timeout_ms));
  text.resize(std::min(copied, length));
  return with_lf(std::move(text));
}

// A window that does not answer has no text to match, rather than failing the search.
std::wstring text_if_answered(HWND window, UINT timeout_ms) {
  try {
    return window_text(window, timeout_ms);
  } catch (const CommandFailed&) {
    return L"?";
  }
}

HWND first_visible_window(const std::wstring& window_class) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, window_class.c_str(), nullptr))) {
    if (IsWindowVisible(window)) return window;
  }
  return nullptr;
}

HWND require_window(const std::wstring& window_class) {
  HWND window = first_visible_window(window_class);
  if (!window) fail("no visible window of class ", window_class);
  return window;
}

// A hidden window counts too, after the visible ones: the main window is
// hidden while it sits in the notification area, and still pumps messages.
HWND require_any_window(const std::wstring& window_class) {
  HWND window = first_visible_window(window_class);
  if (!window) window = FindWindowW(window_class.c_str(), nullptr);
  if (!window) fail("no window of class ", window_class);
  return window;
}

template <typename Match>
std::vector<HWND> descendants(HWND parent, Match match) {
  struct Search {
    Match& match;
    std::vector<HWND> found;
  } search{match, {}};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto& own = *reinterpret_cast<Search*>(data);
        if (own.match(child)) own.found.push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Controls may sit inside group boxes or pages, so every descendant counts.
HWND find_control(HWND top, int id) {
  const auto found = descendants(top, [id](HWND child) { return GetDlgCtrlID(child) == id; });
  return found.empty() ? nullptr : found.front();
}

HWND require_control(const std::wstring& window_class, int id) {
  HWND control = find_control(require_window(window_class), id);
  if (!control) fail("the window of class ", window_class, " has no control ", id);
  return control;
}

// An operator cannot click or type into a control that is disabled or hidden,
// nor into a window a modal box has disabled.
void require_operable(HWND control, std::wstring_view what) {
  if (!IsWindowVisible(control)) fail(what, " is not visible");
  if (!IsWindowEnabled(control)) fail(what, " is disabled");
  HWND top = GetAncestor(control, GA_ROOT);
  if (top && !IsWindowEnabled(top)) fail(what, ": its window is disabled (a modal box is open?)");
}

// A dialog of the system (message box, save dialog) whose title contains the
// text. A box on top of a dialog disables it and may carry the same title (the
// save dialog's "replace it?"), so the one the operator can use comes first.
HWND find_dialog(std::wstring_view title_part, UINT timeout_ms) {
  HWND first = nullptr;
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, kDialogClass, nullptr));) {
    if (!IsWindowVisible(window) || !contains(text_if_answered(window, timeout_ms), title_part)) continue;
    if (IsWindowEnabled(window)) return window;
    if (!first) first = window;
  }
  return first;
}

std::wstring without_ampersands(std::wstring text) {
  std::erase(text, L'&');
  return text;
}

std::wstring describe(HWND window) {
  wchar_t handle[32];
  std::swprintf(handle, 32, L"%p", static_cast<void*>(window));
  const std::wstring text = text_if_answered(window, 2000);
  // Indented one step for each control it sits in.
  size_t depth = 0;
  HWND root = GetAncestor(window, GA_ROOT);
  for (HWND parent = GetAncestor(window, GA_PARENT); parent && parent != root && root != window;
       parent = GetAncestor(parent, GA_PARENT)) {
    ++depth;
  }
  std::wstring one_line;
  for (wchar_t c : text) one_line += c == L'\n' ? std::wstring(L"\\n") : std::wstring(1, c);
  return std::wstring(2 * depth, L' ') + handle + L" class=" + class_name(window) + L" id=" +
         std::to_wstring(GetDlgCtrlID(window)) + L" visible=" + (IsWindowVisible(window) ? L"1" : L"0") + L" enabled=" +
         (IsWindowEnabled(window) ? L"1" : L"0") + L" text=" + quoted(one_line);
}

// ---------------------------------------------------------------- memory of the target

// The list view's messages carry pointers that Windows does not carry across
// processes, so their structures and buffers live in the target's memory.
class RemoteBlock {
 public:
  RemoteBlock(HWND window, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (!process_) fail("cannot open the window's process ", pid, " (error ", GetLastError(), ")");
    BOOL target_wow64 = FALSE, own_wow64 = FALSE;
    IsWow64Process(process_, &target_wow64);
    IsWow64Process(GetCurrentProcess(), &own_wow64);
    if (target_wow64 != own_wow64) {
      CloseHandle(process_);
      fail("the window's process is not of this driver's bitness: its structures differ");
    }
    base_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!base_) {
      CloseHandle(process_);
      fail("cannot reserve memory in the window's process (error ", GetLastError(), ")");
    }
  }
  ~RemoteBlock() {
    VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;

  LPARAM at(size_t offset) const { return reinterpret_cast<LPARAM>(base_ + offset); }
  void write(size_t offset, const void* data, size_t size) {
    SIZE_T written = 0;
    if (offset + size > size_ || !WriteProcessMemory(process_, base_ + offset, data, size, &written) ||
        written != size) {
      fail("cannot write into the window's process (error ", GetLastError(), ")");
    }
  }
  void read(size_t offset, void* data, size_t size) const {
    SIZE_T got = 0;
    if (offset + size > size_ || !ReadProcessMemory(process_, base_ + offset, data, size, &got) || got != size) {
      fail("cannot read from the window's process (error ", GetLastError(), ")");
    }
  }
  template <typename T>
  T exchange(size_t offset, const T& value, HWND window, UINT message, WPARAM wparam, UINT timeout_ms,
             LRESULT* result = nullptr) {
    write(offset, &value, sizeof value);
    const LRESULT answer = send(window, message, wparam, at(offset), timeout_ms);
    if (result) *result = answer;
    T back{};
    read(offset, &back, sizeof back);
    return back;
  }

 private:
  HANDLE process_ = nullptr;
  char* base_ = nullptr;
  size_t size_;
};

// ---------------------------------------------------------------- list views

class ListView {
 public:
  explicit ListView(HWND list, UINT timeout_ms = kReplyMs)
      : list_(list), timeout_ms_(timeout_ms), block_(list, kStructBytes + kTextChars * sizeof(wchar_t)) {
    if (!has_class(list, WC_LISTVIEWW))
      fail("control ", GetDlgCtrlID(list), " is a ", class_name(list), ", not a list view");
  }

  int rows() { return static_cast<int>(send(list_, LVM_GETITEMCOUNT, 0, 0, timeout_ms_)); }

  int columns() {
    HWND header = reinterpret_cast<HWND>(send(list_, LVM_GETHEADER, 0, 0, timeout_ms_));
    const int count = header ? static_cast<int>(send(header, HDM_GETITEMCOUNT, 0, 0, timeout_ms_)) : -1;
    return std::max(count, 1);
  }

  bool has_check_boxes() {
    return (send(list_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0, timeout_ms_) & LVS_EX_CHECKBOXES) != 0;
  }

  bool checked(int row) {
    const auto state = static_cast<UINT>(send(list_, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK, timeout_ms_));
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
  }

  std::wstring cell(int row, int column) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(block_.at(kStructBytes));
    item.cchTextMax = kTextChars;
    const wchar_t nothing = 0;
    block_.write(kStructBytes, &nothing, sizeof nothing);
    LRESULT length = 0;
    block_.exchange(0, item, list_, LVM_GETITEMTEXTW, row, timeout_ms_, &length);
    std::wstring text(static_cast<size_t>(std::clamp<LRESULT>(length, 0, kTextChars - 1)), L'\0');
    if (!text.empty()) block_.read(kStructBytes, text.data(), text.size() * sizeof(wchar_t));
    if (text.empty()) {
      // A cell that shows a picture instead of a text (the journal's status and
      // kind) reads as "#" and the picture's number in the list's pictures.
      if (const int picture = picture_of(row, column); picture >= 0) return L"#" + std::to_wstring(picture);
    }
    return with_lf(std::move(text));
  }

  // The number of the picture a cell shows, -1 for none.
  int picture_of(int row, int column) {
    if (!send(list_, LVM_GETIMAGELIST, LVSIL_SMALL, 0, timeout_ms_)) return -1;
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    item.iImage = -1;
    LRESULT ok = 0;
    item = block_.exchange(0, item, list_, LVM_GETITEMW, 0, timeout_ms_, &ok);
    return ok && item.iImage >= 0 ? item.iImage : -1;
  }

  // The row as the tests compare it: "[x] " or "[ ] " when the list has check
  // boxes, then the texts of the columns separated by " | ".
  std::wstring line(int row, int columns, bool check_boxes) {
    std::wstring out;
    if (check_boxes) out = checked(row) ? L"[x] " : L"[ ] ";
    for (int column = 0; column < columns; ++column) {
      if (column) out += L" | ";
      out += cell(row, column);
    }
    return out;
  }

  std::vector<std::wstring> lines() {
    const int count = rows(), width = columns();
    const bool check_boxes = has_check_boxes();
    std::vector<std::wstring> out;
    for (int row = 0; row < count; ++row) out.push_back(line(row, width, check_boxes));
    return out;
  }

  RECT item_rect(int row, int code) {
    RECT rect{code, 0, 0, 0};
    LRESULT ok = 0;
    rect = block_.exchange(0, rect, list_, LVM_GETITEMRECT, row, timeout_ms_, &ok);
    if (!ok) fail("the list view gives no rectangle for row ", row);
    return rect;
  }

  RECT cell_rect(int row, int column) {
    // Column 0's bounds are the whole row's; its label is the cell itself.
    RECT rect{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
    LRESULT ok = 0;
    rect = block_.exchange(0, rect, list_, LVM_GETSUBITEMRECT, row, timeout_ms_, &ok);
    if (!ok) fail("the list view gives no rectangle for row ", row, " column ", column);
    return rect;
  }

  LVHITTESTINFO hit_test(POINT point, UINT message) {
    LVHITTESTINFO info{};
    info.pt = point;
    return block_.exchange(0, info, list_, message, 0, timeout_ms_);
  }

  void ensure_visible(int row) { send(list_, LVM_ENSUREVISIBLE, row, FALSE, timeout_ms_); }

 private:
  static constexpr size_t kStructBytes = 256;
  static constexpr int kTextChars = 8192;
  HWND list_;
  UINT timeout_ms_;
  RemoteBlock block_;
};

RECT client_rect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// The middle of the cell's part that shows, checked with the list's own hit test.
POINT cell_point(ListView& list, HWND window, int row, int column) {
  RECT visible{};
  const RECT cell = list.cell_rect(row, column), client = client_rect(window);
  if (!IntersectRect(&visible, &cell, &client)) fail("row ", row, " column ", column, " is outside the list's view");
  const POINT point{(visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2};
  const LVHITTESTINFO hit = list.hit_test(point, LVM_SUBITEMHITTEST);
  if (hit.iItem != row || hit.iSubItem != column) {
    fail("the list puts (", point.x, ",", point.y, ") on row ", hit.iItem, " column ", hit.iSubItem, ", not on row ",
         row, " column ", column);
  }
  return point;
}

// Where the check box of the row is: the list view draws the state image left
// of the item's icon, at a place that depends on the version of comctl32, so
// the row's left part is scanned with the list's own hit test (as its click
// handler uses it) and the middle of the first stretch on the state image wins.
POINT check_box_point(ListView& list, int row) {
  const RECT bounds = list.item_rect(row, LVIR_BOUNDS);
  const RECT icon = list.item_rect(row, LVIR_ICON);
  const int y = (bounds.top + bounds.bottom) / 2;
  const int scan_end = std::max<int>(icon.right, bounds.left + 48);
  int first = -1, last = -1;
  for (int x = std::max<int>(bounds.left, 0); x <= scan_end; ++x) {
    const LVHITTESTINFO hit = list.hit_test(POINT{x, y}, LVM_HITTEST);
    const bool on_box = hit.iItem == row && (hit.flags & LVHT_ONITEMSTATEICON);
    if (on_box && first < 0) first = x;
    if (on_box) last = x;
    if (!on_box && first >= 0) break;
  }
  if (first < 0) fail("the list shows no check box on row ", row, " between x=", bounds.left, " and x=", scan_end);
  return POINT{(first + last) / 2, y};
}

// ---------------------------------------------------------------- keys

bool is_extended_key(UINT vk) {
  switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_NUMLOCK:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_SNAPSHOT:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    default: return false;
  }
}

// The lParam of a key message: repeat count 1, scan code, extended flag, Alt
// held (context code), previous state and transition for a release.
LPARAM key_lparam(UINT vk, bool release, bool alt_held) {
  DWORD bits = 1u | ((MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFFu) << 16);
  if (is_extended_key(vk)) bits |= 1u << 24;
  if (alt_held) bits |= 1u << 29;
  if (release) bits |= (1u << 30) | (1u << 31);
  return static_cast<LPARAM>(bits);
}

struct Modifiers {
  bool ctrl = false, alt = false, shift = false;
};

// The order of a real keyboard: Ctrl and Shift down (WM_KEYDOWN VK_CONTROL,
// VK_SHIFT), Alt down (WM_SYSKEYDOWN VK_MENU), the key (WM_SYSKEYDOWN/UP while
// Alt is held, with the context bit 29 set, else WM_KEYDOWN/UP), then the
// releases in reverse order (Alt's as WM_KEYUP, as Windows sends it after a
// combination, so no menu opens).
void post_key(HWND control, UINT vk, Modifiers with) {
  if (with.ctrl) post(control, WM_KEYDOWN, VK_CONTROL, key_lparam(VK_CONTROL, false, false));
  if (with.shift) post(control, WM_KEYDOWN, VK_SHIFT, key_lparam(VK_SHIFT, false, false));
  if (with.alt) post(control, WM_SYSKEYDOWN, VK_MENU, key_lparam(VK_MENU, false, true));
  post(control, with.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, key_lparam(vk, false, with.alt));
  post(control, with.alt ? WM_SYSKEYUP : WM_KEYUP, vk, key_lparam(vk, true, with.alt));
  if (with.alt) post(control, WM_KEYUP, VK_MENU, key_lparam(VK_MENU, true, false));
  if (with.shift) post(control, WM_KEYUP, VK_SHIFT, key_lparam(VK_SHIFT, true, false));
  if (with.ctrl) post(control, WM_KEYUP, VK_CONTROL, key_lparam(VK_CONTROL, true, false));
}

void post_click(HWND window, POINT point) {
  const LPARAM where = MAKELPARAM(point.x, point.y);
  post(window, WM_MOUSEMOVE, 0, where);
  post(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  post(window, WM_LBUTTONUP, 0, where);
}

// ---------------------------------------------------------------- the command line

enum class Kind { Text, Number, Ms, Bit, Hex, TrayEvent };

struct Args {
  std::vector<std::wstring> text;
  std::vector<long long> number;  // the parsed value of each argument that is a number
  Modifiers modifiers;
  const std::wstring& s(size_t i) const { return text.at(i); }
  int n(size_t i) const { return static_cast<int>(number.at(i)); }
  long long ms(size_t i) const { return number.at(i); }
};

struct Command {
  const wchar_t* name;
  const char* usage;
  std::vector<Kind> kinds;
  bool takes_modifiers;
  void (*run)(const Args&);
};

// Decimal, or hexadecimal after "0x"; a leading zero does not mean octal.
long long parse_number(const std::wstring& text, int base, const Command& command) {
  wchar_t* end = nullptr;
  errno = 0;
  const bool hex_prefix = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
  const long long value = std::wcstoll(text.c_str(), &end, hex_prefix ? 16 : base);
  if (text.empty() || *end || errno || value < 0) {
    throw UsageError(to_utf8(command.name) + ": \"" + to_utf8(text) + "\" is not a number; usage: " + command.usage);
  }
  return value;
}

long long parse_argument(Kind kind, const std::wstring& text, const Command& command) {
  switch (kind) {
    case Kind::Text: return 0;
    case Kind::Number:
    case Kind::Ms: return parse_number(text, 10, command);
    case Kind::Hex: return parse_number(text, 16, command);
    case Kind::Bit:
      if (text == L"0" || text == L"1") return text == L"1";
      break;
    case Kind::TrayEvent:
      if (text == L"dblclick") return WM_LBUTTONDBLCLK;
      if (text == L"balloon-click") return NIN_BALLOONUSERCLICK;
      break;
  }
  throw UsageError(to_utf8(command.name) + ": unexpected \"" + to_utf8(text) + "\"; usage: " + command.usage);
}

// ---------------------------------------------------------------- the commands

void wait_window(const Args& a) {
  std::string last;
  HWND window = poll_until(a.ms(1), last, [&](Deadline&) { return first_visible_window(a.s(0)); });
  if (!window) fail("no visible window of class ", a.s(0), " after ", a.ms(1), " ms");
  print_line(window_text(window));
}

void wait_gone(const Args& a) {
  std::string last;
  const bool gone = poll_until(a.ms(1), last, [&](Deadline&) { return !FindWindowW(a.s(0).c_str(), nullptr); });
  if (!gone) fail("a window of class ", a.s(0), " is still there after ", a.ms(1), " ms");
}

void text(const Args& a) { print_line(window_text(require_control(a.s(0), a.n(1)))); }

void wait_text(const Args& a) {
  std::string last;
  std::wstring seen = L"(no control)";
  auto found = poll_until(a.ms(3), last, [&](Deadline& deadline) -> std::optional<std::wstring> {
    seen = window_text(require_control(a.s(0), a.n(1)), deadline.reply_ms());
    if (contains(seen, a.s(2))) return seen;
    return std::nullopt;
  });
  if (!found) {
    fail("after ", a.ms(3), " ms control ", a.n(1), " of ", a.s(0), " reads ", quoted(seen), ", without ",
         quoted(a.s(2)), because(last));
  }
  print_line(*found);
}

void state(const Args& a) {
  HWND control = require_control(a.s(0), a.n(1));
  const bool checked = has_class(control, WC_BUTTONW) && send(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  print_line(std::wstring(L"enabled=") + (IsWindowEnabled(control) ? L"1" : L"0") + L" visible=" +
             (IsWindowVisible(control) ? L"1" : L"0") + L" checked=" + (checked ? L"1" : L"0"));
}

// Shown as the operator sees it: the control and every window above it visible.
// The window may be hidden in the notification area meanwhile.
void wait_visible(const Args& a) {
  std::string last;
  const bool reached = poll_until(a.ms(2), last, [&](Deadline&) {
    HWND control = find_control(require_any_window(a.s(0)), a.n(1));
    if (!control) fail("the window of class ", a.s(0), " has no control ", a.n(1));
    return IsWindowVisible(control) != FALSE;
  });
  if (!reached) fail("control ", a.n(1), " of ", a.s(0), " is not visible after ", a.ms(2), " ms", because(last));
}

void wait_enabled(const Args& a) {
  std::string last;
  const bool wanted = a.n(2) == 1;
  const bool reached = poll_until(
      a.ms(3), last, [&](Deadline&) { return (IsWindowEnabled(require_control(a.s(0), a.n(1))) != FALSE) == wanted; });
  if (!reached)
    fail("control ", a.n(1), " of ", a.s(0), " is not enabled=", a.n(2), " after ", a.ms(3), " ms", because(last));
}

void click(const Args& a) {
  HWND control = require_control(a.s(0), a.n(1));
  require_operable(control, L"control " + std::to_wstring(a.n(1)));
  post(control, BM_CLICK, 0, 0);
}

// A click on a page's tab, where the operator clicks it: the tab control tells
// its parent the page changed as it does for a real click.
void click_tab(const Args& a) {
  HWND control = require_control(a.s(0), a.n(1));
  require_operable(control, L"tab control " + std::to_wstring(a.n(1)));
  const int tab = a.n(2);
  const int count = static_cast<int>(send(control, TCM_GETITEMCOUNT, 0, 0, 10000));
  if (tab >= count) fail("the tab control has ", count, " tabs; there is no tab ", tab);
  RemoteBlock block(control, sizeof(RECT));
  LRESULT ok = 0;
  const RECT rect = block.exchange(0, RECT{}, control, TCM_GETITEMRECT, tab, 10000, &ok);
  if (!ok) fail("the tab control gives no rectangle for tab ", tab);
  post_click(control, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void key(const Args& a) {
  HWND control = require_control(a.s(0), a.n(1));
  require_operable(control, L"control " + std::to_wstring(a.n(1)));
  post_key(control, static_cast<UINT>(a.n(2)), a.modifiers);
}

void rows(const Args& a) {
  ListView list(require_control(a.s(0), a.n(1)));
  for (const auto& line : list.lines()) print_line(line);
}

void wait_row(const Args& a) {
  std::string last;
  size_t seen_rows = 0;
  auto found = poll_until(a.ms(3), last, [&](Deadline& deadline) -> std::optional<std::wstring> {
    ListView list(require_control(a.s(0), a.n(1)), deadline.reply_ms());
    const auto lines = list.lines();
    seen_rows = lines.size();
    for (const auto& line : lines) {
      if (contains(line, a.s(2))) return line;
    }
    return std::nullopt;
  });
  if (!found) {
    fail("after ", a.ms(3), " ms none of the ", seen_rows, " rows of list ", a.n(1), " in ", a.s(0), " contains ",
         quoted(a.s(2)), because(last));
  }
  print_line(*found);
}

void click_cell(const Args& a) {
  HWND control = require_control(a.s(0), a.n(1));
  require_operable(control, L"list " + std::to_wstring(a.n(1)));
  ListView list(control);
  const int row = a.n(2), column = a.n(3);
  if (row >= list.rows()) fail("the list has ", list.rows(), " rows; there is no row ", row);
  if (column >= list.columns()) fail("the list has ", list.columns(), " columns; there is no column ", column);
  list.ensure_visible(row);
  const POINT point =
      column == 0 && list.has_check_boxes() ? check_box_point(list, row) : cell_point(list, control, row, column);
  post_click(control, point);
  print_line(L"clicked row " + std::to_wstring(row) + L" column " + std::to_wstring(column) + L" at " +
             std::to_wstring(point.x) + L"," + std::to_wstring(point.y));
}

HWND wait_dialog(const std::wstring& title_part, long long ms) {
  std::string last;
  HWND box = poll_until(ms, last, [&](Deadline& deadline) { return find_dialog(title_part, deadline.reply_ms()); });
  if (!box) fail("no dialog whose title contains ", quoted(title_part), " after ", ms, " ms", because(last));
  return box;
}

// The message of a box: its static text 0xFFFF; failing that, its other texts.
std::wstring box_text(HWND box) {
  auto statics = descendants(box, [](HWND child) {
    return has_class(child, WC_STATICW) && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON;
  });
  for (HWND child : statics) {
    if ((GetDlgCtrlID(child) & 0xFFFF) == kMessageBoxTextId) return window_text(child);
  }
  std::wstring text;
  for (HWND child : statics) {
    const std::wstring part = window_text(child);
    if (part.empty()) continue;
    if (!text.empty()) text += L"\n";
    text += part;
  }
  return text;
}

void box(const Args& a) { print_line(box_text(wait_dialog(a.s(0), a.ms(1)))); }

void wait_closed(HWND dialog, long long ms, std::wstring_view what) {
  std::string last;
  if (!poll_until(ms, last, [&](Deadline&) { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) {
    fail(what, " is still open ", ms, " ms after the click");
  }
}

void answer(const Args& a) {
  HWND dialog = wait_dialog(a.s(0), a.ms(2));
  print_line(box_text(dialog));
  std::wstring offered;
  const auto buttons = descendants(dialog, [&](HWND child) {
    if (!has_class(child, WC_BUTTONW) || !IsWindowVisible(child)) return false;
    const std::wstring label = without_ampersands(window_text(child));
    offered += (offered.empty() ? L"" : L", ") + quoted(label);
    return label == a.s(1);
  });
  if (buttons.empty()) fail("the box has no button ", quoted(a.s(1)), "; it offers ", offered);
  require_operable(buttons.front(), L"button " + quoted(a.s(1)));
  post(buttons.front(), BM_CLICK, 0, 0);
  wait_closed(dialog, a.ms(2), L"the box");
}

// Where the save dialog takes the file name: the edit of the name combo box, or
// the plain name edit of the older dialogs.
HWND save_name_field(HWND dialog) {
  if (HWND combo = find_control(dialog, kSaveNameCombo)) {
    if (has_class(combo, WC_EDITW)) return combo;
    const auto edits = descendants(combo, [](HWND child) { return has_class(child, WC_EDITW); });
    if (!edits.empty()) return edits.front();
  }
  HWND edit = find_control(dialog, kSaveNameEdit);
  if (edit && has_class(edit, WC_EDITW)) return edit;
  fail("the save dialog has no file name field (neither cmb13 nor edt1)");
}

std::optional<std::wstring> save_dialog_folder(HWND dialog) {
  try {
    constexpr int kChars = MAX_PATH * 4;
    RemoteBlock block(dialog, kChars * sizeof(wchar_t));
    const LRESULT length = send(dialog, CDM_GETFOLDERPATH, kChars, block.at(0));
    if (length <= 0 || length > kChars) return std::nullopt;
    std::wstring folder(static_cast<size_t>(length), L'\0');
    block.read(0, folder.data(), folder.size() * sizeof(wchar_t));
    folder.resize(wcsnlen(folder.c_str(), folder.size()));
    return folder;
  } catch (const CommandFailed&) {
    return std::nullopt;
  }
}

void save_as(const Args& a) {
  HWND dialog = wait_dialog(kSaveDialogTitle, a.ms(1));
  if (auto folder = save_dialog_folder(dialog)) print_line(L"folder=" + *folder);
  HWND field = save_name_field(dialog);
  send(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(a.s(0).c_str()));
  if (window_text(field) != a.s(0)) fail("the file name field reads ", quoted(window_text(field)), " after typing");
  // The folder view inside the dialog has children numbered 1 as well.
  const auto oks =
      descendants(dialog, [](HWND child) { return GetDlgCtrlID(child) == IDOK && has_class(child, WC_BUTTONW); });
  if (oks.empty()) fail("the save dialog has no OK button");
  HWND ok = oks.front();
  require_operable(ok, L"the save dialog's OK button");
  post(ok, BM_CLICK, 0, 0);
  // The dialog closes, or stays behind a box of its own (the file exists, the
  // folder does not): the test answers that one next.
  std::string last;
  const bool settled = poll_until(a.ms(1), last, [&](Deadline&) {
    return !IsWindow(dialog) || !IsWindowVisible(dialog) || !IsWindowEnabled(dialog);
  });
  if (!settled) fail("the save dialog is still open ", a.ms(1), " ms after OK");
  print_line(IsWindow(dialog) && IsWindowVisible(dialog) ? L"result=box" : L"result=closed");
}

void tray(const Args& a) {
  post(require_any_window(wingui::kMainWindowClass), wingui::kTrayCallbackMessage, wingui::kTrayIconNumber,
       static_cast<LPARAM>(a.number.at(0)));
}

// The shell answers a change of nothing (NIM_MODIFY without flags) for an icon
// it holds, and refuses it for an icon it does not know.
bool tray_holds_icon(HWND owner) {
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (!taskbar || !IsWindowVisible(taskbar)) return false;
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = owner;
  icon.uID = wingui::kTrayIconNumber;
  return Shell_NotifyIconW(NIM_MODIFY, &icon) != FALSE;
}

void tray_icon_present(const Args& a) {
  std::string last;
  if (!poll_until(a.ms(0), last,
                  [&](Deadline&) { return tray_holds_icon(require_any_window(wingui::kMainWindowClass)); })) {
    fail("the notification area shows no icon ", wingui::kTrayIconNumber, " of the main window after ", a.ms(0), " ms",
         because(last));
  }
  print_line(L"tray icon present");
}

// How long the window went without pumping messages: WM_NULL every 10 ms until
// the window is gone; the longest time between two answers is what an operator
// would have seen frozen.
void responsiveness(const Args& a) {
  HWND window = require_any_window(a.s(0));
  // The main window's status line names the step that kept it from answering.
  HWND status = find_control(window, wingui::IdLbGeral);
  constexpr long long kReportedGapMs = 100;
  long long longest = 0, samples = 0;
  std::wstring slow;
  auto previous = Clock::now();
  while (IsWindow(window)) {
    DWORD_PTR ignored = 0;
    const bool answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored) != 0;
    const auto now = Clock::now();
    if (answered || IsWindow(window)) {
      const long long gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - previous).count();
      longest = std::max(longest, gap);
      ++samples;
      if (gap > kReportedGapMs && answered && status) {
        slow += L"gap_ms=" + std::to_wstring(gap) + L" status=" + text_if_answered(status, 1000) + L"\n";
      }
    }
    previous = now;
    Sleep(10);
  }
  const std::wstring result = L"longest_ms=" + std::to_wstring(longest) + L" samples=" + std::to_wstring(samples);
  FILE* out = _wfopen(a.s(1).c_str(), L"wb");
  if (!out) fail("cannot write ", a.s(1));
  // The figure first, then each stretch longer than the target with the step after it.
  const std::string bytes = to_utf8(result) + "\n" + to_utf8(slow);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  print_line(result);
}

// Every control of the window, for writing a test or finding out why one fails.
void tree(const Args& a) {
  HWND window = require_window(a.s(0));
  print_line(describe(window));
  for (HWND child : descendants(window, [](HWND) { return true; })) print_line(L"  " + describe(child));
}

const std::vector<Command>& commands() {
  using enum Kind;
  static const std::vector<Command> table{
      {L"wait-window", "wait-window <class> <ms>", {Text, Ms}, false, wait_window},
      {L"wait-gone", "wait-gone <class> <ms>", {Text, Ms}, false, wait_gone},
      {L"text", "text <class> <id>", {Text, Number}, false, text},
      {L"wait-text", "wait-text <class> <id> <substring> <ms>", {Text, Number, Text, Ms}, false, wait_text},
      {L"state", "state <class> <id>", {Text, Number}, false, state},
      {L"wait-visible", "wait-visible <class> <id> <ms>", {Text, Number, Ms}, false, wait_visible},
      {L"wait-enabled", "wait-enabled <class> <id> <0|1> <ms>", {Text, Number, Bit, Ms}, false, wait_enabled},
      {L"click", "click <class> <id>", {Text, Number}, false, click},
      {L"key", "key <class> <id> <vk-hex> [ctrl] [alt] [shift]", {Text, Number, Hex}, true, key},
      {L"rows", "rows <class> <id>", {Text, Number}, false, rows},
      {L"wait-row", "wait-row <class> <id> <substring> <ms>", {Text, Number, Text, Ms}, false, wait_row},
      {L"click-tab", "click-tab <class> <id> <tab>", {Text, Number, Number}, false, click_tab},
      {L"click-cell", "click-cell <class> <id> <row> <column>", {Text, Number, Number, Number}, false, click_cell},
      {L"box", "box <title-substring> <ms>", {Text, Ms}, false, box},
      {L"answer", "answer <title-substring> <button-text> <ms>", {Text, Text, Ms}, false, answer},
      {L"save-as", "save-as <windows-path> <ms>", {Text, Ms}, false, save_as},
      {L"tray", "tray dblclick|balloon-click", {TrayEvent}, false, tray},
      {L"tray-icon-present", "tray-icon-present <ms>", {Ms}, false, tray_icon_present},
      {L"responsiveness", "responsiveness <class> <outfile>", {Text, Text}, false, responsiveness},
      {L"tree", "tree <class>", {Text}, false, tree},
  };
  return table;
}

struct Call {
  const Command* command;
  Args args;
};

Call parse_call(const std::vector<std::wstring>& words) {
  const auto& table = commands();
  const auto found = std::find_if(table.begin(), table.end(), [&](const Command& c) { return words[0] == c.name; });
  if (found == table.end()) throw UsageError("unknown command \"" + to_utf8(words[0]) + "\"");
  const Command& command = *found;
  const size_t given = words.size() - 1;
  if (given < command.kinds.size() || (given > command.kinds.size() && !command.takes_modifiers)) {
    throw UsageError(to_utf8(command.name) + ": wrong number of arguments; usage: " + command.usage);
  }
  Call call{&command, {}};
  for (size_t i = 0; i < command.kinds.size(); ++i) {
    call.args.text.push_back(words[i + 1]);
    call.args.number.push_back(parse_argument(command.kinds[i], words[i + 1], command));
  }
  for (size_t i = command.kinds.size() + 1; i < words.size(); ++i) {
    const std::wstring& word = words[i];
    bool* flag = word == L"ctrl"    ? &call.args.modifiers.ctrl
                 : word == L"alt"   ? &call.args.modifiers.alt
                 : word == L"shift" ? &call.args.modifiers.shift
                                    : nullptr;
    if (!flag)
      throw UsageError(to_utf8(command.name) + ": unexpected \"" + to_utf8(word) + "\"; usage: " + command.usage);
    *flag = true;
  }
  return call;
}

std::vector<Call> parse_calls(int argc, wchar_t** argv) {
  std::vector<Call> calls;
  std::vector<std::wstring> words;
  for (int i = 1; i <= argc; ++i) {
    if (i == argc || std::wcscmp(argv[i], L"--") == 0) {
      if (words.empty()) throw UsageError("an empty command");
      calls.push_back(parse_call(words));
      words.clear();
    } else {
      words.emplace_back(argv[i]);
    }
  }
  return calls;
}

void print_usage() {
  std::fputs("usage: window_driver <command> [args...] [-- <command> [args...]]...\ncommands:\n", stderr);
  for (const auto& command : commands()) std::fprintf(stderr, "  %s\n", command.usage);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Plain LF and UTF-8 bytes on the way out, whatever the console would make of them.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<Call> calls;
  try {
    calls = parse_calls(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "window_driver: %s\n", error.what());
    print_usage();
    return 2;
  }
  for (const Call& call : calls) {
    try {
      call.command->run(call.args);
    } catch (const CommandFailed& failure) {
      std::fprintf(stderr, "window_driver: %s failed: %s\n", to_utf8(call.command->name).c_str(), failure.what());
      return 1;
    }
  }
  return 0;
}
