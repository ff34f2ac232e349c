// This client's row of the portal table `clientes`: the released database
// version and the extra SQL the maker wants run on this installation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"

namespace release {

struct ReleaseRow {
  std::string versao_sistema;
  std::string versao_bd;  // "0" when the portal holds none
  std::string ScriptRodar;
};

// The row whose `codigo` is the client code padded with zeros to three or to
// four characters, the lowest `id` first; nothing when the portal has none.
// The codes travel as parameters, apart from the statement. Errors of the
// query (a missing column, a lost connection) are thrown as db::Error.
std::optional<ReleaseRow> readReleaseRow(db::Connection& portal, const std::string& CodigoCliente);

// `ScriptsRodar` from the stored `ScriptRodar`: its trimmed text split into
// lines at CR LF, LF or CR; empty when nothing but blanks is stored.
std::vector<std::string> scriptLines(const std::string& ScriptRodar);

}  // namespace release
