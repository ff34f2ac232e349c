// The identities of the Windows window's parts: the window classes, the child
// control numbers and the notification-area messages. The window gives them to
// its controls; whatever drives the window from outside (an operator's
// assistive tool, the tests) finds the controls by them.
#pragma once

namespace wingui {

// Top-level window classes.
inline constexpr wchar_t kMainWindowClass[] = L"TF_AtualizadorBase";
inline constexpr wchar_t kSelectionDialogClass[] = L"TFSelecionaAtualizar";

// Child controls of the main window, under the control names of the model.
enum ControlId : int {
  IdLbNomeEmpresa = 1001,
  IdLbTerminal = 1002,
  IdLbCliente = 1003,
  IdLbVersaoAtual = 1004,
  IdLbVersaoLiberada = 1005,
  IdRbBuscaServidorZoz = 1006,
  IdRbBuscaUnidadeLocal = 1007,
  IdGbTipoDownload = 1008,
  IdRbHttp = 1009,
  IdRbFtp = 1010,
  IdGbAtualizaBD = 1011,
  IdCbRodaScripts = 1012,
  IdGbTempo = 1013,
  IdLbTempo = 1014,
  IdGbSelecao = 1015,
  IdRbTodos = 1016,
  IdRbSelecionar = 1017,
  IdLbGeral = 1018,
  IdLbSize = 1019,
  IdBarraAtual = 1020,
  IdBtnAtualizar = 1021,
  IdBtnCancelar = 1022,
  IdBtnFechar = 1023,
  IdPnAvisoClique = 1024,
  IdImg01 = 1025,
  IdPageControl1 = 1026,
  IdBsSkinDBGrid1 = 1027,  // the journal (report-view ListView)
  IdDBText1 = 1028,        // the current row's action
  IdDBText2 = 1029,        // the current row's location
  IdBtnSalvar = 1030,
  IdBtnParar = 1031,
  IdMErros = 1032,  // the error list (read-only multi-line edit)
  IdGbNomeEmpresa = 1040,
  IdGbTerminal = 1041,
  IdGbCliente = 1042,
  IdGbComoAtualizar = 1043,
  IdGbVersaoAtual = 1044,
  IdGbVersaoLiberada = 1045,
  IdLbAcaoExecutada = 1046,
  IdLbLocalSalvamento = 1047,
};

// Child controls of the package selection dialog.
enum SelectionControlId : int {
  IdSelectionGrid = 2001,  // bsSkinDBGrid1: ListView with check boxes
  IdCheckBox2 = 2002,      // select all / none
  IdSelectionConfirm = 2003,  // BtnFechar, "Confirmar Selecionados"
};

// The notification-area icon calls the main window back with this message:
// wParam is the icon's number, the low word of lParam the mouse or balloon
// event (WM_LBUTTONDBLCLK, NIN_BALLOONUSERCLICK).
inline constexpr unsigned kTrayCallbackMessage = 0x8000 + 1;  // WM_APP + 1
inline constexpr unsigned kTrayIconNumber = 1;

}  // namespace wingui
