#include "release/release_row.h"

#include "db/query.h"
#include "sysutil/text_helpers.h"

namespace release {
namespace {

const char* const kReleaseRowSql =
    "    SELECT IFNULL(versao_sistema, 000000) AS versao_sistema,\n"
    "           IFNULL(versao_bd, 000000) AS versao_bd,\n"
    "           ScriptRodar\n"
    "      FROM clientes\n"
    "     WHERE (codigo = ?)\n"
    "        OR (codigo = ?)\n"
    "  ORDER BY id ASC\n"
    "     LIMIT 1";

}  // namespace

std::optional<ReleaseRow> readReleaseRow(db::Connection& portal, const std::string& CodigoCliente) {
  db::Query QClientesExterno(portal);
  QClientesExterno.setSql(kReleaseRowSql);
  QClientesExterno.open({sysutil::CompletaStringsEsquerda(CodigoCliente, "0", 3),
                         sysutil::CompletaStringsEsquerda(CodigoCliente, "0", 4)});
  if (QClientesExterno.rowCount() == 0) return std::nullopt;
  return ReleaseRow{QClientesExterno.fieldByName("versao_sistema").asString(),
                    QClientesExterno.fieldByName("versao_bd").asString(),
                    QClientesExterno.fieldByName("ScriptRodar").asString()};
}

std::vector<std::string> scriptLines(const std::string& ScriptRodar) {
  const std::string text = sysutil::trimmed(ScriptRodar);
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  lines.push_back(std::move(line));  // the trimmed text never ends with a line break
  return lines;
}

}  // namespace release
