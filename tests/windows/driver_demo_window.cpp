// A small window with the updater's window classes and control numbers, to try
// window_driver.exe on something known under Wine: every control answers in a
// label, so a driver command that did not reach the window shows. A check by
// hand, inside a session of window-session.sh:
//   wine driver_demo_window.exe </dev/null >/dev/null 2>&1 &
//   drive wait-window TF_AtualizadorBase 60000 -- tray-icon-present 10000
//   drive click TF_AtualizadorBase 1021 -- answer Confirma Yes 10000 \
//     -- wait-row TF_AtualizadorBase 1027 confirmada 5000
//   drive click TF_AtualizadorBase 1017 -- wait-window TFSelecionaAtualizar 5000 \
//     -- click-cell TFSelecionaAtualizar 2001 0 0 -- wait-row TFSelecionaAtualizar 2001 "[x] Quelix" 5000
//   main window (TF_AtualizadorBase):
//     "Atualizar Sistema" asks Sim/Não in a message box; Sim adds a journal row
//       and enables "Cancelar"; the label IdLbGeral tells the answer
//     "Cancelar" starts disabled; a click writes "Cancelado" in IdLbGeral
//     "Rodar scripts" is a check box
//     "Ocupar" keeps the window from pumping messages for 1.5 s
//     "Salvar Log" opens the save dialog; IdLbLocalSalvamento tells the path
//     "Selecionar" opens the package selection window
//     "Fechar" closes the window
//     the error list (IdMErros) reports each key it receives in IdDBText1, with
//       the modifiers taken from the key messages it saw
//     the notification-area icon reports its callbacks in IdDBText2
//   selection window (TFSelecionaAtualizar): a list with check boxes and three
//     packages; "Confirmar Selecionados" writes the checked ones in IdLbGeral
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string>

#include "wingui/control_ids.h"

namespace {

using namespace wingui;

HINSTANCE instance;
HWND main_window;
HWND journal;
HWND selection_window;
bool ctrl_held, alt_held, shift_held;
WNDPROC edit_procedure;

HWND add_control(HWND parent, const wchar_t* window_class, const wchar_t* text, DWORD style, int x, int y, int width,
                 int height, int id, DWORD ex_style = 0) {
  return CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

void set_text(HWND window, int id, const std::wstring& text) { SetWindowTextW(GetDlgItem(window, id), text.c_str()); }

HWND add_list(HWND parent, int id, DWORD ex_style, int x, int y, int width, int height,
              std::initializer_list<const wchar_t*> columns) {
  HWND list =
      add_control(parent, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, x, y, width, height, id);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | ex_style);
  int index = 0;
  for (const wchar_t* title : columns) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = const_cast<wchar_t*>(title);
    ListView_InsertColumn(list, index++, &column);
  }
  return list;
}

void add_row(HWND list, std::initializer_list<const wchar_t*> cells) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(list);
  int column = 0;
  for (const wchar_t* text : cells) {
    item.pszText = const_cast<wchar_t*>(text);
    item.iSubItem = column;
    if (column++ == 0) {
      item.iItem = ListView_InsertItem(list, &item);
    } else {
      ListView_SetItem(list, &item);
    }
  }
}

// Keys reach the error list as posted messages, so the modifiers are followed
// from the messages themselves rather than from GetKeyState.
LRESULT CALLBACK error_list_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    switch (wparam) {
      case VK_CONTROL: ctrl_held = down; break;
      case VK_SHIFT: shift_held = down; break;
      case VK_MENU: alt_held = down; break;
      default:
        if (down) {
          wchar_t line[96];
          swprintf(line, 96, L"key=0x%02X ctrl=%d alt=%d shift=%d sys=%d context=%d", static_cast<unsigned>(wparam),
                   ctrl_held, alt_held, shift_held, message == WM_SYSKEYDOWN, (lparam >> 29) & 1 ? 1 : 0);
          set_text(main_window, IdDBText1, line);
        }
        return 0;
    }
    return 0;
  }
  return CallWindowProcW(edit_procedure, window, message, wparam, lparam);
}

