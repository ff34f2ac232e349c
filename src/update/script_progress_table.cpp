#include "update/script_progress_table.h"

#include "db/query.h"
#include "sysutil/sha256.h"
#include "sysutil/text_helpers.h"

namespace update {
namespace {

// A name in back quotes, a back quote inside doubled: the installation's
// database name comes from a file and must not change what the statement does.
std::string quotedName(const std::string& name) {
  std::string quoted = "`";
  for (const char c : name) quoted += c == '`' ? std::string("``") : std::string(1, c);
  return quoted + "`";
}

}  // namespace

std::string ScriptProgressTable::table() const {
  return quotedName(database_) + "." + quotedName(kScriptProgressTable);
}

bool ScriptProgressTable::prepare() {
  ready_ = false;
  database_ = connection_.settings().database;
  if (database_.empty() || !connection_.isOpen()) return false;
  try {
    connection_.execute("CREATE TABLE IF NOT EXISTS " + table() +
                        " (script INT NOT NULL PRIMARY KEY, sha256 CHAR(64) NOT NULL, concluidos INT UNSIGNED NOT NULL)"
                        " ENGINE=InnoDB");
    ready_ = true;
  } catch (const db::Error&) {
    // the record file alone keeps the progress
  }
  return ready_;
}

std::size_t ScriptProgressTable::completed(int number, const std::string& digest) {
  if (!ready_ || !sysutil::isSha256Hex(digest)) return 0;
  try {
    db::Query query(connection_);
    query.setSql("SELECT concluidos FROM " + table() + " WHERE script = ? AND sha256 = ?");
    query.open({number, sysutil::lowerAscii(digest)});
    if (query.eof()) return 0;
    return static_cast<std::size_t>(query.fieldByName("concluidos").asInteger());
  } catch (const db::Error&) {
    return 0;
  }
}

void ScriptProgressTable::write(int number, const std::string& digest, std::size_t completed) {
  if (!sysutil::isSha256Hex(digest)) throw db::Error(0, "SHA-256 inválido");
  // Numbers and hexadecimal digits only: one statement, no round trips for parameters.
  connection_.execute("INSERT INTO " + table() + " (script, sha256, concluidos) VALUES (" + std::to_string(number) +
                      ", '" + sysutil::lowerAscii(digest) + "', " + std::to_string(completed) +
                      ") ON DUPLICATE KEY UPDATE sha256 = VALUES(sha256), concluidos = VALUES(concluidos)");
}

void ScriptProgressTable::drop() {
  if (!ready_ || !connection_.isOpen() || connection_.inTransaction()) return;
  try {
    connection_.execute("DROP TABLE IF EXISTS " + table());
  } catch (const db::Error&) {
    // an empty table of ours stays; the next series' end drops it
  }
}

}  // namespace update
