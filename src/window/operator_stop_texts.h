// The texts of a run or transfer the operator stopped, exactly as the suite shows them.
#pragma once

namespace window::operator_stop_texts {

inline constexpr const char* kCancelledByOperator = "Cancelado pelo Usuário";
inline constexpr const char* kRunCancelledNotice = "CANCELADO pelo Usuário !";
inline constexpr const char* kDownloadCancelledNotice = "DOWNLOAD CANCELADO pelo Usuário !";

}  // namespace window::operator_stop_texts