void ask_to_update(HWND window) {
  const int answer =
      MessageBoxW(window, L"Deseja atualizar o sistema agora?", L"Confirmação", MB_YESNO | MB_ICONQUESTION);
  set_text(window, IdLbGeral, answer == IDYES ? L"Resposta: Sim" : L"Resposta: Não");
  if (answer == IDYES) {
    add_row(journal, {L"10:00:03", L"Atualização confirmada", L"C:\\VOZUzavevoz\\Quelix"});
    EnableWindow(GetDlgItem(window, IdBtnCancelar), TRUE);
  }
}

void save_log(HWND window) {
  wchar_t path[MAX_PATH] = L"Log.txt";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window;
  dialog.lpstrFilter = L"Texto (*.txt)\0*.txt\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrTitle = L"Selecione onde deseja salvar o Log da Atualização";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER;
  if (GetSaveFileNameW(&dialog)) {
    set_text(window, IdLbLocalSalvamento, std::wstring(L"Salvo em ") + path);
  } else {
    set_text(window, IdLbLocalSalvamento, L"Cancelado (" + std::to_wstring(CommDlgExtendedError()) + L")");
  }
}

void open_selection() {
  if (selection_window) return;
  selection_window =
      CreateWindowExW(0, kSelectionDialogClass, L"Selecione os Pacotes", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 120,
                      120, 420, 300, main_window, nullptr, instance, nullptr);
  HWND list = add_list(selection_window, IdSelectionGrid, LVS_EX_CHECKBOXES, 10, 10, 390, 180, {L"Pacote", L"Versão"});
  add_row(list, {L"Quelix.exe", L"2.0.408"});
  add_row(list, {L"VIVOve.exe", L"2.0.408"});
  add_row(list, {L"Relatórios", L"2.0.408"});
  ListView_SetCheckState(list, 1, TRUE);
  add_control(selection_window, WC_BUTTONW, L"Confirmar Selecionados", BS_PUSHBUTTON, 10, 200, 200, 30,
              IdSelectionConfirm);
  ShowWindow(selection_window, SW_SHOW);
}

void confirm_selection() {
  HWND list = GetDlgItem(selection_window, IdSelectionGrid);
  std::wstring chosen = L"Selecionados:";
  for (int row = 0; row < ListView_GetItemCount(list); ++row) {
    if (!ListView_GetCheckState(list, row)) continue;
    wchar_t name[64] = {};
    ListView_GetItemText(list, row, 0, name, 64);
    chosen += std::wstring(L" ") + name;
  }
  set_text(main_window, IdLbGeral, chosen);
  DestroyWindow(selection_window);
}

LRESULT CALLBACK selection_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && LOWORD(wparam) == IdSelectionConfirm) {
    confirm_selection();
    return 0;
  }
  if (message == WM_DESTROY) selection_window = nullptr;
  return DefWindowProcW(window, message, wparam, lparam);
}

void add_tray_icon(HWND window) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window;
  icon.uID = kTrayIconNumber;
  icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  icon.uCallbackMessage = kTrayCallbackMessage;
  icon.hIcon = LoadIconW(nullptr, IDI_INFORMATION);
  lstrcpynW(icon.szTip, L"Atualizador (demo)", ARRAYSIZE(icon.szTip));
  const BOOL added = Shell_NotifyIconW(NIM_ADD, &icon);
  set_text(window, IdDBText2, added ? L"tray: added" : L"tray: none");
}

