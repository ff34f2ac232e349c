#include "window/reopen_list.h"

#include "sysutil/codepage.h"

namespace window {

void ReopenList::append(const std::string& NomePrograma) { names_.push_back(sysutil::utf8Left(NomePrograma, 30)); }

}  // namespace window