void build_main_window(HWND window) {
  add_control(window, WC_STATICW, L"Pronto", 0, 10, 10, 400, 20, IdLbGeral);
  add_control(window, WC_BUTTONW, L"Atualizar Sistema", BS_PUSHBUTTON, 10, 40, 150, 30, IdBtnAtualizar);
  add_control(window, WC_BUTTONW, L"Cancelar", BS_PUSHBUTTON | WS_DISABLED, 170, 40, 100, 30, IdBtnCancelar);
  add_control(window, WC_BUTTONW, L"Rodar scripts", BS_AUTOCHECKBOX, 280, 40, 130, 30, IdCbRodaScripts);
  add_control(window, WC_BUTTONW, L"Ocupar", BS_PUSHBUTTON, 420, 40, 80, 30, IdBtnParar);
  add_control(window, WC_BUTTONW, L"Salvar Log", BS_PUSHBUTTON, 10, 80, 100, 30, IdBtnSalvar);
  add_control(window, WC_BUTTONW, L"Selecionar", BS_PUSHBUTTON, 120, 80, 100, 30, IdRbSelecionar);
  add_control(window, WC_BUTTONW, L"Fechar", BS_PUSHBUTTON, 230, 80, 100, 30, IdBtnFechar);
  add_control(window, WC_STATICW, L"", 0, 10, 120, 560, 20, IdLbLocalSalvamento);
  // The journal sits inside a page, as the model's does, one level below the window.
  HWND page = add_control(window, WC_STATICW, L"", 0, 10, 150, 580, 140, IdPageControl1);
  SetWindowLongPtrW(page, GWL_STYLE, GetWindowLongPtrW(page, GWL_STYLE) | WS_CLIPCHILDREN);
  journal = add_list(page, IdBsSkinDBGrid1, 0, 0, 0, 570, 130, {L"Hora", L"Ação", L"Local"});
  add_row(journal, {L"10:00:01", L"Versão atual 000405", L""});
  add_row(journal, {L"10:00:02", L"Versão liberada 000408", L""});
  HWND errors = add_control(window, WC_EDITW, L"Nenhum erro.\r\nSegunda linha.", ES_MULTILINE | ES_READONLY | WS_BORDER,
                            10, 300, 570, 60, IdMErros);
  edit_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(errors, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(error_list_procedure)));
  add_control(window, WC_STATICW, L"", 0, 10, 370, 560, 20, IdDBText1);
  add_control(window, WC_STATICW, L"", 0, 10, 395, 560, 20, IdDBText2);
  add_tray_icon(window);
}

void on_command(HWND window, int id) {
  switch (id) {
    case IdBtnAtualizar: ask_to_update(window); break;
    case IdBtnCancelar: set_text(window, IdLbGeral, L"Cancelado"); break;
    case IdBtnParar:
      set_text(window, IdLbGeral, L"Ocupado");
      Sleep(1500);
      set_text(window, IdLbGeral, L"Livre");
      break;
    case IdBtnSalvar: save_log(window); break;
    case IdRbSelecionar: open_selection(); break;
    case IdBtnFechar: DestroyWindow(window); break;
  }
}

LRESULT CALLBACK main_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      main_window = window;
      build_main_window(window);
      return 0;
    case WM_COMMAND: on_command(window, LOWORD(wparam)); return 0;
    case kTrayCallbackMessage:
      if (wparam == kTrayIconNumber && LOWORD(lparam) == WM_LBUTTONDBLCLK)
        set_text(window, IdDBText2, L"tray: dblclick");
      if (wparam == kTrayIconNumber && LOWORD(lparam) == NIN_BALLOONUSERCLICK) {
        set_text(window, IdDBText2, L"tray: balloon-click");
      }
      return 0;
    case WM_DESTROY: {
      NOTIFYICONDATAW icon{};
      icon.cbSize = sizeof icon;
      icon.hWnd = window;
      icon.uID = kTrayIconNumber;
      Shell_NotifyIconW(NIM_DELETE, &icon);
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void register_class(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  RegisterClassW(&window_class);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE this_instance, HINSTANCE, LPWSTR, int show) {
  instance = this_instance;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  register_class(kMainWindowClass, main_procedure);
  register_class(kSelectionDialogClass, selection_procedure);
  HWND window = CreateWindowExW(0, kMainWindowClass, L"Atualizador (demo)", WS_OVERLAPPEDWINDOW, 40, 40, 610, 470,
                                nullptr, nullptr, instance, nullptr);
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
